// Decoding of binary and ASCII status replies, from one table of replies; every reply is also
// decoded cut short at every length.
#include "status/status_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using zev::CStatusInfo;
using zev::StatusBuff;
using Bytes = std::vector<uint8_t>;

// End byte that Ascii appends after the body; the hand-built ASCII replies in the "neither header"
// case and in the null-argument test end with it too.
constexpr uint8_t kEnd = 0x0C;

// Writes the binary header, then the stated field-area length as two bytes with the low byte
// first, then the fields unchanged. The stated length need not match the fields, so cases can
// claim more or fewer bytes than follow. For example, areaLength 0x0103 gives 0x03 then 0x01.
Bytes BinWithLength(uint16_t areaLength, std::initializer_list<uint8_t> fields) {
    Bytes b{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n'};
    b.push_back(static_cast<uint8_t>(areaLength));
    b.push_back(static_cast<uint8_t>(areaLength >> 8));
    b.insert(b.end(), fields);
    return b;
}

// Binary reply whose stated field area is exactly the given fields.
Bytes Bin(std::initializer_list<uint8_t> fields) {
    // The cast would cut a list over 65535 bytes, but the table's lists stay far below that, so
    // the stated length always equals what follows.
    return BinWithLength(static_cast<uint16_t>(fields.size()), fields);
}

// ASCII reply: header, body and (unless told otherwise) the end byte.
Bytes Ascii(std::string_view body, bool withEnd = true) {
    // The ASCII header lacks the '2' that the binary header has before "\r\n" and carries no
    // length. Only the end byte marks where the reply stops.
    std::string text = "@BDC ST\r\n";
    text += body;
    // withEnd false makes a reply that simply stops. The table expects such replies to return 0.
    if (withEnd) text += static_cast<char>(kEnd);
    return Bytes(text.begin(), text.end());
}

// Decodes from an exactly sized heap copy, so a read past the reply is caught by the sanitizers.
int Decode(const Bytes& reply, StatusBuff& out) {
    // A vector may hold spare capacity past size(), so a read past the reply could land in valid
    // memory unnoticed. An allocation of exactly size() bytes puts any overread outside the block.
    // For an empty reply, new[0] still returns a pointer, but the decoder must not read through
    // it.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[reply.size()]);
    // memcpy is skipped for an empty reply because an empty vector's data() may be null, and
    // memcpy must not get a null pointer even with a size of 0.
    if (!reply.empty()) std::memcpy(copy.get(), reply.data(), reply.size());
    return CStatusInfo::ConvertStatusInfo(&out, copy.get(), reply.size());
}

// Baseline record as InitStatusBuff leaves it. ExpectRecord builds on it, and the last test checks
// its values one by one.
StatusBuff Initial() {
    StatusBuff b;
    CStatusInfo::InitStatusBuff(b);
    return b;
}

// Whole-record comparison against the initial record with the given fields changed.
void ExpectRecord(const StatusBuff& actual, const std::function<void(StatusBuff&)>& change) {
    // The expected record is the initial record plus only the writes made in change. Any field
    // that change does not name must still hold its starting value in actual.
    StatusBuff expected = Initial();
    change(expected);
    const auto* a = reinterpret_cast<const uint8_t*>(&actual);
    const auto* e = reinterpret_cast<const uint8_t*>(&expected);
    // Comparing every byte, padding and reserved bytes included, catches a decoder write to any
    // byte the case did not name. The failure message gives that byte's offset.
    for (size_t i = 0; i < sizeof(StatusBuff); ++i) {
        EXPECT_EQ(a[i], e[i]) << "record byte " << i;
    }
}

// One row of the reply table. check may be nullptr when only the return value matters. When check
// is set, it also runs for rows that expect 0, to pin down what a failed decode leaves in the
// record.
struct ReplyCase {
    const char* name;
    Bytes reply;
    int expected;                                 // ConvertStatusInfo result
    std::function<void(const StatusBuff&)> check;  // what the record holds afterwards
};

// A binary reply with one field of every kind, as a printer sends it.
Bytes FullBinaryReply() {
    // Each field is a type byte, a length byte and that many data bytes. Bin states the exact area
    // length, so the reply is complete and decodes to 1. The ink field has one element-size byte
    // (3) and then two 3-byte entries. The job field has a sub-type byte, a four-byte ID and then
    // data. The 0x7E field must be passed over by its length without touching the record.
    // TruncatedRepliesFailSafely cuts this reply at every length.
    return Bin({
        0x01, 0x01, 0x04,                                // status
        0x02, 0x01, 0x00,                                // error
        0x04, 0x03, 0x10, 0x11, 0x4A,                    // warnings
        0x06, 0x02, 0xA1, 0xA2,                          // data06
        0x0D, 0x02, 0x30, 0x31,                          // maintenance tanks
        0x0E, 0x02, 0x01, 0x02,                          // data0E = 0x0102
        0x0F, 0x07, 0x03, 0x01, 0x00, 0x40, 0x05, 0x03, 'n',  // two inks, 3-byte entries
        0x13, 0x01, 0x81,                                // cancel
        0x19, 0x07, 0x01, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB,  // job 0x12345678, two data bytes
        0x21, 0x03, 0x02, 0x01, 0x2C,                    // paper: state 2, amount 0x012C
        0x24, 0x04, 0x00, 0x00, 0x01, 0x00,              // data24 = 256
        0x28, 0x04, 0x03, 0x00, 0x00, 0x00,              // data28 = 3
        0x29, 0x01, 0x07,                                // data29 = 7
        0x2A, 0x00,                                      // data2A = 0
        0x2C, 0x04, 0x0B, 0xE6, 0x00, 0x01,              // media size
        0x2D, 0x02, 0x01, 0x0F,                          // media type
        0x7E, 0x02, 0xEE, 0xEE,                          // unknown: skipped
    });
}

// Tags are "TAG:value;". IQ's pairs NA, 3C and 64 become remaining values 255, 60 and 100. INK's
// two four-digit groups become codes 0x0105 and 0x0203. RC goes to byRC, a field that no binary
// field in the table sets.
Bytes FullAsciiReply() { return Ascii("ST:04;ER:00;RC:05;CA:81;IQ:NA3C64;WR:10,11;INK:0105,0203;"); }

// Ink field with n 3-byte entries of a known code (black, colour 0).
Bytes InkEntries(size_t n) {
    // Status field, then an ink field of length 1 + 3n: the element-size byte 0x03 plus n entries.
    // Entry i is code 0x01, colour 0, remaining value i. For n = 11 the length byte is 34.
    Bytes fields{0x01, 0x01, 0x04, 0x0F, static_cast<uint8_t>(1 + 3 * n), 0x03};
    for (size_t i = 0; i < n; ++i) fields.insert(fields.end(), {0x01, 0x00, static_cast<uint8_t>(i)});
    // The header is written by hand with the area length as one low byte and a zero high byte, so
    // the fields must stay under 256 bytes. For n = 10 there are 6 + 30 = 36.
    Bytes b{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', static_cast<uint8_t>(fields.size()), 0};
    for (uint8_t v : fields) b.push_back(v);
    return b;
}

// Builds the table afresh on each call. The check lambdas capture nothing, so each test can own
// its copy.
std::vector<ReplyCase> ReplyCases() {
    return {
        // ---- headers and framing
        {"binary status only", Bin({0x01, 0x01, 0x04}), 1,
         [](const StatusBuff& b) { ExpectRecord(b, [](StatusBuff& e) { e.byStatus = 0x04; }); }},
        {"ascii status only", Ascii("ST:04;"), 1,
         [](const StatusBuff& b) { ExpectRecord(b, [](StatusBuff& e) { e.byStatus = 0x04; }); }},
        {"neither header", Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'X', '\r', '\n', 'S', 'T', ':', '0', '4', ';', kEnd}, 0,
         [](const StatusBuff& b) { ExpectRecord(b, [](StatusBuff&) {}); }},
        {"empty reply", Bytes{}, 0, [](const StatusBuff& b) { ExpectRecord(b, [](StatusBuff&) {}); }},
        {"binary header without length", Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x03}, 0, nullptr},
        {"binary field area length 0", BinWithLength(0, {0x01, 0x01, 0x04}), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byStatus, 0xFF); }},
        {"binary L past the received bytes keeps the first fields", BinWithLength(9, {0x01, 0x01, 0x04, 0x02, 0x01, 0x06}),
         0,
         [](const StatusBuff& b) {
             // L = 9 claims three bytes more than the six received, so the reply fails. The two
             // fields that lie wholly inside the received bytes are still stored.
             EXPECT_EQ(b.byStatus, 0x04);
             EXPECT_EQ(b.byError, 0x06);
         }},
        {"binary without a status field", Bin({0x02, 0x01, 0x06}), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byError, 0x06); }},
        {"binary bytes beyond L are ignored", BinWithLength(3, {0x01, 0x01, 0x04, 0x02, 0x01, 0x06}), 1,
         [](const StatusBuff& b) { EXPECT_EQ(b.byError, 0xFF); }},
        {"binary L inside a field stops after that field", BinWithLength(4, {0x01, 0x01, 0x04, 0x02, 0x01, 0x06, 0x02, 0x01, 0x07}),
         1, [](const StatusBuff& b) { EXPECT_EQ(b.byError, 0x06); }},
        {"binary status field of length 2", Bin({0x01, 0x02, 0x04, 0x00}), 0, nullptr},
        {"binary error field of length 0", Bin({0x01, 0x01, 0x04, 0x02, 0x00}), 0, nullptr},
        {"binary field data past the reply", BinWithLength(20, {0x01, 0x01, 0x04, 0x04, 0x05, 0x10}), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byWarningCount, 0); }},
        {"binary length byte missing", BinWithLength(20, {0x01, 0x01, 0x04, 0x7E}), 0, nullptr},

        // ---- every binary field
        {"binary reply with every field", FullBinaryReply(), 1,
         [](const StatusBuff& b) {
             // The whole-record comparison means nothing outside this list may change. In
             // particular the unknown 0x7E field must leave no trace.
             ExpectRecord(b, [](StatusBuff& e) {
                 e.byStatus = 0x04;
                 e.byError = 0x00;
                 e.byWarningCount = 3;
                 e.byWarning[0] = 0x10, e.byWarning[1] = 0x11, e.byWarning[2] = 0x4A;
                 e.byData06[0] = 0xA1, e.byData06[1] = 0xA2;
                 e.byMaintCount = 2;
                 e.byMaint[0] = 0x30, e.byMaint[1] = 0x31;
                 e.dwData0E = 0x0102;
                 e.byInkCount = 2;
                 e.byInkCodeCount = 2;
                 e.wInkCode[0] = 0x01, e.wInkColor[0] = 0x00, e.byInkRemain[0] = 0x40;
                 // The second entry's remaining byte 'n' is stored as 255, not copied.
                 // byInkCodeCount counts the same two entries as byInkCount.
                 e.wInkCode[1] = 0x05, e.wInkColor[1] = 0x03, e.byInkRemain[1] = 255;
                 // Cancel byte 0x81 becomes 1. The case "binary cancel other than 0x81" expects
                 // 0x80 to give 0.
                 e.dwCancel = 1;
                 e.dwJobID = 0x12345678;
                 e.byJobData[0] = 0xAA, e.byJobData[1] = 0xBB;
                 // The paper field sets the bPaperRemain flag and keeps its three data bytes as
                 // received: state 2, then 0x01 and 0x2C.
                 e.bPaperRemain = 1;
                 e.byPaperRemain[0] = 0x02, e.byPaperRemain[1] = 0x01, e.byPaperRemain[2] = 0x2C;
                 // Bytes 00 00 01 00 give 256 only when read most significant byte first. The job
                 // ID's bytes 78 56 34 12 give 0x12345678 only when read least significant byte
                 // first, so these two fields use opposite byte orders.
                 e.dwData24 = 256;
                 // byData28 takes only the first of the field's four bytes, here 0x03.
                 e.byData28 = 3;
                 e.dwData29 = 7;
                 e.dwData2A = 0;
                 e.byMediaSize[0] = 0x0B, e.byMediaSize[1] = 0xE6, e.byMediaSize[2] = 0x00, e.byMediaSize[3] = 0x01;
                 e.byMediaType[0] = 0x01, e.byMediaType[1] = 0x0F;
             });
         }},
        {"binary cancel other than 0x81", Bin({0x01, 0x01, 0x04, 0x13, 0x01, 0x80}), 1,
         [](const StatusBuff& b) { EXPECT_EQ(b.dwCancel, 0u); }},
        {"binary integers of 0, 3 and 5 bytes",
         Bin({0x01, 0x01, 0x04, 0x0E, 0x00, 0x24, 0x03, 0x01, 0x02, 0x03, 0x29, 0x05, 0x01, 0x02, 0x03, 0x04, 0x05}), 1,
         [](const StatusBuff& b) {
             // A zero-length integer field stores 0, not the starting 0xFFFFFFFF.
             EXPECT_EQ(b.dwData0E, 0u);
             // Three bytes 01 02 03 give 0x010203: most significant first, with no padding on the
             // right.
             EXPECT_EQ(b.dwData24, 0x010203u);
             EXPECT_EQ(b.dwData29, 0x01020304u);  // a wider field keeps its first four bytes
         }},
        {"binary lists longer than their place keep their first bytes",
         Bin({0x01, 0x01, 0x04,
              0x04, 31, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
              0x0D, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
              0x06, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
              0x2C, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
              0x2D, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
              0x02, 0x01, 0x09}),
         1,
         [](const StatusBuff& b) {
             ExpectRecord(b, [](StatusBuff& e) {
                 e.byStatus = 0x04;
                 // The place sizes this case shows are 30 warnings, 13 maintenance bytes, and 10
                 // bytes each for data06, media size and media type. Each over-long field is still
                 // skipped by its full length byte.
                 e.byError = 0x09;  // the field after the long ones is still found
                 // The count is capped at the 30 stored entries, not the 31 received.
                 e.byWarningCount = 30;
                 for (uint8_t i = 0; i < 30; ++i) e.byWarning[i] = i + 1;
                 e.byMaintCount = 13;
                 for (uint8_t i = 0; i < 13; ++i) e.byMaint[i] = i + 1;
                 // The chained assignment sets index i of all three ten-byte arrays to i + 1.
                 for (uint8_t i = 0; i < 10; ++i) e.byData06[i] = e.byMediaSize[i] = e.byMediaType[i] = i + 1;
             });
         }},
        {"binary job field: long data is cut, other sub-types are skipped",
         Bin({0x01, 0x01, 0x04,
              0x19, 5 + 34, 0x03, 0x01, 0x00, 0x00, 0x00,
              1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
              0x19, 0x06, 0x04, 0x09, 0x00, 0x00, 0x00, 0xEE}),
         1,
         [](const StatusBuff& b) {
             // Sub-types 1 and 3 both set the ID; here the ID bytes 01 00 00 00 give 1. Of the 34
             // data bytes, 32 are kept. The second job field has sub-type 4 and would carry ID 9,
             // but it is skipped, so the ID stays 1.
             EXPECT_EQ(b.dwJobID, 1u);
             for (uint8_t i = 0; i < 32; ++i) EXPECT_EQ(b.byJobData[i], i + 1);
             EXPECT_EQ(b.byReserved6, 0);
         }},
        {"binary job field too short for its job ID", Bin({0x01, 0x01, 0x04, 0x19, 0x03, 0x00, 0x01, 0x02}), 0, nullptr},
        {"binary paper field takes five bytes whatever its length byte says",
         Bin({0x01, 0x01, 0x04, 0x21, 0x09, 0x01, 0x00, 0x64, 0x02, 0x01, 0x05}), 1,
         [](const StatusBuff& b) {
             // The length byte says 9, but the field takes the type byte, the length byte and
             // three data bytes. The following error field (value 5) is therefore still read;
             // honouring the 9 would have swallowed it.
             EXPECT_EQ(b.bPaperRemain, 1);
             EXPECT_EQ(b.byPaperRemain[2], 0x64);
             EXPECT_EQ(b.byError, 0x05);
         }},
        {"binary field 0x28 takes six bytes whatever its length byte says",
         Bin({0x01, 0x01, 0x04, 0x28, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0x05}), 1,
         [](const StatusBuff& b) {
             // Type byte, a length byte of 0 that is ignored, then four bytes whose first becomes
             // byData28 (2). The error field after them is still found.
             EXPECT_EQ(b.byData28, 0x02);
             EXPECT_EQ(b.byError, 0x05);
         }},
        {"binary paper field cut by the reply's end", BinWithLength(8, {0x01, 0x01, 0x04, 0x21, 0x03, 0x01, 0x00}), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.bPaperRemain, 0); }},

        // ---- ink entries
        {"unknown ink code with colour 0 takes code 0x0B at position 1 and 0x01 at position 5",
         Bin({0x01, 0x01, 0x04, 0x0F, 1 + 6 * 3, 0x03,
              0x01, 0x00, 10, 0x99, 0x00, 11, 0x01, 0x00, 12, 0x01, 0x00, 13, 0x01, 0x00, 14, 0x99, 0x00, 15}),
         1,
         [](const StatusBuff& b) {
             // Entries sit at positions 0 to 5, with the unknown code 0x99 at positions 1 and 5.
             // The same colour 0 resolves to 0x0B at position 1 but to 0x01 at position 5, so the
             // result depends on position. The remaining value is still taken from the entry.
             EXPECT_EQ(b.byInkCount, 6);
             EXPECT_EQ(b.wInkCode[1], 0x0B);
             EXPECT_EQ(b.wInkColor[1], 0x00);
             EXPECT_EQ(b.wInkCode[5], 0x01);
             EXPECT_EQ(b.wInkColor[5], 0x00);
             EXPECT_EQ(b.byInkRemain[5], 15);
         }},
        {"unknown ink code: colour search starts at the position and wraps",
         Bin({0x01, 0x01, 0x04, 0x0F, 1 + 3 * 3, 0x03, 0x99, 0x05, 0, 0x99, 0x0C, 1, 0x99, 0x05, 2}), 1,
         [](const StatusBuff& b) {
             // All three entries have unknown codes. Colour 5 resolves to 0x07 at index 0, and
             // again at index 2, where the search wraps past the end back to index 0. Colour 0x0C
             // at index 1 resolves to 0x0F.
             EXPECT_EQ(b.wInkCode[0], 0x07);
             EXPECT_EQ(b.wInkCode[1], 0x0F);
             EXPECT_EQ(b.wInkCode[2], 0x07);  // search from index 2 wraps round to index 0
             EXPECT_EQ(b.wInkColor[2], 0x05);
         }},
        {"unknown ink code at position 9 searches from index 0", [] {
             Bytes r = InkEntries(10);
             // Entries are three bytes and this one is last, so size() - 3 is its code byte.
             r[r.size() - 3] = 0x99;  // tenth entry: unknown code, colour 0
             return r;
         }(),
         1, [](const StatusBuff& b) { EXPECT_EQ(b.wInkCode[9], 0x0B); }},
        {"unknown ink code with an unknown colour", Bin({0x01, 0x01, 0x04, 0x0F, 0x04, 0x03, 0x99, 0x77, 10}), 0, nullptr},
        {"ten ink entries", InkEntries(10), 1,
         [](const StatusBuff& b) {
             // Ten entries fill every place. Each entry's remaining value is its index, so the
             // last holds 9.
             EXPECT_EQ(b.byInkCount, 10);
             EXPECT_EQ(b.byInkCodeCount, 10);
             EXPECT_EQ(b.byInkRemain[9], 9);
         }},
        {"an eleventh ink entry fails the reply and is not counted", InkEntries(11), 0,
         [](const StatusBuff& b) {
             // The first ten entries stay stored and counted; only the eleventh is refused.
             EXPECT_EQ(b.byInkCount, 10);
             EXPECT_EQ(b.byInkCodeCount, 10);
             EXPECT_EQ(b.wInkColor[0], 0);  // nothing spilled past the ink codes
         }},
        {"remaining bytes map to percentages and marks",
         Bin({0x01, 0x01, 0x04, 0x0F, 1 + 8 * 3, 0x03,
              0x07, 0x05, 0x65, 0x0F, 0x0C, 'n', 0x0B, 0x00, 'r', 0x0A, 0x08, 'w',
              0x06, 0x04, 'i', 0x03, 0x01, 100, 0x04, 0x02, 0, 0x01, 0x00, 0xFE}),
         1,
         [](const StatusBuff& b) {
             // Traced per entry: 0x65 (101) → 100, 'n' → 255, 'r' → 254, 'w' → 254, 'i' → 253, 100
             // → 100, 0 → 0, 0xFE → 100. Plain values above 100 are clamped, while the mark bytes
             // keep their own values even though they exceed 100.
             const uint8_t expected[] = {100, 255, 254, 254, 253, 100, 0, 100};
             for (size_t i = 0; i < 8; ++i) EXPECT_EQ(b.byInkRemain[i], expected[i]) << "ink " << i;
         }},
        {"four-byte ink entries fill the extra bytes",
         Bin({0x01, 0x01, 0x04, 0x0F, 1 + 2 * 4, 0x04, 0x07, 0x05, 50, 0xA0, 0x0F, 0x0C, 60, 0xA1}), 1,
         [](const StatusBuff& b) {
             // With element size 4, each entry's fourth byte goes to byInkExtra. Places with no
             // entry keep the starting 0xFF.
             EXPECT_EQ(b.byInkExtra[0], 0xA0);
             EXPECT_EQ(b.byInkExtra[1], 0xA1);
             EXPECT_EQ(b.byInkExtra[2], 0xFF);
             EXPECT_EQ(b.byInkRemain[1], 60);
         }},
        {"ink entries run past a short length byte; the next field starts after them",
         Bin({0x01, 0x01, 0x04, 0x0F, 0x02, 0x03, 0x07, 0x05, 50, 0x02, 0x01, 0x05}), 1,
         [](const StatusBuff& b) {
             // A length byte of 2 covers only the element size and one byte, yet the whole 3-byte
             // entry is read. The next field is taken from the byte after that entry.
             EXPECT_EQ(b.byInkCount, 1);
             EXPECT_EQ(b.byInkRemain[0], 50);
             EXPECT_EQ(b.byError, 0x05);
         }},
        {"ink field with only its element size", Bin({0x01, 0x01, 0x04, 0x0F, 0x01, 0x03, 0x02, 0x01, 0x05}), 1,
         [](const StatusBuff& b) {
             // Length 1 holds only the element size, so no entries are read.
             EXPECT_EQ(b.byInkCount, 0);
             EXPECT_EQ(b.byError, 0x05);
         }},
        {"empty ink field", Bin({0x01, 0x01, 0x04, 0x0F, 0x00, 0x02, 0x01, 0x05}), 1,
         [](const StatusBuff& b) {
             // A length of 0 means the field has no element-size byte either. The following 0x02
             // starts the error field instead.
             EXPECT_EQ(b.byInkCount, 0);
             EXPECT_EQ(b.byError, 0x05);
         }},
        {"a second ink field refills the positions and does not add to the counts", [] {
             // Appends a second ink field of two entries after the ten from InkEntries.
             Bytes r = InkEntries(10);
             const Bytes more{0x0F, 0x07, 0x03, 0x07, 0x05, 70, 0x0F, 0x0C, 71};
             r.insert(r.end(), more.begin(), more.end());
             // r[10] is the low byte of the area length, reset to cover the appended field. The
             // reply is everything past the 12 header and length bytes: 36 + 9 = 45.
             r[10] = static_cast<uint8_t>(r.size() - 12);
             return r;
         }(),
         1,
         [](const StatusBuff& b) {
             // The second field rewrites positions 0 and 1 from its own index 0. Position 2 keeps
             // the first field's value, and the counts stay 10.
             EXPECT_EQ(b.byInkCount, 10);
             EXPECT_EQ(b.byInkCodeCount, 10);
             EXPECT_EQ(b.wInkCode[1], 0x0F);
             EXPECT_EQ(b.byInkRemain[1], 71);
             EXPECT_EQ(b.byInkRemain[2], 2);
         }},
        {"ink entry cut by the reply's end", BinWithLength(20, {0x01, 0x01, 0x04, 0x0F, 0x04, 0x03, 0x07, 0x05}), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byInkCount, 0); }},

        // ---- ASCII
        {"ascii reply with every tag", FullAsciiReply(), 1,
         [](const StatusBuff& b) {
             // IQ gives three remaining values while INK gives two codes, so byInkCount and
             // byInkCodeCount come out different. RC:05 lands only in byRC.
             ExpectRecord(b, [](StatusBuff& e) {
                 e.byStatus = 0x04;
                 e.byError = 0x00;
                 e.byRC = 0x05;
                 e.dwCancel = 1;
                 e.byInkCount = 3;
                 e.byInkRemain[0] = 255, e.byInkRemain[1] = 60, e.byInkRemain[2] = 100;
                 e.byWarningCount = 2;
                 e.byWarning[0] = 0x10, e.byWarning[1] = 0x11;
                 e.byInkCodeCount = 2;
                 e.wInkCode[0] = 0x0105, e.wInkCode[1] = 0x0203;
             });
         }},
        {"ascii without the end byte", Ascii("ST:04;", false), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byStatus, 0x04); }},
        {"ascii ended by 0xFF", [] {
             // 0xFF is accepted in place of kEnd as the end byte.
             Bytes r = Ascii("ST:04;", false);
             r.push_back(0xFF);
             return r;
         }(),
         1, nullptr},
        {"ascii without ST", Ascii("ER:00;"), 0, [](const StatusBuff& b) { EXPECT_EQ(b.byError, 0x00); }},
        {"ascii end byte right after the header", Ascii(""), 0, nullptr},
        {"ascii IQ with NA, 3C and a non-hexadecimal pair", Ascii("ST:04;IQ:NA3Czz;"), 1,
         [](const StatusBuff& b) {
             // "zz" is not refused. It is stored as 100 and still counted, so there are three
             // entries.
             EXPECT_EQ(b.byInkCount, 3);
             EXPECT_EQ(b.byInkRemain[0], 255);
             EXPECT_EQ(b.byInkRemain[1], 60);
             EXPECT_EQ(b.byInkRemain[2], 100);
         }},
        {"ascii IQ marks and values above 100", Ascii("ST:04;IQ:REWECIff64650a;"), 1,
         [](const StatusBuff& b) {
             // Pairs traced: RE → 254, WE → 254, CI → 253, ff (255) → 100, 64 → 100, 65 (101) →
             // 100, 0a → 10. Lower-case hexadecimal is read.
             const uint8_t expected[] = {254, 254, 253, 100, 100, 100, 10};
             EXPECT_EQ(b.byInkCount, 7);
             for (size_t i = 0; i < 7; ++i) EXPECT_EQ(b.byInkRemain[i], expected[i]) << "ink " << i;
         }},
        {"ascii IQ with ten entries", Ascii("ST:04;IQ:00010203040506070809;"), 1,
         [](const StatusBuff& b) { EXPECT_EQ(b.byInkRemain[9], 9); }},
        {"ascii IQ with eleven entries", Ascii("ST:04;IQ:0001020304050607080910;"), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byInkCount, 10); }},
        {"ascii WR with and without commas, either case", Ascii("ST:04;WR:0a,0B0c,;"), 1,
         [](const StatusBuff& b) {
             // Commas between pairs are optional, a comma just before ';' is allowed, and either
             // letter case is read.
             EXPECT_EQ(b.byWarningCount, 3);
             EXPECT_EQ(b.byWarning[0], 0x0A);
             EXPECT_EQ(b.byWarning[1], 0x0B);
             EXPECT_EQ(b.byWarning[2], 0x0C);
         }},
        {"ascii WR with thirty entries",
         Ascii("ST:04;WR:01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,10,11,12,13,14,15,16,17,18,19,1A,1B,1C,1D,1E;"), 1,
         [](const StatusBuff& b) {
             // Thirty is the most the WR list holds. The thirty-one-entry case below fails and
             // writes nothing into byReserved2.
             EXPECT_EQ(b.byWarningCount, 30);
             EXPECT_EQ(b.byWarning[29], 0x1E);
         }},
        {"ascii WR with thirty-one entries",
         Ascii("ST:04;WR:01,02,03,04,05,06,07,08,09,0A,0B,0C,0D,0E,0F,10,11,12,13,14,15,16,17,18,19,1A,1B,1C,1D,1E,1F;"), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byReserved2[0], 0); }},
        {"ascii WR with a non-hexadecimal pair", Ascii("ST:04;WR:1G;"), 0, nullptr},
        {"ascii INK past ten values goes on into the colour codes",
         Ascii("ST:04;INK:0001,0002,0003,0004,0005,0006,0007,0008,0009,000A,0B0C,0D0E;"), 1,
         [](const StatusBuff& b) {
             // INK values fill the ten wInkCode places first, then carry on into wInkColor.
             // byInkCodeCount counts across both arrays, giving 12.
             EXPECT_EQ(b.byInkCodeCount, 12);
             EXPECT_EQ(b.wInkCode[9], 0x000A);
             EXPECT_EQ(b.wInkColor[0], 0x0B0C);
             EXPECT_EQ(b.wInkColor[1], 0x0D0E);
         }},
        {"ascii INK with twenty-one values",
         Ascii("ST:04;INK:0001000200030004000500060007000800090010001100120013001400150016001700180019002000FF;"), 0,
         [](const StatusBuff& b) {
             // The groups run with no commas. Twenty four-digit values fill both arrays; the
             // twenty-first, 00FF, fails the reply and is not written into byReserved1.
             EXPECT_EQ(b.byInkCodeCount, 20);
             EXPECT_EQ(b.byReserved1[0], 0);
             EXPECT_EQ(b.byReserved1[1], 0);
         }},
        {"ascii INK group of three digits", Ascii("ST:04;INK:012;"), 0, nullptr},
        {"ascii CA other than 81", Ascii("ST:04;CA:80;"), 1, [](const StatusBuff& b) { EXPECT_EQ(b.dwCancel, 0u); }},
        {"ascii value without its ';'", Ascii("ST:04ER:00;"), 0, nullptr},
        {"ascii value of one digit", Ascii("ST:4;"), 0, nullptr},
        {"ascii value that is not hexadecimal", Ascii("ST:0x;"), 0, nullptr},
        {"ascii unknown text between fields is passed over", Ascii("XY:12;ST:04;junk;ER:0F;"), 1,
         [](const StatusBuff& b) {
             // Text that is not a known tag is passed over up to its ';', even "junk" with no ':'.
             EXPECT_EQ(b.byStatus, 0x04);
             EXPECT_EQ(b.byError, 0x0F);
         }},
        {"ascii tag cut by the reply's end", Ascii("ST:04;IN", false), 0, nullptr},
        {"ascii list cut by the reply's end", Ascii("ST:04;WR:01,0", false), 0,
         [](const StatusBuff& b) { EXPECT_EQ(b.byWarningCount, 1); }},
    };
}

// The record is filled with 0xA5 before decoding. Any byte the decoder fails to set then differs
// from the initial record in ExpectRecord. Checks run whatever the return value.
TEST(StatusDecode, RepliesDecodeAsTabled) {
    for (const ReplyCase& c : ReplyCases()) {
        SCOPED_TRACE(c.name);
        StatusBuff b;
        std::memset(&b, 0xA5, sizeof b);  // must be fully initialised by the decoder
        EXPECT_EQ(Decode(c.reply, b), c.expected);
        // Rows with no check test only the return value.
        if (c.check) c.check(b);
    }
}

// Every reply of the table and both full replies cut at every length: never a read past the end,
// and a reply that lost its end never decodes.
TEST(StatusDecode, TruncatedRepliesFailSafely) {
    // The return value of table cases is not checked here: some cuts still decode. For example,
    // "binary bytes beyond L are ignored" cut just after its first three field bytes is still a
    // complete reply. These runs rely on the sanitizers catching reads past the exact-sized copy.
    std::vector<ReplyCase> cases = ReplyCases();
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // len stops one short of the full size, so each cut loses at least the last byte. len 0
        // tests the empty reply.
        for (size_t len = 0; len < c.reply.size(); ++len) {
            StatusBuff b;
            Decode(Bytes(c.reply.begin(), c.reply.begin() + static_cast<std::ptrdiff_t>(len)), b);
        }
    }
    // Both full replies end exactly at their last byte: the binary reply's L equals its field
    // bytes, and the ASCII reply ends with kEnd. Every shorter cut is therefore incomplete and
    // must return 0.
    for (const Bytes& full : {FullBinaryReply(), FullAsciiReply()}) {
        for (size_t len = 0; len < full.size(); ++len) {
            StatusBuff b;
            EXPECT_EQ(Decode(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len)), b), 0)
                << "length " << len;
        }
    }
}

TEST(StatusDecode, NullArgumentsAreRefused) {
    StatusBuff b;
    const uint8_t reply[] = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '4', ';', kEnd};
    // The ASCII reply is complete and valid, as the last call shows, so these 0 results come only
    // from the null pointers.
    EXPECT_EQ(CStatusInfo::ConvertStatusInfo(nullptr, reply, sizeof reply), 0);
    EXPECT_EQ(CStatusInfo::ConvertStatusInfo(&b, nullptr, sizeof reply), 0);
    // b was never initialised. The test expects the null-reply call to still give byStatus its
    // starting 0xFF.
    EXPECT_EQ(b.byStatus, 0xFF);
    EXPECT_EQ(CStatusInfo::ConvertStatusInfo(&b, reply, sizeof reply), 1);
}

TEST(StatusDecode, InitialRecordHoldsTheStartingValues) {
    const StatusBuff b = Initial();
    EXPECT_EQ(b.byStatus, 0xFF);
    EXPECT_EQ(b.byError, 0xFF);
    EXPECT_EQ(b.sReserved4, -1);
    EXPECT_EQ(b.byRC, 0xFF);
    EXPECT_EQ(b.byData28, 8);
    EXPECT_EQ(b.dwData24, 0xFFFFFFFFu);
    EXPECT_EQ(b.dwData0E, 0xFFFFFFFFu);
    EXPECT_EQ(b.dwData29, 0xFFFFFFFFu);
    EXPECT_EQ(b.dwData2A, 0xFFFFFFFFu);
    for (uint8_t v : b.byExtra) EXPECT_EQ(v, 0xFF);
    for (uint8_t v : b.byInkExtra) EXPECT_EQ(v, 0xFF);
    // Only the first ten of the thirteen maintenance bytes start as 0xFF; the last three start as
    // 0.
    for (size_t i = 0; i < 13; ++i) EXPECT_EQ(b.byMaint[i], i < 10 ? 0xFF : 0x00) << i;
    EXPECT_EQ(b.qwInkStateMask, 0u);
    EXPECT_EQ(b.dwExtraLen, 0u);
    // The raw layout: byte 106..107 hold the -1, little-endian; nothing else stray.
    const auto* raw = reinterpret_cast<const uint8_t*>(&b);
    // These raw offsets depend on StatusBuff's layout. Any change to its field order or padding
    // moves them, and ExpectRecord's byte offsets with them.
    EXPECT_EQ(raw[106], 0xFF);
    EXPECT_EQ(raw[107], 0xFF);
    EXPECT_EQ(raw[105], 0x00);
    // Bytes 252 to 255 must start as zero, alongside the 0x00 at byte 105.
    EXPECT_EQ(raw[252] | raw[253] | raw[254] | raw[255], 0);
}

}  // namespace
