// Classification of status records and requests: status numbers from decoded records, the
// status info and dialog type rows, the button rules and the notification items.
#include "status/status_classifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "status/status_info.h"
#include "status_encoder.h"

namespace {

using namespace zev;

// The fields of a record that classification reads; everything else stays as decoding leaves it.
struct Rec {
    // Defaults to state 0x04 and error 0xFF, which the cases treat as no error code, with no
    // warnings, inks or paper state.
    Rec(uint8_t s = 0x04, uint8_t e = 0xFF, std::vector<uint8_t> w = {}, std::vector<uint8_t> r = {},
        std::optional<uint8_t> p = std::nullopt)
        : status(s), error(e), warnings(std::move(w)), remains(std::move(r)), paper(p) {}

    uint8_t status;
    uint8_t error;
    std::vector<uint8_t> warnings;
    std::vector<uint8_t> remains;  // byInkRemain from position 0
    std::optional<uint8_t> paper;  // byPaperRemain[0] with bPaperRemain set
};

// Starts from the record InitStatusBuff gives and sets only the fields the classifier reads,
// taking the counts from the vector sizes.
StatusBuff Build(const Rec& r) {
    StatusBuff b;
    CStatusInfo::InitStatusBuff(b);
    b.byStatus = r.status;
    b.byError = r.error;
    b.byWarningCount = static_cast<uint8_t>(r.warnings.size());
    std::copy(r.warnings.begin(), r.warnings.end(), b.byWarning);
    b.byInkCount = static_cast<uint8_t>(r.remains.size());
    std::copy(r.remains.begin(), r.remains.end(), b.byInkRemain);
    // The paper byte counts only with bPaperRemain set, so an absent paper field leaves the flag
    // clear.
    if (r.paper) {
        b.bPaperRemain = 1;
        b.byPaperRemain[0] = *r.paper;
    }
    return b;
}

struct StatusNoCase {
    const char* what;
    Rec rec;
    int inkColorNum;
    uint16_t expected;
};

// Each case names its rule. For example, count 200 is held at 9, so remain 255 at position 8 gives
// 25. Count -3 is raised to 1, so the 0 at position 1 is ignored and the result is 9.
const StatusNoCase kStatusNoCases[] = {
    // Printer error state (0x00) with its error code.
    {"error state without error code or warning", {0x00, 0xFF, {}, {}}, 4, 21},
    {"error state without error code, with a warning", {0x00, 0xFF, {0x13}, {}}, 4, 9},
    {"error 0x00", {0x00, 0x00}, 4, 14},
    {"error 0x04", {0x00, 0x04}, 4, 6},
    {"error 0x06", {0x00, 0x06}, 4, 5},
    {"error 0x10", {0x00, 0x10}, 4, 88},
    {"error 0x1A", {0x00, 0x1A}, 4, 43},
    {"error 0x28", {0x00, 0x28}, 4, 71},
    {"error 0x3F", {0x00, 0x3F}, 4, 98},
    {"unlisted error", {0x00, 0x08}, 4, 9},
    {"error state wins over an ink-low warning", {0x00, 0x06, {0x13}}, 4, 5},
    // Ink error 0x05 and the ink state of the positions below the model's ink count.
    {"ink at 0 %", {0x00, 0x05, {}, {50, 0, 50, 50}}, 4, 2},
    {"ink at 0 % and one not available: 255 row first", {0x00, 0x05, {}, {0, 50, 255, 50}}, 4, 25},
    {"ink to refill (254)", {0x00, 0x05, {}, {50, 254, 50, 50}}, 4, 76},
    {"ink to refill before ink at 0 %", {0x00, 0x05, {}, {0, 254, 50, 50}}, 4, 76},
    {"ink to check (253)", {0x00, 0x05, {}, {253, 50, 50, 50}}, 4, 77},
    {"no ink condition", {0x00, 0x05, {}, {50, 50, 50, 50}}, 4, 9},
    {"ink at 0 % beyond the ink count", {0x00, 0x05, {}, {50, 50, 50, 50, 0}}, 4, 9},
    {"ink at 0 % within a larger ink count", {0x00, 0x05, {}, {50, 50, 50, 50, 0}}, 5, 2},
    {"ninth position counts (upper half of the mask)", {0x00, 0x05, {}, {50, 50, 50, 50, 50, 50, 50, 50, 0}}, 9, 2},
    {"ninth position to check", {0x00, 0x05, {}, {50, 50, 50, 50, 50, 50, 50, 50, 253}}, 9, 77},
    {"ink count above 9 is held at 9", {0x00, 0x05, {}, {50, 50, 50, 50, 50, 50, 50, 50, 255}}, 200, 25},
    {"tenth position never counts", {0x00, 0x05, {}, {50, 50, 50, 50, 50, 50, 50, 50, 50, 0}}, 10, 9},
    {"ink count 0 is raised to 1", {0x00, 0x05, {}, {0}}, 0, 2},
    {"negative ink count is raised to 1", {0x00, 0x05, {}, {50, 0}}, -3, 9},
    // Other printer states before the warnings.
    {"state 0x05 wins over a warning", {0x05, 0xFF, {0x13}}, 4, 50},
    {"state 0x06", {0x06}, 4, 45},
    {"state 0x0B", {0x0B}, 4, 47},
    {"state 0x0C", {0x0C}, 4, 47},
    // Warnings, chosen by nibble, before the plain states.
    {"idle with ink-low warning", {0x04, 0xFF, {0x13}}, 4, 20},
    {"idle without warning", {0x04}, 4, 1},
    {"warning 0x02 chosen before 0x15", {0x04, 0xFF, {0x15, 0x02}}, 4, 1},
    {"warning 0x21 chosen before 0x15", {0x04, 0xFF, {0x15, 0x21}}, 4, 64},
    {"maintenance warning 0x20", {0x07, 0xFF, {0x20}}, 4, 99},
    {"maintenance warning 0x22", {0x04, 0xFF, {0x22}}, 4, 100},
    {"maintenance warning 0x24", {0x04, 0xFF, {0x24}}, 4, 101},
    {"unlisted warning 0x23", {0x02, 0xFF, {0x23}}, 4, 11},
    {"ink-low warning 0x18", {0x03, 0xFF, {0x18}}, 4, 20},
    {"warning 0x19 is not ink-low", {0x04, 0xFF, {0x19}}, 4, 1},
    // Paper state with warning 0x00.
    {"warning 0x00, paper state 0", {0x04, 0xFF, {0x00}, {}, 0x00}, 4, 82},
    {"warning 0x00, paper state 1", {0x04, 0xFF, {0x00}, {}, 0x01}, 4, 83},
    {"warning 0x00, paper state 2", {0x04, 0xFF, {0x00}, {}, 0x02}, 4, 84},
    {"warning 0x00, paper state 3", {0x04, 0xFF, {0x00}, {}, 0x03}, 4, 1},
    {"warning 0x00 without paper state", {0x04, 0xFF, {0x00}}, 4, 1},
    {"paper state without warning", {0x04, 0xFF, {}, {}, 0x00}, 4, 1},
    // Plain states.
    {"state 0x02", {0x02}, 4, 11},
    {"state 0x03", {0x03}, 4, 11},
    {"state 0x07", {0x07}, 4, 10},
    {"state 0x0F", {0x0F}, 4, 102},
    {"unknown state", {0x01}, 4, 21},
    {"unknown state with error code", {0x08, 0x05}, 4, 21},
};

TEST(StatusClassifierTest, StatusNumberOfRecords) {
    for (const StatusNoCase& c : kStatusNoCases) {
        // The message names the failing case.
        EXPECT_EQ(GetStatusNo(Build(c.rec), c.inkColorNum), c.expected) << c.what;
    }
}

TEST(StatusClassifierTest, WarningCodeIsAlsoNeededForItsRow) {
    // A code left in the array counts only when the record says it holds codes.
    Rec r{0x04, 0xFF, {0x13}};
    StatusBuff b = Build(r);
    // Warning 0x13 stays in the array, yet with a count of 0 the idle record classifies as status
    // 1.
    b.byWarningCount = 0;
    EXPECT_EQ(GetStatusNo(b, 4), 1);
    // In the error state the same record has neither an error code nor a counted warning, and it
    // gives 21.
    b.byStatus = 0x00;
    EXPECT_EQ(GetStatusNo(b, 4), 21);
}

TEST(StatusClassifierTest, ChoosesWarningByNibbleOrder) {
    // The cases rank high nibbles 0, 2, 4, 3, 1, then 5 before 6. Within one nibble the earlier
    // code wins, as 0x15 does over 0x13, and an empty list gives 0x00.
    const std::pair<std::vector<uint8_t>, uint8_t> cases[] = {
        {{}, 0x00},
        {{0x15, 0x02}, 0x02},
        {{0x15, 0x13}, 0x15},
        {{0x31, 0x15}, 0x31},
        {{0x31, 0x42}, 0x42},
        {{0x45, 0x24, 0x31}, 0x24},
        {{0x13, 0x22, 0x00}, 0x00},
        {{0x55, 0x66}, 0x55},
        {{0x55, 0x15}, 0x15},
    };
    for (const auto& [codes, expected] : cases) {
        // Each code list goes into an idle record with no error code.
        EXPECT_EQ(ChooseWarning(Build(Rec{0x04, 0xFF, codes})), expected) << testing::PrintToString(codes);
    }
}

TEST(StatusClassifierTest, WarningCountBeyondTheArrayIsHeldToIt) {
    // A corrupt count must not let the reserved bytes after the array take part.
    StatusBuff b = Build(Rec{0x04, 0xFF, std::vector<uint8_t>(kMaxWarnings, 0x55)});
    // A count of 0xFF would reach into byReserved2, where 0x02 would outrank 0x55 and 0x10 would
    // set a mask bit; the three results show that the count is held at kMaxWarnings.
    b.byWarningCount = 0xFF;
    b.byReserved2[0] = 0x02;
    b.byReserved2[1] = 0x10;
    EXPECT_EQ(ChooseWarning(b), 0x55);
    EXPECT_EQ(ComputeWarningMask(b), 0u);
    EXPECT_EQ(GetStatusNo(b, 4), 1);
}

TEST(StatusClassifierTest, InkStateMask) {
    struct Case {
        std::vector<uint8_t> remains;
        int inkColorNum;
        uint64_t expected;
    };
    // Each position takes four bits: 0 sets 0x1, 254 sets 0x2, 255 sets 0x4 and 253 sets 0x8. So
    // {0, 254, 255, 253} gives 0x1 + 0x20 + 0x400 + 0x8000 = 0x8421, and position 8 lands at bits
    // 32 to 35.
    const Case cases[] = {
        {{0, 254, 255, 253}, 4, 0x8421},
        {{100, 1, 252, 50}, 4, 0},
        {{0, 0, 0, 0, 0}, 4, 0x1111},
        {{0, 0, 0, 0, 0, 0, 0, 0, 253, 0}, 9, 0x811111111ULL},
        {{0, 0, 0, 0, 0, 0, 0, 0, 253, 0}, 10, 0x811111111ULL},
        {{0, 0, 0, 0, 0, 0, 0, 0, 255, 0}, 99, 0x411111111ULL},
        {{254, 0}, 0, 0x2},
        {{254, 0}, -1, 0x2},
    };
    for (const Case& c : cases) {
        // Each record sits in the error state with ink error 0x05.
        EXPECT_EQ(ComputeInkStateMask(Build(Rec{0x00, 0x05, {}, c.remains}), c.inkColorNum), c.expected)
            << testing::PrintToString(c.remains) << " ink count " << c.inkColorNum;
    }
}

TEST(StatusClassifierTest, WarningMask) {
    // Warning 0x1N sets bit 4N for positions 0 to 8, so 0x10, 0x14 and 0x18 give bits 0, 16 and
    // 32. Codes 0x19, 0x0F and 0x20 set nothing, and the repeated 0x14 changes nothing.
    EXPECT_EQ(ComputeWarningMask(Build(Rec{0x04, 0xFF, {0x10, 0x0F, 0x14, 0x19, 0x18, 0x20, 0x14}})),
              0x100010001ULL);
    EXPECT_EQ(ComputeWarningMask(Build(Rec{0x04, 0xFF, {0x00, 0x02, 0x21}})), 0u);
}

TEST(StatusClassifierTest, InkCountIsClampedToNinePositions) {
    // Counts are held to the range 1 to 9, including at the extremes of int.
    EXPECT_EQ(ClampInkColorNum(4), 4);
    EXPECT_EQ(ClampInkColorNum(9), 9);
    EXPECT_EQ(ClampInkColorNum(10), 9);
    EXPECT_EQ(ClampInkColorNum(INT_MAX), 9);
    EXPECT_EQ(ClampInkColorNum(0), 1);
    EXPECT_EQ(ClampInkColorNum(INT_MIN), 1);
}

TEST(StatusClassifierTest, ReplyKindOfChannels) {
    // Kind 1 for 0x00000004, 0x10000005, 0x10010003 and 0x10000003, kind 2 for 0x02000001, and 0
    // for every other value tried.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0x00000004, 1}, {0x10000005, 1}, {0x10010003, 1}, {0x10000003, 1}, {0x02000001, 2},
        {0x00000000, 0}, {0x10000004, 0}, {0x02000002, 0}, {0x00000005, 0}, {0xFFFFFFFF, 0},
    };
    for (const auto& [channel, kind] : cases) {
        EXPECT_EQ(ReplyKindOfChannel(channel), kind) << std::hex << channel;
    }
}

TEST(StatusClassifierTest, EveryInfoRowIsFoundByItsKindAndNumber) {
    // Rows 42 and 50 repeat the numbers of rows 41 and 49; the first row answers for both.
    for (size_t i = 0; i < std::size(kStatusInfoTable); ++i) {
        const StatusInfoRow& row = kStatusInfoTable[i];
        // Each row is expected to find itself, except the two repeats.
        const int32_t expected = i == 42 ? 41 : i == 50 ? 49 : static_cast<int32_t>(i);
        EXPECT_EQ(SearchStatusInfo(row.nKind, row.nStatus), expected) << "row " << i;
    }
}

TEST(StatusClassifierTest, SearchStatusInfoMisses) {
    // The misses cover numbers with no row of the given kind, status 0, kind 3 and a negative
    // kind.
    EXPECT_EQ(SearchStatusInfo(1, 1000), -1);
    EXPECT_EQ(SearchStatusInfo(0, 21), -1);
    EXPECT_EQ(SearchStatusInfo(2, 21), -1);
    EXPECT_EQ(SearchStatusInfo(1, 0), -1);
    EXPECT_EQ(SearchStatusInfo(3, -1), -1);
    EXPECT_EQ(SearchStatusInfo(-1, 14), -1);
}

TEST(StatusClassifierTest, TablesAgreeWithEachOther) {
    // Every number the status code table gives has a row for decoded replies, every info row a
    // dialog type row; the tenth column is 0 and the end row comes last.
    for (const StatusCodeRow& row : kStatusCodeTable) {
        EXPECT_GE(SearchStatusInfo(kReplyKindDecoded, row.wStatusNo), 0) << row.wStatusNo;
    }
    for (size_t i = 0; i < std::size(kStatusInfoTable); ++i) {
        const StatusInfoRow& row = kStatusInfoTable[i];
        EXPECT_NE(FindDialogType(row.nDialogType), nullptr) << "row " << i;
        EXPECT_EQ(row.nReserved, 0) << "row " << i;
        EXPECT_TRUE(row.nKind >= 0 && row.nKind <= 2) << "row " << i;
    }
    // The default row of kind 0 is the last row of the table.
    EXPECT_EQ(SearchStatusInfo(kReplyKindNone, kDefaultStatusRow), static_cast<int32_t>(std::size(kStatusInfoTable) - 1));
    // The last status code row matches every record, so 0 never comes back.
    const StatusCodeRow& last = kStatusCodeTable[std::size(kStatusCodeTable) - 1];
    EXPECT_TRUE(last.nStatus == kAny && last.nError == kAny && last.nWarning == kAny && last.nPaper == kAny &&
                last.qwInkMask == 0);
}

TEST(StatusClassifierTest, DialogTypeRows) {
    std::set<int32_t> keys;
    // Scans keys -1 to 20; each row found must carry its own key, and keys 0 and 14 have no row.
    for (int32_t key = -1; key <= 20; ++key) {
        const DialogTypeRow* row = FindDialogType(key);
        if (row != nullptr) {
            EXPECT_EQ(row->nType, key);
            keys.insert(key);
        }
    }
    EXPECT_EQ(keys, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18}));

    const DialogTypeRow* first = FindDialogType(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ((std::vector<int32_t>{first->nValue1, first->nValue2, first->nValue3, first->nValue4, first->nValue5}),
              (std::vector<int32_t>{511, 1, 759, 0, 0}));
    const DialogTypeRow* last = FindDialogType(18);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((std::vector<int32_t>{last->nValue1, last->nValue2, last->nValue3, last->nValue4, last->nValue5}),
              (std::vector<int32_t>{512, 3, 758, 826, 1}));
}

TEST(StatusClassifierTest, MaintenanceStatuses) {
    std::set<int32_t> found;
    // Scans -1 to 1001 so that numbers outside the tables are checked to give false as well.
    for (int32_t n = -1; n <= 1001; ++n) {
        if (IsMaintenanceStatus(n)) found.insert(n);
    }
    EXPECT_EQ(found, (std::set<int32_t>{64, 88, 89, 90, 91, 92, 93, 95, 99, 100, 101}));
}

TEST(StatusClassifierTest, ButtonRules) {
    struct Case {
        const char* what;
        int32_t button1, button2;
        ButtonRuleInput input;
        int32_t expected1, expected2;
    };
    // The input holds the status number, channel, remote flag, keepButtons and whether a job is
    // queued. On the local channel or no channel, outside remote mode, the row is kept; otherwise
    // button 1 becomes 1601 and button 2 becomes 0. keepButtons keeps button 1 only, and 1605
    // still becomes 1601. A lone 1600 stays, statuses 85 to 87 stay, and status 72 loses 1614 only
    // without a queued job.
    const Case cases[] = {
        {"local channel keeps", 1606, 0, {5, 0x10000005, false, 0, true}, 1606, 0},
        {"no channel keeps", 1606, 0, {5, 0, false, 0, true}, 1606, 0},
        {"other channel: stop", 1606, 0, {5, 0x10000003, false, 0, true}, 1601, 0},
        {"remote mode: stop", 1606, 0, {5, 0x10000005, true, 0, true}, 1601, 0},
        {"remote mode without channel: stop", 1612, 0, {2, 0, true, 0, true}, 1601, 0},
        {"keep buttons", 1606, 0, {5, 0x10000003, false, 1, true}, 1606, 0},
        {"keep buttons still loses the second", 1606, 1616, {5, 0x10000003, false, 1, true}, 1606, 0},
        {"discharge paper becomes stop despite keep", 1605, 1608, {3, 0x10000003, false, 1, true}, 1601, 0},
        {"plain close row stays", 1600, 0, {1, 0x10000003, true, 0, true}, 1600, 0},
        {"close with a second button changes", 1600, 1608, {1, 0x10000003, false, 0, true}, 1601, 0},
        {"status 85 stays", 1601, 1616, {85, 0x10000003, true, 0, true}, 1601, 1616},
        {"status 86 stays", 1606, 1616, {86, 0x00000004, false, 0, true}, 1606, 1616},
        {"status 87 stays", 1606, 1616, {87, 0x00000004, false, 0, true}, 1606, 1616},
        {"status 84 changes", 1606, 1616, {84, 0x00000004, false, 0, true}, 1601, 0},
        {"offline cancel without job", 1600, 1614, {72, 0x10000005, false, 0, false}, 1600, 0},
        {"offline cancel with job", 1600, 1614, {72, 0x10000005, false, 0, true}, 1600, 1614},
        {"offline cancel is not touched by the channel rule", 1600, 1614, {72, 0x10000003, true, 0, true}, 1600, 1614},
    };
    for (const Case& c : cases) {
        // Starts from row 0 and replaces only the button pair, which is what each case checks.
        StatusInfoRow row = kStatusInfoTable[0];
        row.nButton1 = c.button1;
        row.nButton2 = c.button2;
        ApplyButtonRules(row, c.input);
        EXPECT_EQ(row.nButton1, c.expected1) << c.what;
        EXPECT_EQ(row.nButton2, c.expected2) << c.what;
    }
}

// --- Whole requests -------------------------------------------------------------------------

std::vector<uint8_t> BinaryReply(uint8_t status, std::optional<uint8_t> error, std::vector<uint8_t> warnings = {},
                                 std::vector<uint8_t> remains = {}) {
    PrinterFields f;
    f.status = status;
    f.error = error;
    f.warnings = std::move(warnings);
    for (size_t i = 0; i < remains.size(); ++i) {
        // Inks take the known codes and colours in table order, one per remain value.
        f.inks.push_back({kKnownInkCodes[i], kKnownInkColours[i], remains[i], std::nullopt});
    }
    return EncodeBinaryStatus(f);
}

struct RequestCase {
    const char* what;
    uint32_t channel;
    std::vector<uint8_t> reply;  // empty: none
    int32_t forced;
    bool remote;
    int32_t keepButtons;
    int32_t expectedNumber;
    int32_t expectedRow;
    int32_t expectedButton1;
    int32_t expectedButton2;
    bool expectedReply;
};

// A number of -1 marks a request whose forced number or reply has no row of the channel's kind.
// The row then falls back to 68 for kind 1, 70 for kind 2 and 72 for kind 0.
const RequestCase kRequestCases[] = {
    {"ink out on the local channel", 0x10000005, BinaryReply(0x00, 0x05, {}, {60, 0, 60, 60}), 0, false, 0, 2, 5, 1612, 0, true},
    {"ink out on another channel", 0x00000004, BinaryReply(0x00, 0x05, {}, {60, 0, 60, 60}), 0, false, 0, 2, 5, 1601, 0, true},
    {"paper out on the local channel", 0x10000005, BinaryReply(0x00, 0x06), 0, false, 0, 5, 10, 1606, 0, true},
    {"paper out on channel 0x10000003", 0x10000003, BinaryReply(0x00, 0x06), 0, false, 0, 5, 10, 1601, 0, true},
    {"paper out, buttons kept", 0x10000003, BinaryReply(0x00, 0x06), 0, false, 1, 5, 10, 1606, 0, true},
    {"paper out, remote mode", 0x10000005, BinaryReply(0x00, 0x06), 0, true, 0, 5, 10, 1601, 0, true},
    {"idle stays with close", 0x10010003, BinaryReply(0x04, std::nullopt), 0, true, 0, 1, 43, 1600, 0, true},
    {"ink low", 0x10000005, BinaryReply(0x04, std::nullopt, {0x13}), 0, false, 0, 20, 57, 1601, 0, true},
    {"printing state 0x03 takes the first of two rows", 0x10000005, BinaryReply(0x03, std::nullopt), 0, false, 0, 11, 41, 1600, 0, true},
    {"forced number replaces a decoded one", 0x10000003, BinaryReply(0x04, std::nullopt), 85, false, 0, 85, 52, 1601, 1616, true},
    {"forced number without a kind-1 row", 0x10000005, BinaryReply(0x04, std::nullopt), 1000, false, 0, -1, 68, 1601, 0, true},
    {"kind 2 reply is not decoded", 0x02000001, {'x', 'y'}, 0, false, 0, -1, 70, 1601, 0, false},
    {"kind 2 with forced 22", 0x02000001, {}, 22, false, 0, 22, 69, 1601, 0, false},
    {"kind 2 with a number it has no row for", 0x02000001, {}, 21, false, 0, -1, 70, 1601, 0, false},
    {"forced 1000 without channel", 0, {}, 1000, false, 0, 1000, 71, 1600, 0, false},
    {"nothing without channel", 0, {}, 0, false, 0, -1, 72, 1600, 0, false},
    {"reply on an unknown channel is not decoded", 0x12345678, BinaryReply(0x04, std::nullopt), 0, false, 0, -1, 72, 1600, 0, false},
    {"kind 1 without reply", 0x10000005, {}, 0, false, 0, -1, 68, 1601, 0, false},
    {"forced communication error", 0x10000005, {}, 21, false, 0, 21, 65, 1601, 0, false},
};

TEST(StatusClassifierTest, ClassifiesRequests) {
    for (const RequestCase& c : kRequestCases) {
        ClassifyRequest req;
        req.channel = c.channel;
        // An empty vector passes a null reply pointer.
        req.reply = c.reply.empty() ? nullptr : c.reply.data();
        req.length = c.reply.size();
        req.forcedNumber = c.forced;
        req.remote = c.remote;
        req.keepButtons = c.keepButtons;
        StatusClassification out;
        // Every request here must classify; only undecodable kind-1 replies fail.
        ASSERT_TRUE(ClassifyReply(req, out)) << c.what;
        EXPECT_EQ(out.statusNumber, c.expectedNumber) << c.what;
        EXPECT_EQ(out.rowIndex, c.expectedRow) << c.what;
        EXPECT_EQ(out.info.nButton1, c.expectedButton1) << c.what;
        EXPECT_EQ(out.info.nButton2, c.expectedButton2) << c.what;
        // hasReply is true only where a reply was decoded; kind-2 replies and unknown channels
        // carry none.
        EXPECT_EQ(out.hasReply, c.expectedReply) << c.what;
        EXPECT_EQ(out.StatusBuffOrNull() != nullptr, c.expectedReply) << c.what;
        // keepButtons passes through unchanged.
        EXPECT_EQ(out.keepButtons, c.keepButtons) << c.what;
        // Apart from the buttons the copy is the row.
        StatusInfoRow row = kStatusInfoTable[c.expectedRow];
        row.nButton1 = out.info.nButton1;
        row.nButton2 = out.info.nButton2;
        // Apart from the buttons, the classification's row must equal the table row byte for byte.
        EXPECT_EQ(std::memcmp(&row, &out.info, sizeof row), 0) << c.what;
        // The dialog type is the row FindDialogType gives for the row's key, and no request leaves
        // it null.
        EXPECT_EQ(out.dialogType, FindDialogType(row.nDialogType)) << c.what;
        EXPECT_NE(out.dialogType, nullptr) << c.what;
    }
}

TEST(StatusClassifierTest, DecodedReplyCarriesItsMasks) {
    // Positions 1 and 2 hold 0 and kInkRemainNa; the 0 at position 4 lies past the ink count of 4.
    const std::vector<uint8_t> reply = BinaryReply(0x00, 0x05, {0x11, 0x13, 0x21}, {60, 0, kInkRemainNa, 60, 0});
    ClassifyRequest req;
    req.channel = 0x10000005;
    req.reply = reply.data();
    req.length = reply.size();
    req.inkColorNum = 4;
    StatusClassification out;
    ASSERT_TRUE(ClassifyReply(req, out));
    // Status 25: with error 0x05 the not-available row is chosen before ink at 0 %.
    EXPECT_EQ(out.statusNumber, 25);
    EXPECT_EQ(out.buff.byStatus, 0x00);
    EXPECT_EQ(out.buff.byError, 0x05);
    EXPECT_EQ(out.buff.qwInkStateMask, 0x410u);  // position 4 is beyond the ink count
    // Warnings 0x11 and 0x13 set bits 4 and 12, and 0x21 sets none.
    EXPECT_EQ(out.buff.qwWarningMask, 0x1010u);
}

TEST(StatusClassifierTest, AsciiReplyIsClassifiedToo) {
    PrinterFields f;
    f.status = 0x04;
    f.warnings = {0x13};
    const std::vector<uint8_t> reply = EncodeAsciiStatus(f);
    ClassifyRequest req;
    // Channel 0x00000004 is kind 1, so the text form is decoded as well.
    req.channel = 0x00000004;
    req.reply = reply.data();
    req.length = reply.size();
    StatusClassification out;
    ASSERT_TRUE(ClassifyReply(req, out));
    // Warning 0x13 gives ink-low status 20 and mask bit 12, as it does in a binary reply.
    EXPECT_EQ(out.statusNumber, 20);
    EXPECT_EQ(out.buff.qwWarningMask, 0x1000u);
}

TEST(StatusClassifierTest, UndecodableKind1ReplyGivesNothing) {
    const std::vector<std::vector<uint8_t>> replies = {
        {'@', 'B', 'D', 'C'},
        {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0, 0},
        {'h', 'e', 'l', 'l', 'o', '\r', '\n', 0, 0, 0, 0, 0},
    };
    for (const auto& reply : replies) {
        ClassifyRequest req;
        req.channel = 0x10000005;
        req.reply = reply.data();
        req.length = reply.size();
        req.forcedNumber = 21;  // a forced number does not rescue a broken reply
        StatusClassification out;
        EXPECT_FALSE(ClassifyReply(req, out)) << testing::PrintToString(reply);
    }
}

TEST(StatusClassifierTest, OfflineCancelAsksForQueuedJobsOnlyForItsRow) {
    struct Case {
        int32_t forced;
        std::optional<bool> hasJob;  // nullopt: no query given
        int expectedCalls;
        int32_t expectedButton2;
    };
    // Only status 72 asks the query, and its answer decides whether 1614 stays. Without a query
    // the button stays, and other statuses never call it.
    const Case cases[] = {
        {72, false, 1, 0},
        {72, true, 1, 1614},
        {72, std::nullopt, 0, 1614},
        {85, false, 0, 1616},
        {5, false, 0, 0},
    };
    for (const Case& c : cases) {
        int calls = 0;
        ClassifyRequest req;
        req.channel = 0x10000003;
        req.forcedNumber = c.forced;
        req.remote = true;
        if (c.hasJob) {
            // Counts the calls so the test can see whether the query ran.
            req.hasQueuedJob = [&calls, has = *c.hasJob] {
                ++calls;
                return has;
            };
        }
        StatusClassification out;
        ASSERT_TRUE(ClassifyReply(req, out)) << c.forced;
        EXPECT_EQ(calls, c.expectedCalls) << c.forced;
        EXPECT_EQ(out.info.nButton2, c.expectedButton2) << c.forced;
    }
}

TEST(StatusClassifierTest, EnumeratesOfferedNotifyItems) {
    struct Item {
        uint32_t name, category;
        bool operator==(const Item&) const = default;
    };
    // Walks the items as a caller would. Each success fills the item and advances the index by
    // one; the end returns nonzero and resets the index to 0. The guard stops a walk that never
    // ends.
    auto enumerate = [](int32_t offered) {
        std::vector<Item> items;
        int32_t index = 0;
        for (int guard = 0; guard < 20; ++guard) {
            // Prefilled with 7 so that an unset item would show.
            Item item{7, 7};
            if (EnumNotifyItemAt(offered, index, item.name, item.category) != 0) {
                EXPECT_EQ(index, 0);
                return items;
            }
            EXPECT_EQ(index, static_cast<int32_t>(items.size()) + 1);
            items.push_back(item);
        }
        ADD_FAILURE() << "enumeration does not end";
        return items;
    };
    // The offered count caps the list: 3 gives the first three items, 7 all seven, and 0 or less
    // gives none.
    EXPECT_EQ(enumerate(3), (std::vector<Item>{{1001, 12}, {1002, 11}, {1003, 9}}));
    EXPECT_EQ(enumerate(0), std::vector<Item>{});
    EXPECT_EQ(enumerate(-4), std::vector<Item>{});
    EXPECT_EQ(enumerate(7), (std::vector<Item>{{1001, 12}, {1002, 11}, {1003, 9}, {1004, 501}, {1005, 13},
                                               {1006, 0}, {1007, 0}}));

    uint32_t name = 0, category = 0;
    int32_t index = -1;
    // An index below 0, or one equal to the offered count, ends the walk at once and resets the
    // index to 0.
    EXPECT_EQ(EnumNotifyItemAt(5, index, name, category), 1);
    EXPECT_EQ(index, 0);
    index = 5;
    EXPECT_EQ(EnumNotifyItemAt(5, index, name, category), 1);
    EXPECT_EQ(index, 0);
}

TEST(StatusClassifierTest, ParsesOfferedItemCount) {
    // Leading spaces and a plus sign are skipped, and digits are read up to the first other
    // character. No digits or a minus sign give 0, and a value beyond int32 is held at INT32_MAX.
    const std::pair<std::u16string, int32_t> cases[] = {
        {u"3", 3},  {u"5", 5},   {u"12", 12},      {u"", 0},   {u"abc", 0},
        {u"4x", 4}, {u" 2", 2},  {u"+6", 6},       {u"-2", 0}, {u"99999999999", INT32_MAX},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseNotifyItemCount(text), expected) << std::string(text.begin(), text.end());
    }
}

}  // namespace
