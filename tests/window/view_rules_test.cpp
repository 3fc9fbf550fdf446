// Rules of the progress, tip, ink tank and maintenance views.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "window/consumables_rules.h"
#include "window/progress_view_rules.h"
#include "window/tip_list.h"

namespace zev {
namespace {

TEST(ProgressViewRules, RemainingTimeAndBar) {
    EXPECT_EQ(RemainingTimeFor(false, 600), (RemainingTimeText{}));
    EXPECT_EQ(RemainingTimeFor(true, 600), (RemainingTimeText{kStringRemainingMinutes, 10}));
    EXPECT_EQ(RemainingTimeFor(true, 59), (RemainingTimeText{kStringRemainingSeconds, 59}));
    EXPECT_EQ(RemainingTimeFor(true, 0), (RemainingTimeText{kStringRemainingSeconds, 0}));

    EXPECT_EQ(ProgressBarFor(5, 0), (ProgressBarState{100, 0}));
    EXPECT_EQ(ProgressBarFor(3, 10), (ProgressBarState{10, 3}));
    EXPECT_EQ(ProgressBarFor(0xFFFFFFFFu, 0xFFFFFFFFu), (ProgressBarState{0x7FFFFFFF, 0x7FFFFFFF}));
    EXPECT_EQ(ProgressBarFor(0x80000000u, 0xFFFFFFFEu), (ProgressBarState{0x7FFFFFFF, 0x40000000}));

    EXPECT_EQ(PauseButtonFor(0x10).textId, kStringResume);
    EXPECT_EQ(PauseButtonFor(0x10 | 0x8).animationBitmap, kPausedAnimationBitmap);
    EXPECT_EQ(PauseButtonFor(0x8).textId, kStringPause);
    EXPECT_EQ(PauseButtonFor(0).animationBitmap, 0);
}

// Every character is 10 pixels wide, a surrogate pair one character.
std::optional<int> MeasureTen(std::u16string_view s) {
    int chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size()) ++i;
        ++chars;
    }
    return chars * 10;
}

TEST(ProgressViewRules, FittedDocumentName) {
    const std::u16string pair = u"\U0001F5A8";  // one character, two code units
    struct Case {
        std::u16string text;
        int width;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Report", 100, u"Report"},
        {u"Report", 60, u"Re..."},                 // 60 is not narrower than 60
        {u"Annual report.docx", 91, u"Annual..."},
        {u"ab" + pair + pair + u"cdefgh", 71, u"ab" + pair + pair + u"..."},
        {u"a" + pair + u"b", 31, u"a" + pair + u"b"},
        {u"a" + pair + u"bcdef", 51, u"a" + pair + u"..."},
        {u"a" + pair + u"bcdef", 50, u"a..."},     // the pair goes whole, never half of it
        {u"Report", 25, u"..."},                   // nothing left before the dots: stops
        {u"", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::u16string out = FitText(c.text, c.width, MeasureTen);
        EXPECT_EQ(out, c.expected);
        for (size_t i = 0; i < out.size(); ++i) {
            if (out[i] >= 0xD800 && out[i] <= 0xDBFF) {
                ASSERT_LT(i + 1, out.size());
                EXPECT_TRUE(out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF);
            }
        }
    }
    // A measurement that fails shows the whole text.
    EXPECT_EQ(FitText(u"Report", 5, [](std::u16string_view) { return std::optional<int>(); }), u"Report");
}

// A string table for the tip list.
CTipList::LoadString Strings(std::map<uint32_t, std::u16string> table) {
    return [table](uint32_t id) -> std::optional<std::u16string> {
        auto it = table.find(id);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
}

std::map<uint32_t, std::u16string> AllTips(const std::u16string& count) {
    std::map<uint32_t, std::u16string> t{{kTipCountString, count}, {2201, u"low"}, {2202, u"7"},
                                         {2304, u"ng"}, {2404, u"0x1A"}};
    for (uint32_t i = 0; i < 4; ++i) {
        t[2300 + i] = u"tip";
        t[2400 + i] = u"1";
    }
    return t;
}

TEST(TipList, LoadsRegularAndOptionalPairs) {
    CTipList tips;
    tips.Load(Strings(AllTips(u"5")));
    ASSERT_EQ(tips.Tips().size(), 3u);  // 5 less the two optional pairs
    EXPECT_EQ(tips.Tips()[2].textId, 2302u);
    EXPECT_EQ(tips.Index(), 0);

    // No count, or a count that is not a number: no tips, and no entry is read.
    for (const char16_t* count : {u"0", u"x", u""}) {
        CTipList none;
        none.Load(Strings(AllTips(count)));
        EXPECT_TRUE(none.Tips().empty());
        EXPECT_EQ(none.Index(), -1);
        EXPECT_FALSE(none.Current());
        none.Next();
        EXPECT_FALSE(none.Current());
        EXPECT_FALSE(none.ApplyStatus(0, 0x10, 0x00010000, 5, false, 0));  // optional pairs were never found
    }

    // A huge count is bounded: text IDs stay below the help IDs.
    std::map<uint32_t, std::u16string> many{{kTipCountString, u"4000000000"}};
    for (uint32_t id = 2300; id < 2600; ++id) many[id] = u"1";
    CTipList bounded;
    bounded.Load(Strings(many));
    ASSERT_FALSE(bounded.Tips().empty());
    EXPECT_LT(bounded.Tips().back().textId, kTipHelpFirst);

    // A missing pair is skipped.
    auto gap = AllTips(u"4");
    gap.erase(2401);
    CTipList skipped;
    skipped.Load(Strings(gap));
    ASSERT_EQ(skipped.Tips().size(), 1u);
    EXPECT_EQ(skipped.Tips()[0].textId, 2300u);
}

TEST(TipList, OptionalPairsFollowTheStatus) {
    CTipList tips;
    tips.Load(Strings(AllTips(u"6")));  // four regular tips
    ASSERT_EQ(tips.Tips().size(), 4u);
    // A low warning on slot 8 (bit 32) appends the low ink pair, once.
    EXPECT_FALSE(tips.ApplyStatus(0, 0x100000000ULL, 0xFFFFFFFF, 0, false, 0));
    tips.ApplyStatus(0, 0x1, 0xFFFFFFFF, 0, false, 0);
    ASSERT_EQ(tips.Tips().size(), 5u);
    EXPECT_EQ(tips.Tips().back().textId, kTipLowInkText);
    // Non-genuine cartridges put their pair in front and show it.
    EXPECT_TRUE(tips.ApplyStatus(0, 0x1, 0x00000001, 0, false, 0));
    EXPECT_EQ(tips.Tips().front().textId, kTipNonGenuineText);
    EXPECT_EQ(tips.Current()->textId, kTipNonGenuineText);
    // While it stays, the status does not move the tips.
    EXPECT_FALSE(tips.ApplyStatus(0, 0x1, 0x00000001, 0, false, 0));
    // Show the low ink tip (the last), then clear everything: the index stays in range.
    while (tips.Current()->textId != kTipLowInkText) tips.Next();
    EXPECT_TRUE(tips.ApplyStatus(0, 0, 0xFFFFFFFF, 0, false, 0));
    EXPECT_EQ(tips.Tips().size(), 4u);
    ASSERT_TRUE(tips.Current());
    EXPECT_EQ(tips.Index(), 0);
}

TEST(TipList, RemovingBeforeTheCurrentKeepsItCurrent) {
    CTipList tips;
    tips.Load(Strings(AllTips(u"6")));
    tips.ApplyStatus(0, 0x1, 0x00000001, 0, false, 0);  // [ng, 2300..2303, low]
    ASSERT_EQ(tips.Tips().size(), 6u);
    while (tips.Current()->textId != 2302) tips.Next();
    // The low ink tip goes (after the current one), then the non-genuine pair (before it) goes
    // and the display restarts at the first tip.
    tips.ApplyStatus(0, 0, 0x00000001, 0, false, 0);
    EXPECT_EQ(tips.Current()->textId, 2302u);
    tips.ApplyStatus(0, 0, 0xFFFFFFFF, 0, false, 0);
    EXPECT_EQ(tips.Tips().size(), 4u);
    EXPECT_EQ(tips.Current()->textId, 2300u);
}

TEST(TipList, RotationAndNewJobs) {
    CTipList tips;
    tips.Load(Strings(AllTips(u"4")));  // two regular tips
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tips.Tick());
    EXPECT_TRUE(tips.Tick());  // the fifth tick
    EXPECT_EQ(tips.Index(), 1);
    for (int i = 0; i < 5; ++i) tips.Tick();
    EXPECT_EQ(tips.Index(), 0);  // wraps
    // Little time left in the job: the tip stays.
    tips.ApplyStatus(0, 0, 0xFFFFFFFF, 7, true, 14);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(tips.Tick());
    EXPECT_EQ(tips.Index(), 0);
    // A new job shows the next tip; the same job again does not.
    EXPECT_TRUE(tips.ApplyStatus(0, 0, 0xFFFFFFFF, 8, true, 60));
    EXPECT_EQ(tips.Index(), 1);
    EXPECT_FALSE(tips.ApplyStatus(0, 0, 0xFFFFFFFF, 8, true, 60));
    EXPECT_FALSE(tips.ApplyStatus(0, 0, 0xFFFFFFFF, 0, false, 0));
}

TEST(TipList, HelpContext) {
    struct Case {
        std::u16string text;
        int32_t context;
    };
    const Case cases[] = {
        {u"0x1A", 26}, {u"0X1a", 26}, {u"0x1G", 0}, {u"42", 42}, {u"-1", -1}, {u"12ab", 12},
        {u"", 0}, {u"0x", 0}, {u"0x123456789", 0}, {u"99999999999", 0}, {u"0xFFFFFFFF", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParseHelpContext(c.text), c.context);
    }
}

TEST(ConsumablesRules, CountsLevelsAndNotices) {
    EXPECT_EQ(ClampInkCount(0), 1);
    EXPECT_EQ(ClampInkCount(-3), 1);
    EXPECT_EQ(ClampInkCount(6), 6);
    EXPECT_EQ(ClampInkCount(12), 9);
    EXPECT_EQ(ClampMaintenanceTankCount(-1), 0);
    EXPECT_EQ(ClampMaintenanceTankCount(5), 3);

    EXPECT_EQ(InkLevelFor(255), (InkLevel{100, false}));
    EXPECT_EQ(InkLevelFor(254), (InkLevel{100, false}));
    EXPECT_EQ(InkLevelFor(253), (InkLevel{0, false}));
    EXPECT_EQ(InkLevelFor(101), (InkLevel{100, true}));
    EXPECT_EQ(InkLevelFor(42), (InkLevel{42, true}));
    EXPECT_EQ(InkLevelFor(0), (InkLevel{0, true}));

    EXPECT_FALSE(HasNonGenuineCartridge(0xFFFFFFFF));
    EXPECT_TRUE(HasNonGenuineCartridge(0x00010000));
    EXPECT_TRUE(HasNonGenuineCartridge(0x00000100));
    EXPECT_FALSE(HasNonGenuineCartridge(0x02000200));
    EXPECT_FALSE(HasNonGenuineCartridge(0));

    struct Case {
        std::vector<int8_t> remains;
        ChipRemainNotice notice;
    };
    const Case cases[] = {
        {{50, 30, 80, 80}, {kStringChipRemainLow, 30, true}},
        {{50, 0, -1, 80}, {kStringChipRemainEmpty + 1, 0, false}},
        {{-1, 0, 50}, {}},
        {{100, 100}, {kStringChipRemainAll, 0, false}},
        {{100, -5, 60}, {kStringChipRemainLow, 60, true}},  // values out of range take no part
        {{}, {kStringChipRemainAll, 0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChipRemainNoticeFor(c.remains.data(), c.remains.size()), c.notice);
    }
}

TEST(ConsumablesRules, MaskCommandsInTableOrder) {
    // Warning of slot 1 (bit 4), empty slot 0 (bit 0), slot 2 marked 254 (bit 9) and 253 (bit 11),
    // slot 5 beyond a count of 4 (bit 20) is left out.
    const auto cmds = MaskCommands((1ULL << 0) | (1ULL << 9) | (1ULL << 11) | (1ULL << 20), 1ULL << 4, 4);
    const std::vector<MeterCommand> expected = {
        {1, kMeterOpWarning, true, 1, 0},
        {2, kMeterOpMarked, true, 1, 1},
        {0, kMeterOpEmpty, false, 0, 0},
        {2, kMeterOpMarked, true, 0, 1},
    };
    EXPECT_EQ(cmds, expected);
    EXPECT_TRUE(MaskCommands(0, 0, 9).empty());
    // Bit 35 belongs to slot 8, the ninth meter.
    ASSERT_EQ(MaskCommands(1ULL << 35, 0, 9).size(), 1u);
    EXPECT_EQ(MaskCommands(1ULL << 35, 0, 9)[0].slot, 8u);
}

TEST(ConsumablesRules, MaintenanceTanks) {
    StatusBuff b{};
    b.byStatus = 4;
    b.byMaintCount = 2;
    b.byMaint[0] = 'd';
    b.byMaint[1] = 'i';
    b.byMaint[2] = 50;  // beyond the count: not read

    MaintenanceDisplay d = MaintenanceDisplayFor(b, 2);
    ASSERT_TRUE(d.matched);
    EXPECT_TRUE(d.tanks[0].valueShown);
    EXPECT_EQ(d.tanks[0].value, 100);
    EXPECT_FALSE(d.tanks[1].valueShown);
    EXPECT_TRUE(d.tanks[1].absent);
    EXPECT_FALSE(d.tanks[2].valueShown);
    EXPECT_EQ(d.picture, kMaintPictureNormal);  // an absent tank is no error

    EXPECT_FALSE(MaintenanceDisplayFor(b, 1).matched);
    EXPECT_FALSE(MaintenanceDisplayFor(b, 7).matched);  // 7 counts as 3

    // Warnings: 0x20 for tank 1, 0x24 for tank 2 (absent: no flag); read up to the count only.
    b.byWarningCount = 2;
    b.byWarning[0] = 0x24;
    b.byWarning[1] = 0x20;
    b.byWarning[2] = 0x22;
    d = MaintenanceDisplayFor(b, 2);
    EXPECT_TRUE(d.tanks[0].warning);
    EXPECT_FALSE(d.tanks[1].warning);
    EXPECT_EQ(d.picture, kMaintPictureWarning);
    b.byWarningCount = 250;  // more than the record holds
    EXPECT_TRUE(MaintenanceDisplayFor(b, 2).tanks[0].warning);

    // A failed tank shows the error picture, which a warning does not replace.
    b.byMaint[1] = 'w';
    d = MaintenanceDisplayFor(b, 2);
    EXPECT_TRUE(d.tanks[1].failed);
    EXPECT_EQ(d.picture, kMaintPictureError);

    // Printer errors: 0x22 hides tank 1, 0x3A tank 2.
    b = StatusBuff{};
    b.byMaintCount = 3;
    b.byMaint[0] = 10;
    b.byMaint[1] = 20;
    b.byMaint[2] = 30;
    b.byStatus = 0;
    b.byError = 0x22;
    d = MaintenanceDisplayFor(b, 3);
    EXPECT_EQ(d.picture, kMaintPictureError);
    EXPECT_FALSE(d.tanks[0].valueShown);
    EXPECT_TRUE(d.tanks[1].valueShown);
    b.byError = 0x3A;
    d = MaintenanceDisplayFor(b, 3);
    EXPECT_TRUE(d.tanks[0].valueShown);
    EXPECT_FALSE(d.tanks[1].valueShown);
    b.byError = 0x05;  // not a tank error
    EXPECT_EQ(MaintenanceDisplayFor(b, 3).picture, kMaintPictureNormal);
}

}  // namespace
}  // namespace zev
