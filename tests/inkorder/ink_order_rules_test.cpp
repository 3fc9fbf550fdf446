// The ink order rules without Win32: borders, notice levels and types, the replacement reset and
// the decision on one status.
#include "inkorder/ink_order_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zev {
namespace {

InkBorders Borders(std::u16string_view line) {
    InkBorders b;
    ApplyBorderLine(line, b);
    return b;
}

TEST(InkOrderRules, BorderLineIsReadAsFourDecimalNumbers) {
    struct Case {
        std::u16string_view text;
        std::array<uint32_t, 4> expected;
    };
    const Case cases[] = {
        {u"", {20, 10, 5, 0}},                 // empty: the defaults stay
        {u"30,15,8,2", {30, 15, 8, 2}},
        {u"30,15", {30, 15, 0, 0}},            // missing parts read as 0
        {u"40, 25,x,3,99", {40, 25, 0, 3}},    // an unreadable part is 0; a fifth is ignored
        {u"7", {7, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Borders(c.text).line, c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(InkOrderRules, NoticeBorderAndResetLevelFollowTheBorders) {
    const InkBorders defaults;
    struct Case {
        uint32_t level, notice, reset;
    };
    const Case cases[] = {
        {0, 0, 0},   {1, 5, 0},   {4, 5, 0},   {5, 10, 5},  {9, 10, 5},
        {10, 20, 10}, {19, 20, 10}, {20, 0, 20}, {55, 0, 20}, {255, 0, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeBorder(defaults, c.level), c.notice) << c.level;
        EXPECT_EQ(ResetOrderLevel(defaults, c.level), c.reset) << c.level;
    }
    const InkBorders custom = Borders(u"30,15,8,2");
    EXPECT_EQ(NoticeBorder(custom, 2), 2u);   // the fourth border equals the level
    EXPECT_EQ(NoticeBorder(custom, 1), 8u);
    EXPECT_EQ(ResetOrderLevel(custom, 29), 15u);
}

TEST(InkOrderRules, NoticeTypeNamesTheBorderAndAnEmptyInkAlwaysRunsOut) {
    const InkBorders defaults;
    EXPECT_EQ(NoticeType(defaults, 20, 19), u"AUTO20");
    EXPECT_EQ(NoticeType(defaults, 10, 7), u"AUTO10");
    EXPECT_EQ(NoticeType(defaults, 5, 3), u"AUTO05");
    EXPECT_EQ(NoticeType(defaults, 0, 0), u"AUTO00");
    const InkBorders custom = Borders(u"30,15,8,2");
    EXPECT_EQ(NoticeType(custom, 2, 2), u"AUTO00");
    EXPECT_EQ(NoticeType(custom, 8, 1), u"AUTO05");
    // An empty ink with a fourth border other than 0: still the run-out notice.
    EXPECT_EQ(NoticeType(custom, 0, 0), u"AUTO00");
    // A level no border names gives no type.
    EXPECT_EQ(NoticeType(custom, 12, 11), u"");
    // Equal borders: the last match wins.
    EXPECT_EQ(NoticeType(Borders(u"10,10,5,0"), 10, 9), u"AUTO10");
}

TEST(InkOrderRules, DecisionOnOneStatus) {
    struct Case {
        const char* name;
        std::u16string_view borders;
        std::vector<uint8_t> levels;
        uint32_t orderLevel;
        bool due;
        uint32_t noticeLevel;
        std::u16string_view type;
    };
    const Case cases[] = {
        {"below the order level", u"", {40, 19, 60, 80}, 20, true, 20, u"AUTO20"},
        {"above the order level", u"", {40, 25, 60, 80}, 20, false, 0, u""},
        {"an empty ink", u"", {40, 0, 60, 80}, 20, true, 0, u"AUTO00"},
        {"an empty ink below a custom fourth border", u"30,15,8,2", {0, 50}, 30, true, 0, u"AUTO00"},
        {"custom fourth border reached", u"30,15,8,2", {2, 50}, 8, true, 2, u"AUTO00"},
        {"custom third border", u"30,15,8,2", {1, 50}, 8, true, 8, u"AUTO05"},
        // No order level stored: inks at half are not an ink that ran out.
        {"no order level, inks at half", u"", {50, 50, 50, 50}, kNoOrderLevel, false, 0, u""},
        // An order level above the first border (the borders changed since): no border lies above.
        {"stale order level", u"15,10,5,0", {18, 60}, 20, false, 0, u""},
        {"no inks", u"", {}, 20, false, 0, u""},
        {"nine inks, the ninth lowest", u"", {90, 90, 90, 90, 90, 90, 90, 90, 4}, 10, true, 5, u"AUTO05"},
    };
    for (const Case& c : cases) {
        const InkBorders borders = Borders(c.borders);
        const InkOrderDecision d = DecideInkOrder(borders, c.levels, c.orderLevel);
        EXPECT_EQ(d.due, c.due) << c.name;
        if (c.due) {
            EXPECT_EQ(d.noticeLevel, c.noticeLevel) << c.name;
            EXPECT_EQ(d.noticeType, c.type) << c.name;
        }
    }
}

TEST(InkOrderRules, AReplacementIsARiseOfOneOfTheFirstEightInks) {
    const std::vector<uint8_t> levels{100, 40, 40, 40, 40, 40, 40, 40, 90};
    const std::vector<uint32_t> before{12, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_TRUE(InkReplaced(levels, before));
    const std::vector<uint32_t> same{100, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_FALSE(InkReplaced(levels, same));  // the ninth ink has no last level
    const std::vector<uint32_t> falling{100, 41, 45, 40, 40, 40, 40, 40};
    EXPECT_FALSE(InkReplaced(levels, falling));
    // After the rise of ink 1 from 12 with the others at 40, the levels reset to the first border.
    EXPECT_EQ(ResetOrderLevel(InkBorders{}, LowestLevel(levels)), 20u);
}

}  // namespace
}  // namespace zev
