// The reply encoder: its exact bytes, and replies that decode back into the fields they carry.
#include "status_encoder.h"
#include "status/status_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zev;
using Bytes = std::vector<uint8_t>;

// The text's bytes only, with no terminator.
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ConvertStatusInfo gets its own writable heap buffer of exactly the reply's length. A result of 1
// means the reply was accepted.
int Decode(const Bytes& reply, StatusBuff& out) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[reply.size()]);
    // memcpy is skipped for an empty reply, whose data() may be null.
    if (!reply.empty()) std::memcpy(copy.get(), reply.data(), reply.size());
    return CStatusInfo::ConvertStatusInfo(&out, copy.get(), reply.size());
}

TEST(StatusEncoder, BinaryReplyBytes) {
    PrinterFields f;
    f.status = 0x04;
    f.error = 0x00;
    f.inks = {{0x01, 0x00, 50, std::nullopt}, {0x03, 0x01, kInkRemainCi, std::nullopt}};
    f.paper = PaperReport{0x02, 300};
    f.data28 = 0x03;
    f.extraFields = {{0x7E, {0xEE}}};
    // A binary reply is this header, then a 16-bit little-endian length of the fields, then the
    // fields.
    Bytes expected = FromText("@BDC ST2\r\n");
    // Each field is a type, a length and its bytes. Here: 01 status 04; 02 error 00; 0F, seven
    // bytes: 03 and then the entries (01,00,50) and (03,01,'i'), where kInkRemainCi is written as
    // 'i'; 21 paper: state 02 and 300 as 01 2C, high byte first; 28: data28 as four bytes 03 00 00
    // 00, low first; 7E: the extra field with one byte EE. That is 29 bytes.
    const Bytes fields = {0x01, 0x01, 0x04, 0x02, 0x01, 0x00, 0x0F, 0x07, 0x03, 0x01, 0x00, 50, 0x03, 0x01, 'i',
                          0x21, 0x03, 0x02, 0x01, 0x2C, 0x28, 0x04, 0x03, 0x00, 0x00, 0x00, 0x7E, 0x01, 0xEE};
    // 29 fits in the low byte, so the high byte is 0.
    expected.push_back(static_cast<uint8_t>(fields.size()));
    expected.push_back(0);
    for (uint8_t v : fields) expected.push_back(v);
    EXPECT_EQ(EncodeBinaryStatus(f), expected);
}

TEST(StatusEncoder, AsciiReplyBytes) {
    PrinterFields f;
    f.status = 0x04;
    f.error = 0x00;
    f.rc = 0x05;
    f.cancel = true;
    f.inks = {{0x01, 0x00, kInkRemainNa, std::nullopt}, {0x03, 0x01, 60, std::nullopt}};
    f.warnings = {0x10, 0xAB};
    f.asciiInkWords = {0x0105, 0x0203};
    f.maintenance = {1, 2};  // the ASCII form has no place for these
    // Fields are KEY:value; in two-digit hex. cancel=true gives CA:81. IQ joins the ink levels, NA
    // then 3C for 60. WR lists the warnings with commas. INK writes each word as four digits.
    Bytes expected = FromText("@BDC ST\r\nST:04;ER:00;RC:05;CA:81;IQ:NA3C;WR:10,AB;INK:0105,0203;");
    // A 0x0C byte ends the ASCII reply.
    expected.push_back(0x0C);
    EXPECT_EQ(EncodeAsciiStatus(f), expected);
}

TEST(StatusEncoder, AsciiRemainTexts) {
    EXPECT_EQ(AsciiInkRemain(kInkRemainNa), "NA");
    EXPECT_EQ(AsciiInkRemain(kInkRemainRe), "RE");
    EXPECT_EQ(AsciiInkRemain(kInkRemainWe), "WE");
    EXPECT_EQ(AsciiInkRemain(kInkRemainCi), "CI");
    EXPECT_EQ(AsciiInkRemain(0), "00");
    // Ordinary levels are written as two upper-case hex digits: 100 becomes "64".
    EXPECT_EQ(AsciiInkRemain(100), "64");
}

// The level the decoder yields: RE and WE both become 254, so they cannot be told apart after
// decoding. Any other value above 100, such as 101, is clamped to 100.
uint8_t ExpectedRemain(uint8_t remain) {
    switch (remain) {
        case kInkRemainNa: return 255;
        case kInkRemainRe:
        case kInkRemainWe: return 254;
        case kInkRemainCi: return 253;
        default: return remain > 100 ? 100 : remain;
    }
}

// Random printer fields inside what a reply can carry.
class FieldGenerator {
public:
    // A fixed seed gives the same records on every run, so a failing round number is reproducible.
    explicit FieldGenerator(uint32_t seed) : m_rng(seed) {}

    // Each optional field is set on a coin flip, so both present and absent forms are encoded.
    // Sizes stay within what a reply holds: up to 30 warnings, 10 inks, 13 maintenance bytes, 32
    // job bytes, 10 bytes for data06 and each media field, 20 ASCII words, and a 20-byte extra
    // field.
    PrinterFields Next() {
        PrinterFields f;
        f.status = Byte();
        if (Coin()) f.error = Byte();
        f.warnings = Vec(30);
        const size_t inks = Up(10);
        // Chosen once per record: either every ink carries an extra byte or none does.
        const bool extra = Coin();
        for (size_t i = 0; i < inks; ++i) {
            // Up is inclusive, so kKnownInkCount - 1 keeps k a valid index; code and colour come
            // from the same index, so each pair is a known one.
            const size_t k = Up(kKnownInkCount - 1);
            // Edge levels (0, 100, 101, 0xFE) and the four special values; Up(9) can pick any of
            // the ten. Otherwise a plain level from 0 to 100 is used.
            static constexpr uint8_t kRemains[] = {0, 1, 99, 100, 101, 0xFE, kInkRemainNa, kInkRemainRe,
                                                   kInkRemainWe, kInkRemainCi};
            InkReport ink{kKnownInkCodes[k], kKnownInkColours[k], Coin() ? kRemains[Up(9)] : static_cast<uint8_t>(Up(100)), std::nullopt};
            if (extra) ink.extra = Byte();
            f.inks.push_back(ink);
        }
        f.maintenance = Vec(13);
        if (Coin()) f.job = JobReport{static_cast<uint8_t>(Up(3)), Word32(), Vec(32)};
        if (Coin()) f.cancel = Coin();
        f.data06 = Vec(10);
        if (Coin()) f.paper = PaperReport{Byte(), static_cast<uint16_t>(Word32())};
        if (Coin()) f.data28 = Byte();
        if (Coin()) f.data24 = Word32();
        if (Coin()) f.data0E = Word32();
        if (Coin()) f.data29 = Word32();
        if (Coin()) f.data2A = Word32();
        f.mediaType = Vec(10);
        f.mediaSize = Vec(10);
        if (Coin()) f.rc = Byte();
        for (size_t i = Up(20); i > 0; --i) f.asciiInkWords.push_back(static_cast<uint16_t>(Word32()));
        if (Coin()) f.extraFields.push_back({0x7E, Vec(20)});
        return f;
    }

private:
    // Both bounds are inclusive: Up(1) returns 0 or 1, and Up(255) covers every byte.
    size_t Up(size_t max) { return std::uniform_int_distribution<size_t>(0, max)(m_rng); }
    bool Coin() { return Up(1) == 1; }
    uint8_t Byte() { return static_cast<uint8_t>(Up(255)); }
    uint32_t Word32() { return static_cast<uint32_t>(m_rng()); }
    Bytes Vec(size_t max) {
        Bytes v(Up(max));
        for (uint8_t& b : v) b = Byte();
        return v;
    }

    std::mt19937 m_rng;
};

template <size_t N>
void ExpectPrefix(const uint8_t (&actual)[N], const Bytes& expected, uint8_t fill) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(actual[i], i < expected.size() ? expected[i] : fill) << "byte " << i;
}

TEST(StatusEncoder, BinaryRepliesDecodeIntoTheirFields) {
    FieldGenerator gen(20240611);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const PrinterFields f = gen.Next();
        StatusBuff b;
        ASSERT_EQ(Decode(EncodeBinaryStatus(f), b), 1);
        EXPECT_EQ(b.byStatus, f.status);
        // An absent error decodes as 0xFF.
        EXPECT_EQ(b.byError, f.error.value_or(0xFF));
        EXPECT_EQ(b.byWarningCount, f.warnings.size());
        ExpectPrefix(b.byWarning, f.warnings, 0);
        EXPECT_EQ(b.byInkCount, f.inks.size());
        EXPECT_EQ(b.byInkCodeCount, f.inks.size());
        for (size_t i = 0; i < kMaxInks; ++i) {
            const bool present = i < f.inks.size();
            // Unused ink slots decode as 0 for code, colour and level, but 0xFF for the extra
            // byte.
            EXPECT_EQ(b.wInkCode[i], present ? f.inks[i].code : 0) << i;
            EXPECT_EQ(b.wInkColor[i], present ? f.inks[i].colour : 0) << i;
            EXPECT_EQ(b.byInkRemain[i], present ? ExpectedRemain(f.inks[i].remain) : 0) << i;
            EXPECT_EQ(b.byInkExtra[i], present ? f.inks[i].extra.value_or(0xFF) : 0xFF) << i;
        }
        EXPECT_EQ(b.byMaintCount, f.maintenance.size());
        for (size_t i = 0; i < 13; ++i) {
            // Unfilled maintenance slots differ by position: the first 10 read 0xFF, the last 3
            // read 0.
            EXPECT_EQ(b.byMaint[i], i < f.maintenance.size() ? f.maintenance[i] : (i < 10 ? 0xFF : 0)) << i;
        }
        EXPECT_EQ(b.dwJobID, f.job ? f.job->jobId : 0u);
        ExpectPrefix(b.byJobData, f.job ? f.job->data : Bytes{}, 0);
        EXPECT_EQ(b.dwCancel, f.cancel.value_or(false) ? 1u : 0u);
        ExpectPrefix(b.byData06, f.data06, 0);
        EXPECT_EQ(b.bPaperRemain, f.paper ? 1 : 0);
        if (f.paper) {
            EXPECT_EQ(b.byPaperRemain[0], f.paper->state);
            // The paper amount is stored high byte first in bytes 1 and 2.
            EXPECT_EQ(b.byPaperRemain[1] << 8 | b.byPaperRemain[2], f.paper->amount);
        }
        // Absent values decode to fixed fills: 8 for data28 and 0xFFFFFFFF for each 32-bit field.
        EXPECT_EQ(b.byData28, f.data28.value_or(8));
        EXPECT_EQ(b.dwData24, f.data24.value_or(0xFFFFFFFF));
        EXPECT_EQ(b.dwData0E, f.data0E.value_or(0xFFFFFFFF));
        EXPECT_EQ(b.dwData29, f.data29.value_or(0xFFFFFFFF));
        EXPECT_EQ(b.dwData2A, f.data2A.value_or(0xFFFFFFFF));
        ExpectPrefix(b.byMediaType, f.mediaType, 0);
        ExpectPrefix(b.byMediaSize, f.mediaSize, 0);
        EXPECT_EQ(b.byRC, 0xFF);  // binary replies carry no RC
    }
}

TEST(StatusEncoder, AsciiRepliesDecodeIntoTheirFields) {
    // A different seed from the binary test, so the two forms see different records.
    FieldGenerator gen(7);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const PrinterFields f = gen.Next();
        StatusBuff b;
        ASSERT_EQ(Decode(EncodeAsciiStatus(f), b), 1);
        EXPECT_EQ(b.byStatus, f.status);
        EXPECT_EQ(b.byError, f.error.value_or(0xFF));
        EXPECT_EQ(b.byRC, f.rc.value_or(0xFF));
        EXPECT_EQ(b.dwCancel, f.cancel.value_or(false) ? 1u : 0u);
        EXPECT_EQ(b.byWarningCount, f.warnings.size());
        ExpectPrefix(b.byWarning, f.warnings, 0);
        EXPECT_EQ(b.byInkCount, f.inks.size());
        for (size_t i = 0; i < kMaxInks; ++i) {
            EXPECT_EQ(b.byInkRemain[i], i < f.inks.size() ? ExpectedRemain(f.inks[i].remain) : 0) << i;
        }
        // In the ASCII form the code count follows asciiInkWords, not the inks. The words fill
        // wInkCode first and then run on into wInkColor at index i - kMaxInks.
        EXPECT_EQ(b.byInkCodeCount, f.asciiInkWords.size());
        for (size_t i = 0; i < 2 * kMaxInks; ++i) {
            const uint16_t actual = i < kMaxInks ? b.wInkCode[i] : b.wInkColor[i - kMaxInks];
            EXPECT_EQ(actual, i < f.asciiInkWords.size() ? f.asciiInkWords[i] : 0) << i;
        }
        EXPECT_EQ(b.byMaintCount, 0);  // not carried by the ASCII form
        // The ASCII form carries no paper field, so the flag stays 0.
        EXPECT_EQ(b.bPaperRemain, 0);
    }
}

}  // namespace
