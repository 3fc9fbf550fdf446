// The ink monitor rules without Win32: which notices a status calls for, the per-ink gate, the
// colour letters and the slot in names.
#include "inkorder/ink_monitor_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zev {
namespace {

StatusBuff Status(std::vector<uint8_t> levels, uint8_t error, std::vector<uint8_t> warnings) {
    StatusBuff s;
    std::memset(&s, 0, sizeof s);
    s.byError = error;
    s.byInkCount = static_cast<uint8_t>(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) s.byInkRemain[i] = levels[i];
    s.byWarningCount = static_cast<uint8_t>(warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) s.byWarning[i] = warnings[i];
    return s;
}

TEST(InkMonitorRules, NoticesOfAStatus) {
    using N = std::vector<InkNotice>;
    // Ink end: an end notice for every empty ink.
    EXPECT_EQ(InkMonitorNotices(Status({0, 20, 0, 50}, kInkEndError, {}), 4),
              (N{{kInkEndNotice, 0}, {kInkEndNotice, 2}}));
    // Empty inks without the ink-end error give nothing.
    EXPECT_TRUE(InkMonitorNotices(Status({0, 20, 0, 50}, 0, {}), 4).empty());
    // Low warnings of slots beyond the ink count are passed over; other codes too.
    EXPECT_EQ(InkMonitorNotices(Status({30, 5, 30, 30}, 0, {0x11, 0x1C, 0x04}), 4), (N{{kInkLowNotice, 1}}));
    // Both kinds: end notices first.
    EXPECT_EQ(InkMonitorNotices(Status({0, 5, 30, 30}, kInkEndError, {0x11}), 4),
              (N{{kInkEndNotice, 0}, {kInkLowNotice, 1}}));
}

TEST(InkMonitorRules, CountsFromOutsideStayInsideTheRecord) {
    StatusBuff s = Status({}, kInkEndError, {});
    s.byWarningCount = 200;
    for (uint8_t& w : s.byWarning) w = 0x12;
    // An ink count above the record's ten inks and a warning count above its thirty warnings.
    const std::vector<InkNotice> notices = InkMonitorNotices(s, 40);
    EXPECT_EQ(notices.size(), kMaxInks + kMaxWarnings);
}

TEST(InkMonitorRules, TheGateOfANoticeKind) {
    struct Case {
        std::u16string_view kind;
        uint32_t isPopup, popup;
        bool allowed;
    };
    const Case cases[] = {
        {u"L", 0, 0, true},  {u"L", 0, 1, false}, {u"L", 0, 2, false},
        {u"E", 0, 0, true},  {u"E", 0, 1, true},  {u"E", 0, 2, false}, {u"E", 0, 7, false},
        {u"L", 1, 0, false}, {u"E", 1, 0, false}, {u"", 1, 0, false},  // IsPopup blocks every kind
        {u"", 0, 2, true},   {u"X", 0, 2, true},  {u"l", 0, 1, true},  // exact, case-sensitive kinds
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopupAllowed(c.kind, c.isPopup, c.popup), c.allowed)
            << std::string(c.kind.begin(), c.kind.end()) << " " << c.isPopup << " " << c.popup;
    }
    EXPECT_EQ(PopupAfterNotice(u"L"), kPopupLow);
    EXPECT_EQ(PopupAfterNotice(u"E"), kPopupEnd);
}

TEST(InkMonitorRules, ColourLettersAndSlotNames) {
    EXPECT_EQ(InkColourLetters(1), u"BK");
    EXPECT_EQ(InkColourLetters(3), u"C");
    EXPECT_EQ(InkColourLetters(4), u"M");
    EXPECT_EQ(InkColourLetters(5), u"Y");
    EXPECT_EQ(InkColourLetters(6), u"LC");
    EXPECT_EQ(InkColourLetters(7), u"LM");
    EXPECT_EQ(InkColourLetters(2), u"");
    EXPECT_EQ(InkColourLetters(0x105), u"");

    EXPECT_EQ(InkSlotText(3), u"03");
    EXPECT_EQ(InkSlotText(42), u"42");
    EXPECT_EQ(InkSlotText(100), u"100");
    EXPECT_EQ(InkSlotText(1000), u"");
    EXPECT_EQ(PopupInkKeyName(2), u"PopupInk02");
    EXPECT_EQ(PopupInkKeyName(100), u"PopupInk100");
    EXPECT_EQ(InkMonitorMarkName(u"\\\\server\\printer", 2), u"\\\\server\\printer02");
    EXPECT_EQ(InkMonitorMarkName(u"P", 1000), u"");
}

}  // namespace
}  // namespace zev
