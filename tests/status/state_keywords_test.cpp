// Standard names of statuses and markers: every status number of the status tables has a state
// and a registered printer-state-reasons keyword with its suffix; levels and colours of markers.
#include "status/state_keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "status/ink_tables.h"
#include "status/status_tables.h"

namespace {

using namespace zev;

// printer-state-reasons keywords of the protocol's registry that the table may use.
const std::set<std::string> kRegistered = {
    "none", "other", "media-needed", "media-jam", "media-low", "media-empty", "cover-open", "input-tray-missing",
    "output-tray-missing", "marker-supply-low", "marker-supply-empty", "marker-supply-missing",
    "marker-waste-almost-full", "marker-waste-full", "spool-area-full", "offline", "timed-out",
    "connecting-to-device"};

// The keyword without its -report, -warning or -error suffix; empty when a suffix is missing
// where one is required.
std::string BaseKeyword(const std::string& reason) {
    if (reason == "none") return reason;
    for (const char* suffix : {"-report", "-warning", "-error"}) {
        const std::string s(suffix);
        if (reason.size() > s.size() && reason.compare(reason.size() - s.size(), s.size(), s) == 0) {
            return reason.substr(0, reason.size() - s.size());
        }
    }
    return {};
}

std::set<int32_t> EveryStatusNumber() {
    std::set<int32_t> numbers = {1000, 16, 21, 22, 72};  // the start status and the forced numbers
    for (const StatusInfoRow& row : kStatusInfoTable) {
        if (row.nStatus >= 0) numbers.insert(row.nStatus);
    }
    for (const StatusCodeRow& row : kStatusCodeTable) numbers.insert(row.wStatusNo);
    return numbers;
}

TEST(StateKeywords, EveryStatusNumberHasARegisteredKeyword) {
    for (int32_t n : EveryStatusNumber()) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(HasStateKeywords(n));
        const StateKeywordRow& row = FindStateKeywords(n);
        EXPECT_EQ(row.wStatusNo, n);
        EXPECT_EQ(kRegistered.count(BaseKeyword(row.pszReason)), 1u) << row.pszReason;
        EXPECT_GE(row.byPrinterState, kPrinterStateIdle);
        EXPECT_LE(row.byPrinterState, kPrinterStateStopped);
        // A printer that reports an error keyword does not print.
        if (std::string(row.pszReason).ends_with("-error")) {
            EXPECT_EQ(row.byPrinterState, kPrinterStateStopped);
        }
    }
}

TEST(StateKeywords, ChosenRowsAndUnknownNumbers) {
    struct Case {
        int32_t statusNo;
        const char* reason;
        const char* state;
    };
    const Case cases[] = {
        {1, "none", "idle"},
        {11, "none", "processing"},
        {5, "media-empty-error", "stopped"},
        {6, "media-jam-error", "stopped"},
        {34, "cover-open-error", "stopped"},
        {20, "marker-supply-low-report", "idle"},
        {2, "marker-supply-empty-error", "stopped"},
        {99, "marker-waste-almost-full-warning", "idle"},
        {72, "offline-report", "stopped"},
        {1000, "connecting-to-device-report", "idle"},
        {0, "other-report", "idle"},     // no status number of its own
        {4242, "other-report", "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusNo);
        const StateKeywordRow& row = FindStateKeywords(c.statusNo);
        EXPECT_STREQ(row.pszReason, c.reason);
        EXPECT_STREQ(PrinterStateName(row.byPrinterState), c.state);
    }
    EXPECT_FALSE(HasStateKeywords(4242));
}

TEST(StateKeywords, MarkerLevelsAndColours) {
    struct Level {
        uint8_t remain;
        int32_t level;
    };
    for (const Level& c : {Level{0, 0}, Level{55, 55}, Level{100, 100}, Level{101, -2}, Level{253, -2},
                           Level{254, 0}, Level{255, -2}}) {
        EXPECT_EQ(MarkerLevel(c.remain), c.level) << int(c.remain);
    }
    EXPECT_EQ(WasteMarkerLevel(40), 40);
    EXPECT_EQ(WasteMarkerLevel('i'), -2);  // tank absent
    EXPECT_STREQ(MarkerColour(0x01), "#000000");  // photo black
    EXPECT_STREQ(MarkerColour(0x03), "#00FFFF");  // cyan
    EXPECT_STREQ(MarkerColour(0x04), "#FF00FF");  // magenta
    EXPECT_STREQ(MarkerColour(0x05), "#FFFF00");  // yellow
    EXPECT_STREQ(MarkerColour(0x42), "none");
    // Every ink of the nine-ink table has a colour.
    for (const InkTableRow& row : kNineInkTable) {
        if (row.nPosition < 0) break;
        EXPECT_EQ(MarkerColour(row.byInkCode)[0], '#') << int(row.byInkCode);
    }
}

}  // namespace
