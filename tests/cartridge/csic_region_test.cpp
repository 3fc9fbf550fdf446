// The region table, the nation and date texts and the date rules of the cartridge warnings, and
// the row rules of the ink information dialog, as tables of cases.
#include "cartridge/csic_region.h"
#include "cartridge/ink_info_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

using namespace zev::csic;

// The loop reaches every slot through RegionAt by index. A failed set insertion marks a geo
// identifier that appears twice. The final count fixes the table at 170 distinct nations, so
// adding or removing a row means changing this number.
TEST(RegionTable, HoldsEachNationOnceWithValidValues) {
    std::set<int32_t> seen;
    for (size_t i = 0; i < kRegionCount; ++i) {
        const RegionEntry& e = RegionAt(i);
        // insert(...).second is false when the identifier was already seen, and streaming geoId
        // puts the repeated identifier into the failure message.
        EXPECT_TRUE(seen.insert(e.geoId).second) << e.geoId;
        EXPECT_GE(e.variant, kVariantDefault);
        EXPECT_LE(e.variant, kVariantMax);
        EXPECT_GE(e.dateRule, kDateRuleNever);
        EXPECT_LE(e.dateRule, kDateRuleAlways);
    }
    EXPECT_EQ(seen.size(), 170u);
}

// Each row gives a geo identifier and the variant, date rule and help flag that LookupRegion must
// return for it. The misses include zero, a negative number, a small number and a very large one,
// and each must come back with all three fields at 0 rather than fail.
TEST(RegionTable, LooksUpEachGroup) {
    struct Case {
        int32_t geo;
        int variant, rule, help;
    };
    const Case cases[] = {
        {244, 1, 0, 0}, {39, 1, 0, 0},   {11, 2, 1, 0},  {166, 2, 1, 0}, {134, 1, 2, 1}, {122, 1, 2, 1},
        {45, 3, 3, 1},  {154, 3, 3, 1},  {237, 1, 3, 1}, {113, 1, 1, 1}, {7299303, 1, 1, 1},
        {110, 0, 3, 1}, {209, 0, 3, 1},  {19618, 0, 3, 1},
        // Not in the table.
        {0, 0, 0, 0},   {-1, 0, 0, 0},   {1, 0, 0, 0},   {999999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const RegionEntry e = LookupRegion(c.geo);
        EXPECT_EQ(e.variant, c.variant) << c.geo;
        EXPECT_EQ(e.dateRule, c.rule) << c.geo;
        EXPECT_EQ(e.helpFlag, c.help) << c.geo;
    }
}

// ParseNation takes only plain decimal digits. Leading or trailing spaces, a sign, a hex prefix or
// trailing letters all give nullopt. An empty text is rejected rather than read as zero, but "0"
// itself parses to 0. A ten-digit text already fails, so the longest accepted identifier has nine
// digits. The 23-digit case checks that overflow is rejected rather than wrapped around.
TEST(NationText, IsABoundedDecimal) {
    const std::map<std::u16string, std::optional<int32_t>> cases = {
        {u"244", 244},          {u"7299303", 7299303}, {u"0", 0},
        {u"", std::nullopt},    {u" 244", std::nullopt}, {u"244 ", std::nullopt}, {u"-11", std::nullopt},
        {u"+11", std::nullopt}, {u"0x2A", std::nullopt}, {u"12a", std::nullopt},
        {u"1234567890", std::nullopt},  // ten digits: beyond any nation identifier
        {u"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // The UTF-16 text is narrowed one unit at a time for the failure message, which reads
        // correctly only because every case is ASCII.
        EXPECT_EQ(ParseNation(text), expected) << std::string(text.begin(), text.end());
    }
}

// ParseCsicDate reads year, month and day separated by commas. Field width is free: "12" and
// "0012" both give 12, and "0002024" gives 2024. A year of 0 or above four digits, month 0 or 13,
// day 0 or 32, April 31, February 29 outside a leap year, two or four fields, a minus sign or a
// space all give nullopt.
TEST(CsicDate, ParsesAndValidates) {
    struct Case {
        std::u16string text;
        std::optional<CivilDate> date;
    };
    const Case cases[] = {
        {u"2026,0012,0017", CivilDate{2026, 12, 17}},
        {u"2026,12,17", CivilDate{2026, 12, 17}},
        {u"0002024,0002,0029", CivilDate{2024, 2, 29}},
        {u"2023,0002,0029", std::nullopt},  // no leap day that year
        {u"2026,0013,0001", std::nullopt},
        {u"2026,0000,0001", std::nullopt},
        {u"2026,0004,0031", std::nullopt},
        {u"2026,0001,0000", std::nullopt},
        {u"2026,0001,0032", std::nullopt},
        {u"0000,0001,0001", std::nullopt},
        {u"12026,0001,0001", std::nullopt},
        {u"2026,0001", std::nullopt},
        {u"2026,0001,0001,0001", std::nullopt},
        {u"2026,-001,0001", std::nullopt},
        {u"2026, 01,0001", std::nullopt},
        {u"", std::nullopt},
        {u"garbage", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCsicDate(c.text), c.date) << std::string(c.text.begin(), c.text.end());
    }
    // FormatCsicDate pads month and day to four digits, so {2026, 3, 7} becomes "2026,0003,0007".
    // The next check confirms that this text parses back to the same date.
    EXPECT_EQ(FormatCsicDate(CivilDate{2026, 3, 7}), u"2026,0003,0007");
    EXPECT_EQ(ParseCsicDate(FormatCsicDate(CivilDate{2026, 3, 7})), (CivilDate{2026, 3, 7}));
}

// DayNumber is zero at {1970, 1, 1}. The differences check three things: 2000 counts as a leap
// year (February 28 to March 1 is two days), a year end rolls over by one day, and 2026 has 365
// days.
TEST(CsicDate, DayNumbersCountWholeDates) {
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2);
    EXPECT_EQ(DayNumber({2027, 1, 1}) - DayNumber({2026, 12, 31}), 1);
    EXPECT_EQ(DayNumber({2027, 1, 1}) - DayNumber({2026, 1, 1}), 365);
}

// DateRuleSkipsCheck is true when the warning check may be skipped. The never rule always skips
// and the always rule never does. The week rule skips only when the last confirmation lies 0 to 6
// days before today, counted in whole days. For example, {2026, 12, 29} to {2027, 1, 2} is 4 days,
// so it skips. The day rule skips only on the same date. With no confirmation, or one dated after
// today, neither rule skips.
TEST(DateRule, DecidesWhetherTheCheckIsDue) {
    // Most cases share this date; the cases crossing a year or a month pass their own today.
    const CivilDate today{2026, 12, 17};
    struct Case {
        const char* name;
        int rule;
        std::optional<CivilDate> last;
        CivilDate today;
        bool skip;
    };
    const Case cases[] = {
        {"rule 0 never checks", kDateRuleNever, std::nullopt, today, true},
        {"rule 3 always checks", kDateRuleAlways, today, today, false},
        {"rule 1 without a confirmation", kDateRuleWeek, std::nullopt, today, false},
        {"rule 1 three days ago", kDateRuleWeek, CivilDate{2026, 12, 14}, today, true},
        {"rule 1 today", kDateRuleWeek, today, today, true},
        {"rule 1 six days ago", kDateRuleWeek, CivilDate{2026, 12, 11}, today, true},
        {"rule 1 seven days ago", kDateRuleWeek, CivilDate{2026, 12, 10}, today, false},
        {"rule 1 eight days ago", kDateRuleWeek, CivilDate{2026, 12, 9}, today, false},
        // The same day of the month a year earlier is a year old, not a day.
        {"rule 1 a year ago", kDateRuleWeek, CivilDate{2025, 12, 15}, today, false},
        {"rule 1 across the new year", kDateRuleWeek, CivilDate{2026, 12, 29}, CivilDate{2027, 1, 2}, true},
        {"rule 1 across a month", kDateRuleWeek, CivilDate{2026, 2, 26}, CivilDate{2026, 3, 4}, true},
        // A confirmation dated in the future does not hold the warning back.
        {"rule 1 tomorrow", kDateRuleWeek, CivilDate{2026, 12, 18}, today, false},
        {"rule 1 next year", kDateRuleWeek, CivilDate{2027, 12, 17}, today, false},
        {"rule 2 today", kDateRuleDay, today, today, true},
        {"rule 2 yesterday", kDateRuleDay, CivilDate{2026, 12, 16}, today, false},
        {"rule 2 tomorrow", kDateRuleDay, CivilDate{2026, 12, 18}, today, false},
        {"rule 2 later month, earlier day", kDateRuleDay, CivilDate{2027, 1, 1}, today, false},
        {"rule 2 without a confirmation", kDateRuleDay, std::nullopt, today, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateRuleSkipsCheck(c.rule, c.last, c.today), c.skip) << c.name;
    }
}

// InkInfoTextId gives a dialog control identifier for a row and a column. Rows 0 to 5 step by 5
// from 30615, so row 5 gives 30615 + 25 = 30640. Rows 6 to 8 start a second block at 30850. Name,
// kind and genuine sit 1, 3 and 4 above the date. Row 9, row -1 and column 4 all give 0.
TEST(InkInfoRows, ControlIdentifiers) {
    EXPECT_EQ(InkInfoTextId(0, kColumnDate), 30615);
    EXPECT_EQ(InkInfoTextId(0, kColumnName), 30616);
    EXPECT_EQ(InkInfoTextId(0, kColumnKind), 30618);
    EXPECT_EQ(InkInfoTextId(0, kColumnGenuine), 30619);
    EXPECT_EQ(InkInfoTextId(5, kColumnDate), 30640);
    EXPECT_EQ(InkInfoTextId(6, kColumnDate), 30850);
    EXPECT_EQ(InkInfoTextId(8, kColumnGenuine), 30864);
    EXPECT_EQ(InkInfoTextId(9, kColumnDate), 0);
    EXPECT_EQ(InkInfoTextId(-1, kColumnDate), 0);
    EXPECT_EQ(InkInfoTextId(0, 4), 0);
    // Only the last row's icon control is pinned here.
    EXPECT_EQ(InkInfoIconId(8), 428);
}

// Codes 1 to 16 map mostly one to one, with 1 and 11 sharing 779. Codes 0, 2, 8 and 17 get no
// icon. Each wide code listed shares the icon of the small code equal to its top four bits, so
// 0x3202 goes with 3 and 0xB101 with 11. Yet 0xFFFF gets 0, so the top bits alone do not decide.
TEST(InkInfoRows, IconsByInkCode) {
    const std::map<uint16_t, uint32_t> cases = {
        {1, 779},     {11, 779},  {0x1101, 779}, {0x1140, 779}, {0xB101, 779}, {10, 780}, {0xA140, 780},
        {3, 781},     {0x3202, 781}, {4, 782},   {0x4304, 782}, {6, 783},      {0x6210, 783}, {7, 784},
        {0x7320, 784}, {5, 785},  {0x5408, 785}, {9, 786},      {12, 787},     {13, 788}, {14, 789},
        {15, 790},    {16, 791},  {0, 0},        {2, 0},        {8, 0},        {17, 0},   {0xFFFF, 0},
    };
    for (const auto& [code, icon] : cases) EXPECT_EQ(InkIconId(code), icon) << code;
}

// KindLabelId adds the entry index to a base per kind: 30780 for black entries 0 to 19, and 30800
// for color entries 0 to 99. A black index of 20 gives 0 instead of running into the color block.
// A default CartridgeMatch, whose found flag is false, also gives 0.
TEST(InkInfoRows, KindLabels) {
    // Builds a match marked as found, so that only kind and index decide the label.
    auto match = [](int kind, int index) {
        CartridgeMatch m;
        m.found = true;
        m.kind = kind;
        m.index = index;
        return m;
    };
    EXPECT_EQ(KindLabelId(match(kCsicKindBlack, 0)), 30780u);
    EXPECT_EQ(KindLabelId(match(kCsicKindBlack, 19)), 30799u);
    EXPECT_EQ(KindLabelId(match(kCsicKindBlack, 20)), 0u);  // would be the first COLOR label
    EXPECT_EQ(KindLabelId(match(kCsicKindColor, 0)), 30800u);
    EXPECT_EQ(KindLabelId(match(kCsicKindColor, 99)), 30899u);
    EXPECT_EQ(KindLabelId(CartridgeMatch{}), 0u);
}

TEST(InkInfoRows, ColorEntryReplacesBlackOneAndBlackComesFirstForNames) {
    // "1,1,Black" as BLACK00, "1,1,Photo" as COLOR03.
    auto hex = [](const std::string& text) {
        // Each byte becomes two uppercase digits, high nibble first, which is the form the values
        // of the file map are stored in.
        static const char digits[] = "0123456789ABCDEF";
        std::u16string out;
        for (unsigned char c : text) {
            out += static_cast<char16_t>(digits[c >> 4]);
            out += static_cast<char16_t>(digits[c & 15]);
        }
        return out;
    };
    // BLACK00 and COLOR03 carry the same pair 1,1, so both kinds find a match for it. The pair 2,2
    // occurs only under a COLOR key.
    const std::map<std::u16string, std::u16string> file = {
        {u"BLACK00", hex("1,1,Black")}, {u"COLOR00", hex("2,2,Cyan")}, {u"COLOR01", hex("3,3,Magenta")},
        {u"COLOR02", hex("4,4,Yellow")}, {u"COLOR03", hex("1,1,Photo")},
    };
    // A missing key yields an empty text.
    const CsicValueReader read = [&](std::u16string_view key) {
        const auto it = file.find(std::u16string(key));
        return it != file.end() ? it->second : std::u16string();
    };
    const CartridgeMatch black = FindCartridgeOfKind(read, u"", kCsicKindBlack, 1, 1);
    const CartridgeMatch color = FindCartridgeOfKind(read, u"", kCsicKindColor, 1, 1);
    ASSERT_TRUE(black.found);
    ASSERT_TRUE(color.found);
    // The color search lands on COLOR03, giving index 3 and the label 30800 + 3 = 30803. The name
    // lookup for the same pair gives the BLACK00 name.
    EXPECT_EQ(color.index, 3);
    EXPECT_EQ(color.name, u"Photo");
    EXPECT_EQ(KindLabelId(color), 30803u);
    EXPECT_EQ(FindCartridgeName(read, u"", 1, 1), u"Black");
    // The black search does not take the pair 2,2 from COLOR01.
    EXPECT_FALSE(FindCartridgeOfKind(read, u"", kCsicKindBlack, 2, 2).found);
}

// Record starts from InitialCsicInfo and sets version 1, production year, month and logo. strncpy
// copies at most sizeof(szLogo) - 1 bytes, so the last byte of the logo field is never written
// here.
CsicInfo Record(uint8_t year, uint8_t month, const char* logo) {
    CsicInfo info = InitialCsicInfo();
    info.byVersion = 1;
    info.byPDY = year;
    info.byPDM = month;
    std::strncpy(info.szLogo, logo, sizeof(info.szLogo) - 1);
    return info;
}

// ProductionDateText fills the template with the year and then the month, each taken modulo 100,
// and accepts no other argument.
TEST(InkInfoRows, ProductionDateTakesTwoNumbersNeverAFormat) {
    EXPECT_EQ(ProductionDateText(u"20%.2d/%.2d", Record(25, 3, "")), u"2025/03");
    // 125 % 100 = 25 and 112 % 100 = 12, so the month is not range-checked past the modulo.
    EXPECT_EQ(ProductionDateText(u"%d-%d", Record(125, 112, "")), u"25-12");  // modulo 100
    // A template asking for more, or for other conversions, gets nothing for them.
    EXPECT_EQ(ProductionDateText(u"%s %n %d %d %d", Record(25, 3, "")), u"25 %n 3  ");
    // A 0xFF in either the year or the month byte yields no text at all, whatever the template.
    EXPECT_EQ(ProductionDateText(u"%d/%d", Record(0xFF, 3, "")), std::nullopt);
    EXPECT_EQ(ProductionDateText(u"%d/%d", Record(25, 0xFF, "")), std::nullopt);
}

// GenuineCellOf compares the logo with the brand list by exact, case-sensitive equality. A match
// gives kInkInfoGenuine. Any other logo gives string identifier 0 and shows the logo text itself.
// The second argument can override both outcomes with kInkInfoNotGenuine.
TEST(InkInfoRows, GenuineColumn) {
    // The list holds two entries, and only the second equals the logo of brand.
    const std::string_view brands[] = {"ORVIK", "ORVIK INK"};
    const CsicInfo brand = Record(25, 3, "ORVIK INK");
    const CsicInfo other = Record(25, 3, "ACME");
    EXPECT_EQ(GenuineCellOf(brand, -1, 0, brands, 2).stringId, kInkInfoGenuine);
    const GenuineCell own = GenuineCellOf(other, -1, 0, brands, 2);
    EXPECT_EQ(own.stringId, 0u);
    EXPECT_EQ(own.text, u"ACME");
    EXPECT_EQ(GenuineCellOf(Record(25, 3, "orvik"), -1, 0, brands, 2).stringId, 0u);  // case-sensitive
    // A logo result with bit 2: slot 2 is rejected, whatever the chip says.
    for (int slot = 0; slot < 9; ++slot) {
        EXPECT_EQ(GenuineCellOf(brand, 0x4, slot, brands, 2).stringId, slot == 2 ? kInkInfoNotGenuine : kInkInfoGenuine)
            << slot;
    }
    // With bit 16 set in the second argument, the result is kInkInfoNotGenuine even for a
    // non-brand logo that would otherwise show its own text.
    EXPECT_EQ(GenuineCellOf(other, 0x00010000, 0, brands, 2).stringId, kInkInfoNotGenuine);
}

}  // namespace
