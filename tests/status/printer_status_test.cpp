// The printer status object built from real decoded replies, and every view it offers: rows,
// reply copy, printing state, job, paper, media, ink and maintenance views.
#include "status/printer_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "status/status_classifier.h"
#include "status/status_info.h"
#include "status_encoder.h"

namespace {

using namespace zev;

// Replies on this channel are of kind 1 and are decoded into a record. When not in remote mode,
// ApplyButtonRules leaves the row's buttons as they are, which is why the paper-jam status below
// keeps button 1606.
constexpr uint32_t kLocalChannel = 0x10000005;

// Classifies an encoded reply of the local channel and builds the status object from it.
CPrinterStatus FromReply(const std::vector<uint8_t>& reply, int inkColorNum = kDefaultInkColorNum) {
    // The request carries no forced number, so the status number comes from the decoded reply
    // alone; inkColorNum decides how many ink positions count toward the ink state.
    ClassifyRequest request;
    request.channel = kLocalChannel;
    request.reply = reply.data();
    request.length = reply.size();
    request.inkColorNum = inkColorNum;
    StatusClassification c;
    // EXPECT_TRUE records a failure but lets the helper go on, so a reply that does not classify
    // still yields an object built from whatever the classification holds.
    EXPECT_TRUE(ClassifyReply(request, c));
    StatusClassInfo info;
    // StatusBuffOrNull gives null when the classification has no reply, and the object then
    // answers HasReply and its views with their empty results.
    info.pStatusBuff = c.StatusBuffOrNull();
    info.info = c.info;
    info.pDialogType = c.dialogType;
    info.keepButtons = c.keepButtons;
    return CPrinterStatus(info);
}

// Encodes the fields as a binary status reply so each test goes through the decoder rather than
// filling a record by hand.
CPrinterStatus FromFields(const PrinterFields& f, int inkColorNum = kDefaultInkColorNum) {
    return FromReply(EncodeBinaryStatus(f), inkColorNum);
}

// A status of a forced number, without a reply.
CPrinterStatus Forced(int32_t number, uint32_t channel = kLocalChannel) {
    // No reply is given, so the classification rests on the forced number and the channel's kind
    // alone.
    ClassifyRequest request;
    request.channel = channel;
    request.forcedNumber = number;
    StatusClassification c;
    EXPECT_TRUE(ClassifyReply(request, c));
    StatusClassInfo info;
    info.pStatusBuff = c.StatusBuffOrNull();
    info.info = c.info;
    info.pDialogType = c.dialogType;
    // The trouble fields and keepButtons get values that the classification does not fill in, so
    // the copy test can tell that they travel with the object.
    info.trouble.dwType = kTroubleResource;
    info.trouble.text = u"TS";
    info.trouble.dwParam = 7;
    info.keepButtons = 1;
    return CPrinterStatus(info);
}

// Leaving extra empty makes the capacity view report 0xFF for that ink, as
// RemainLettersCapacityAndCodes expects at position 2.
InkReport Ink(uint8_t code, uint8_t colour, uint8_t remain, std::optional<uint8_t> extra = std::nullopt) {
    InkReport r;
    r.code = code;
    r.colour = colour;
    r.remain = remain;
    r.extra = extra;
    return r;
}

// State 0x04 with no error or warning classifies as status 1; the four inks fill positions 0 to 3
// with remains 80, 60, 40 and 20.
PrinterFields Ready() {
    PrinterFields f;
    f.status = 0x04;
    f.inks = {Ink(0x01, 0x00, 80), Ink(0x03, 0x01, 60), Ink(0x04, 0x02, 40), Ink(0x05, 0x03, 20)};
    return f;
}

TEST(PrinterStatusObject, CopiesTheRowsOfItsClassification) {
    PrinterFields f = Ready();
    // The error byte counts only in the error state 0x00; in state 0x04 it would be passed over
    // and the status would stay 1.
    f.status = 0x00;
    f.error = 0x04;  // paper jam: status 6, dialog type 4
    const CPrinterStatus s = FromFields(f);
    EXPECT_TRUE(s.HasReply());
    EXPECT_EQ(s.GetStatusNo(), 6);
    // Kind 1 follows from kLocalChannel, and 1606 survives as button 1 because the button rules
    // keep the row's buttons on that channel.
    EXPECT_EQ(s.GetReplyKind(), 1);
    EXPECT_EQ(s.GetSimpleStatusNo(), 5);
    EXPECT_EQ(s.GetNotifyCategory(), 12);
    EXPECT_EQ(s.GetMessageId1(), 3510);
    EXPECT_EQ(s.GetMessageId2(), 3010);
    EXPECT_EQ(s.GetHelpId(), 16003);
    EXPECT_EQ(s.GetButton1(), 1606);
    EXPECT_EQ(s.GetButton2(), 0);
    EXPECT_EQ(s.GetTroubleKey(), 2);
    EXPECT_EQ(s.GetDialogType().nType, 4);
    EXPECT_EQ(s.GetDialogType().nValue3, 752);
    EXPECT_EQ(s.GetTroubleInfo().dwType, kTroubleNone);

    StatusBuff b;
    // With a reply the record is copied out and 1 returned; its bytes match the encoded fields,
    // here the jam error and the last remain of Ready.
    ASSERT_EQ(s.GetStatusBuff(&b), 1);
    EXPECT_EQ(b.byError, 0x04);
    EXPECT_EQ(b.byInkRemain[3], 20);
}

TEST(PrinterStatusObject, DefaultAndCopiesKeepEveryMember) {
    // A default object has no reply, status 0, dialog type 0 and an empty trouble text.
    const CPrinterStatus empty;
    EXPECT_FALSE(empty.HasReply());
    EXPECT_EQ(empty.GetStatusNo(), 0);
    EXPECT_EQ(empty.GetDialogType().nType, 0);
    EXPECT_EQ(empty.GetTroubleInfo().dwType, 0u);
    EXPECT_TRUE(empty.GetTroubleInfo().text.empty());

    // No queued-job query is passed, so the offline row keeps its cancel button as the second one,
    // and the copies must show it.
    const CPrinterStatus forced = Forced(kStatusOffline);
    CPrinterStatus copy(forced);
    CPrinterStatus assigned;
    assigned = forced;
    // Runs the same checks on the copy-constructed and the copy-assigned object.
    for (const CPrinterStatus* s : {&copy, &assigned}) {
        EXPECT_EQ(s->GetStatusNo(), kStatusOffline);
        EXPECT_EQ(s->GetButton2(), kButtonOfflineCancel);
        EXPECT_EQ(s->GetTroubleInfo().dwType, kTroubleResource);
        EXPECT_EQ(s->GetTroubleInfo().text, u"TS");
        EXPECT_EQ(s->GetTroubleInfo().dwParam, 7u);
        EXPECT_EQ(s->GetKeepButtons(), 1);
        EXPECT_EQ(s->GetDialogType().nType, 7);
    }
}

TEST(PrinterStatusObject, WithoutReplyEveryViewGivesItsEmptyAnswer) {
    // Covers a default object, a forced number on a kind-1 channel without reply and a forced
    // number without channel; none of them holds a record.
    for (const CPrinterStatus& s : {CPrinterStatus(), Forced(kStatusCommError), Forced(kStatusNoCommYet, 0)}) {
        StatusBuff b;
        // Filling with 0xAB shows afterwards that a view answering 0 wrote nothing.
        std::memset(&b, 0xAB, sizeof b);
        EXPECT_EQ(s.GetStatusBuff(&b), 0);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&b)[0], 0xAB);
        uint32_t job = 99;
        EXPECT_EQ(s.GetStatusJobID(&job), 0);
        EXPECT_EQ(job, 99u);
        EXPECT_EQ(s.GetPrintingState(), kPrintingStateNone);
        EXPECT_EQ(s.GetPaperRemainNo(), -1);
        EXPECT_EQ(s.GetMediaIndicator(), 0u);
        EXPECT_TRUE(s.GetMediaTypeText().Empty());
        EXPECT_TRUE(s.GetMediaSizeText().Empty());
        EXPECT_TRUE(s.GetPaperRemainText().Empty());
        uint8_t out[9] = {};
        // Every ink mode from 0 to 4 gives 0, even with the count of 9 that a record would accept.
        for (int mode = 0; mode <= 4; ++mode) EXPECT_EQ(s.GetInkInfo(mode, out, 9), 0);
        EXPECT_EQ(s.IsInkLow(0), 0);
        EXPECT_EQ(s.GetMaintenanceInfo(0, out, 3), 0);
        EXPECT_EQ(s.GetExtraBytes(out, 9), 0u);
    }
    // Without a reply the forced number still becomes the status number, even on channel 0.
    EXPECT_EQ(Forced(kStatusNoCommYet, 0).GetStatusNo(), kStatusNoCommYet);
}

TEST(PrinterStatusObject, PrintingStateAndJob) {
    PrinterFields f = Ready();
    f.status = 0x03;
    // The job field carries job ID 0x01020304, and state 0x03 maps to printing.
    f.job = JobReport{0, 0x01020304, {}};
    const CPrinterStatus printing = FromFields(f);
    EXPECT_EQ(printing.GetPrintingState(), kPrintingStatePrinting);
    uint32_t job = 0;
    // A null out pointer gives 0 even though the record holds a job.
    EXPECT_EQ(printing.GetStatusJobID(nullptr), 0);
    ASSERT_EQ(printing.GetStatusJobID(&job), 1);
    EXPECT_EQ(job, 0x01020304u);
    EXPECT_EQ(FromFields(Ready()).GetPrintingState(), kPrintingStateIdle);
}

TEST(PrinterStatusObject, PaperRemain) {
    struct Case {
        std::optional<PaperReport> paper;
        int32_t number;
        uint32_t textId;
        std::u16string value;  // empty: the text takes no value
    };
    // Kind 0 shows the value as hundredths with two decimals, so 1234 reads 12.34 and 5 reads
    // 0.05. Kind 1 shows it whole and kind 2 takes no value. Kind 7 has no status number but still
    // gets text 1934.
    const Case cases[] = {
        {PaperReport{0, 1234}, 82, 1935, u"12.34"},
        {PaperReport{0, 5}, 82, 1935, u"0.05"},
        {PaperReport{1, 300}, 83, 1936, u"300"},
        {PaperReport{2, 300}, 84, 1934, u""},
        {PaperReport{7, 300}, -1, 1934, u""},
        // No paper field: the number needs the flag; the text reads the zero bytes.
        {std::nullopt, -1, 1935, u"0.00"},
    };
    for (const Case& c : cases) {
        PrinterFields f = Ready();
        f.paper = c.paper;
        const CPrinterStatus s = FromFields(f);
        EXPECT_EQ(s.GetPaperRemainNo(), c.number);
        const StatusText t = s.GetPaperRemainText();
        EXPECT_EQ(t.stringId, c.textId);
        // hasValue must agree with whether the expected value text is non-empty.
        EXPECT_EQ(t.hasValue, !c.value.empty());
        EXPECT_EQ(t.value, c.value);
    }
}

TEST(PrinterStatusObject, MediaViews) {
    struct Case {
        std::vector<uint8_t> mediaType;
        std::vector<uint8_t> data06;
        uint32_t indicator;
        uint32_t typeId;
        std::u16string typeValue;
    };
    // Each row pairs the two media-type bytes and the data06 bytes with the expected indicator and
    // type text. Data06 3 gives 1909 after {0, 0} but 1910 after {0, 15}, so the indicator reads
    // both fields; kind 2 shows its second byte as the value.
    const Case cases[] = {
        {{0, 0}, {3}, 1909, 1930, u""},
        {{1, 0x8B}, {}, 0, 1940, u""},
        {{1, 0x86}, {2}, 1911, 1962, u""},
        {{1, 0x42}, {}, 0, 0, u""},          // not in the table
        {{2, 5}, {}, 0, 1931, u"5"},
        {{0, 15}, {3}, 1910, 1956, u""},
        {{0, 15}, {2}, 1911, 1957, u""},
        {{0, 15}, {4}, 0, 0, u""},
        {{3, 9}, {}, 0, 0, u""},
    };
    for (const Case& c : cases) {
        PrinterFields f = Ready();
        f.mediaType = c.mediaType;
        f.data06 = c.data06;
        const CPrinterStatus s = FromFields(f);
        // Streams the media-type bytes so a failing row can be told apart from the others.
        EXPECT_EQ(s.GetMediaIndicator(), c.indicator) << int(c.mediaType[0]) << "," << int(c.mediaType[1]);
        const StatusText t = s.GetMediaTypeText();
        EXPECT_EQ(t.stringId, c.typeId) << int(c.mediaType[0]) << "," << int(c.mediaType[1]);
        EXPECT_EQ(t.value, c.typeValue);
    }

    PrinterFields f = Ready();
    f.mediaSize = {0x0B, 0xB8};  // 3000 / 360 = 8 whole inches
    StatusText size = FromFields(f).GetMediaSizeText();
    EXPECT_EQ(size.stringId, 1933u);
    EXPECT_TRUE(size.hasValue);
    EXPECT_EQ(size.value, u"8");
    // A zero size gives text 1932 with no value.
    f.mediaSize = {0x00, 0x00};
    size = FromFields(f).GetMediaSizeText();
    EXPECT_EQ(size.stringId, 1932u);
    EXPECT_FALSE(size.hasValue);
    // 65535 / 360 = 182.04, shown as 182: only whole inches are kept.
    f.mediaSize = {0xFF, 0xFF};
    EXPECT_EQ(FromFields(f).GetMediaSizeText().value, u"182");
}

TEST(PrinterStatusObject, MediaTypeTableHasNoDuplicatePairs) {
    // Looks up each row's code pair again; a pair repeated with a different name could return only
    // one of the names, so one of its rows would fail.
    for (size_t i = 0; i < std::size(kMediaTypeTable); ++i) {
        EXPECT_EQ(FindMediaTypeName(kMediaTypeTable[i].byCode, kMediaTypeTable[i].bySubCode),
                  kMediaTypeTable[i].dwNameId);
    }
}

TEST(PrinterStatusInkViews, RemainLettersCapacityAndCodes) {
    PrinterFields f;
    f.status = 0x04;
    // The remains cover a plain value, the three marker values and 0; the extra bytes 7, 8 and 9
    // are capacities, and the third ink has none.
    f.inks = {Ink(0x01, 0x00, 50, 7), Ink(0x03, 0x01, kInkRemainRe, 8), Ink(0x04, 0x02, kInkRemainNa),
              Ink(0x05, 0x03, kInkRemainCi, 9), Ink(0x06, 0x04, 0)};
    // Passes an ink count of 9; the ink views accept a buffer of exactly 9 bytes.
    const CPrinterStatus s = FromFields(f, 9);

    uint8_t out[9];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(s.GetInkInfo(kInkInfoRemain, out, 9), 1);
    EXPECT_EQ(out[0], 50);
    // The remain view passes the raw bytes through, so kInkRemainRe, kInkRemainNa and kInkRemainCi
    // read 254, 255 and 253.
    EXPECT_EQ(out[1], 254);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 253);
    EXPECT_EQ(out[4], 0);

    ASSERT_EQ(s.GetInkInfo(kInkInfoRemainLetters, out, 9), 1);
    EXPECT_EQ(out[0], 50);
    // The letters view keeps plain numbers and turns 254, 255 and 253 into 'r', 'n' and 'i'.
    EXPECT_EQ(out[1], 'r');
    EXPECT_EQ(out[2], 'n');
    EXPECT_EQ(out[3], 'i');
    EXPECT_EQ(out[4], 0);

    ASSERT_EQ(s.GetInkInfo(kInkInfoCapacity, out, 9), 1);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 9);

    // Refilling with 0xEE shows which bytes the codes view writes.
    std::memset(out, 0xEE, sizeof out);
    ASSERT_EQ(s.GetInkInfo(kInkInfoCodes, out, 9), 1);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[4], 0x06);
    EXPECT_EQ(out[5], 0xEE);  // only the reported codes are written

    // Mode 5 is beyond the views 0 to 4 and gives 0.
    EXPECT_EQ(s.GetInkInfo(5, out, 9), 0);
}

TEST(PrinterStatusInkViews, ColourBitOfAPosition) {
    PrinterFields f;
    f.status = 0x04;
    f.inks = {Ink(0x0B, 0x00, 50), Ink(0x01, 0x00, 50), Ink(0x0F, 0x0C, 50)};
    const CPrinterStatus s = FromFields(f);
    // The bit is 1 shifted left by the code's key: code 0x0B has key 8, giving 0x100, and code
    // 0x0F has key 12, giving 0x1000.
    EXPECT_EQ(ColourBitOfPosition(s, 0), 0x100u);   // matte black, key 8
    EXPECT_EQ(ColourBitOfPosition(s, 1), 0x1u);     // photo black, key 0
    EXPECT_EQ(ColourBitOfPosition(s, 2), 0x1000u);  // key 12
    EXPECT_EQ(ColourBitOfPosition(s, 3), 0u);       // no code reported there
    EXPECT_EQ(ColourBitOfPosition(s, -1), 0u);
    // Positions below 0 or past the reported codes give 0, and so does an object without a record.
    EXPECT_EQ(ColourBitOfPosition(s, 9), 0u);
    EXPECT_EQ(ColourBitOfPosition(CPrinterStatus(), 0), 0u);

    // Decoding maps unknown codes to known ones; a record from elsewhere may still hold one.
    StatusBuff b;
    // The record is filled by hand so it can hold code 0x02, which decoding never leaves; its
    // position yields 0.
    CStatusInfo::InitStatusBuff(b);
    b.byInkCodeCount = 1;
    b.wInkCode[0] = 0x02;
    StatusClassInfo info;
    info.pStatusBuff = &b;
    EXPECT_EQ(ColourBitOfPosition(CPrinterStatus(info), 0), 0u);
}

TEST(PrinterStatusInkViews, WrongCountWritesNothing) {
    const CPrinterStatus s = FromFields(Ready());
    uint8_t out[10];
    std::memset(out, 0xEE, sizeof out);
    for (int mode = 0; mode <= 4; ++mode) {
        // One byte too few and one too many both give 0 for every mode.
        EXPECT_EQ(s.GetInkInfo(mode, out, 8), 0);
        EXPECT_EQ(s.GetInkInfo(mode, out, 10), 0);
    }
    EXPECT_EQ(s.GetMaintenanceInfo(0, out, 2), 0);
    EXPECT_EQ(s.GetMaintenanceInfo(1, out, 4), 0);
    // Every byte still holds 0xEE, so no rejected call wrote anything.
    for (uint8_t b : out) EXPECT_EQ(b, 0xEE);
}

TEST(PrinterStatusInkViews, ConditionsAndLowWarnings) {
    PrinterFields f;
    f.status = 0x04;
    // Conditions follow the order the inks are reported in, not their colour byte: the seventh
    // report, colour 0x08, lands at position 6. Position 8, with no ink reported, comes out empty.
    f.inks = {Ink(0x01, 0x00, 50), Ink(0x03, 0x01, 10), Ink(0x04, 0x02, 30), Ink(0x05, 0x03, 0),
              Ink(0x06, 0x04, kInkRemainNa), Ink(0x07, 0x05, kInkRemainRe), Ink(0x0A, 0x08, kInkRemainCi),
              Ink(0x0B, 0x00, 40)};
    f.warnings = {0x11, 0x13, 0x32};  // low at 1 and 3 (empty wins there) and, second form, at 2
    const CPrinterStatus s = FromFields(f, 9);
    uint8_t out[9];
    ASSERT_EQ(s.GetInkInfo(kInkInfoCondition, out, 9), 1);
    const uint8_t expected[9] = {kInkNormal, kInkLow, kInkLow, kInkEmpty, kInkNotAvailable,
                                 kInkRefill, kInkCheck, kInkNormal, kInkEmpty};
    for (int p = 0; p < 9; ++p) EXPECT_EQ(out[p], expected[p]) << "position " << p;

    // IsInkLow reads the warnings, so position 3 counts as low although its condition is empty.
    EXPECT_EQ(s.IsInkLow(1), 1);
    EXPECT_EQ(s.IsInkLow(2), 1);
    EXPECT_EQ(s.IsInkLow(3), 1);
    EXPECT_EQ(s.IsInkLow(0), 0);
    EXPECT_EQ(s.IsInkLow(-1), 0);
    // Positions outside 0 to 9 give 0.
    EXPECT_EQ(s.IsInkLow(10), 0);
}

TEST(PrinterStatusInkViews, PositionNineReadsItsWarning) {
    PrinterFields f = Ready();
    // Warning 0x39 is the second form for position 9 and must not reach position 8.
    f.warnings = {0x39};
    EXPECT_EQ(FromFields(f).IsInkLow(9), 1);
    EXPECT_EQ(FromFields(f).IsInkLow(8), 0);
}

TEST(PrinterStatusMaintenance, TankBytes) {
    PrinterFields f = Ready();
    uint8_t out[3];
    std::memset(out, 0, sizeof out);
    // Without a maintenance field each tank byte reads 0xFF.
    ASSERT_EQ(FromFields(f).GetMaintenanceInfo(kMaintInfoBytes, out, 3), 1);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[2], 0xFF);

    // Four bytes are sent, but only the first three, one per tank, are copied.
    f.maintenance = {10, 20, 30, 40};
    ASSERT_EQ(FromFields(f).GetMaintenanceInfo(kMaintInfoBytes, out, 3), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], 30);
}

TEST(PrinterStatusMaintenance, TankStates) {
    struct Case {
        std::optional<uint8_t> error;
        std::vector<uint8_t> warnings;
        uint8_t states[3];
    };
    // An error gives state 2 and a warning state 1. Warnings 0x20, 0x24 and 0x22 mark tanks 0, 1
    // and 2, and errors 0x10, 0x39 and 0x2E mark the same tanks. With one of these errors the
    // warnings add nothing, while the jam error 0x04 leaves warning 0x24 in place.
    const Case cases[] = {
        {std::nullopt, {}, {0, 0, 0}},
        {0x10, {0x20, 0x24}, {2, 0, 0}},
        {0x39, {0x20}, {0, 2, 0}},
        {0x2E, {0x20, 0x22}, {0, 0, 2}},
        {std::nullopt, {0x22, 0x20}, {1, 0, 1}},
        {std::nullopt, {0x24}, {0, 1, 0}},
        {0x04, {0x24}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        PrinterFields f = Ready();
        // The error byte is set together with the error state 0x00, the state in which the
        // classifier reads it.
        if (c.error) f.status = 0x00;
        f.error = c.error;
        f.warnings = c.warnings;
        // Starting at 9 shows that every tank byte is written.
        uint8_t out[3] = {9, 9, 9};
        ASSERT_EQ(FromFields(f).GetMaintenanceInfo(kMaintInfoTankStates, out, 3), 1);
        for (int t = 0; t < 3; ++t) EXPECT_EQ(out[t], c.states[t]) << "tank " << t;
    }
}

TEST(PrinterStatusExtraBytes, CopiesWithinTheRecord) {
    StatusBuff b;
    CStatusInfo::InitStatusBuff(b);
    // The values 1, 2, 3 and on fill the extra area, so each copied byte can be checked by its
    // position.
    for (size_t i = 0; i < kExtraSize; ++i) b.byExtra[i] = static_cast<uint8_t>(i + 1);
    StatusClassInfo info;
    info.pStatusBuff = &b;

    struct Case {
        uint32_t declared;
        size_t length;
        size_t copied;
    };
    // The copy length is the smallest of the declared length, the buffer length and the 20-byte
    // area, and a declared 0 or 0xFFFFFFFF means the whole area. So 5 into a 3-byte buffer copies
    // 3.
    const Case cases[] = {
        {0, 64, 20},            // no length: the whole area
        {0xFFFFFFFF, 64, 20},   // a negative length counts as none
        {5, 64, 5},
        {5, 3, 3},
        {1000, 64, 20},         // a length beyond the record is cut to it
    };
    for (const Case& c : cases) {
        b.dwExtraLen = c.declared;
        const CPrinterStatus s(info);
        uint8_t out[64];
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(s.GetExtraBytes(out, c.length), c.copied);
        for (size_t i = 0; i < c.copied; ++i) EXPECT_EQ(out[i], i + 1);
        // The byte after the copied ones stays 0, so nothing beyond the count is written.
        EXPECT_EQ(out[c.copied], 0);
    }
}

}  // namespace
