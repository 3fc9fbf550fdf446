/*
 * Tests the pure helpers that turn tray-menu setting texts into values. It covers
 * separator-position lists and how PlanExtensionItems places separators among item ids, the
 * splitting of shell, driver-update and program values, and utility values with their function
 * table. It also covers the path and name matching that picks out the ink-order item. Each test
 * feeds literal UTF-16 texts and compares the results with expected structs, so the tests share no
 * state.
 */
#include "tray/menu_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev::tray {
namespace {

// Builds an expected menu layout, so Items({920, 0, 921}) gives item 920, a separator, then item
// 921.
std::vector<MenuEntry> Items(std::initializer_list<int> codes) {
    // 0 stands for a separator.
    std::vector<MenuEntry> out;
    for (int c : codes) out.push_back(c == 0 ? MenuEntry{true, 0} : MenuEntry{false, c});
    return out;
}

// A position n puts a separator before the nth item, counting from 1, so "1" with one item yields
// a separator and then item 930; the fourth case shows that spaces around the numbers are
// accepted.
TEST(TrayMenuValues, SeparatorsGoBeforeTheListedItems) {
    struct Case {
        const char16_t* separators;
        std::vector<int> ids;
        std::vector<MenuEntry> expected;
    };
    const Case cases[] = {
        // "2,4" with five items: item 1, separator, items 2 and 3, separator, items 4 and 5.
        {u"2,4", {920, 921, 922, 923, 924}, Items({920, 0, 921, 922, 0, 923, 924})},
        {u"1", {930}, Items({0, 930})},
        {u"", {920, 921}, Items({920, 921})},
        {u" 2 , 3", {920, 921, 925, 930}, Items({920, 0, 921, 0, 925, 930})},
        // Positions past the last item, and a list out of order, stop where the walk stops.
        {u"3,2", {920, 921, 922, 923}, Items({920, 921, 0, 922, 923})},
        {u"9", {920, 921}, Items({920, 921})},
        // An overflowing number is left out; the next one still applies.
        {u"99999999999,2", {920, 921}, Items({920, 0, 921})},
        {u"x,2", {920, 921}, Items({920, 0, 921})},
    };
    for (const Case& c : cases) {
        // The separator text is narrowed char by char only to label a failing case, which reads
        // correctly only for ASCII texts like these.
        EXPECT_EQ(PlanExtensionItems(c.ids, ParseSeparatorPositions(c.separators)), c.expected)
            << std::string(c.separators, c.separators + std::char_traits<char16_t>::length(c.separators));
    }
}

TEST(TrayMenuValues, AtMostSeventyNineSeparatorFieldsAreRead) {
    // With the first field and 89 more fields of ",1" there are 90 in all; only 79 are read, and
    // the overflowing first one yields no position, which leaves 78.
    std::u16string text = u"99999999999";  // the first field overflows but still counts
    for (int i = 2; i <= 90; ++i) text += u",1";
    const std::vector<int> positions = ParseSeparatorPositions(text);
    EXPECT_EQ(positions.size(), 78u);
}

TEST(TrayMenuValues, ShellValuesSplitAtBarOrSlash) {
    EXPECT_EQ(SplitShellValue(u"notepad.exe|readme.txt"), (ShellLaunch{u"notepad.exe", u"readme.txt"}));
    EXPECT_EQ(SplitShellValue(u"tool.exe /a"), (ShellLaunch{u"tool.exe", u"/a"}));
    // Both parts are trimmed of outer spaces, and a slash after the split point stays inside the
    // arguments.
    EXPECT_EQ(SplitShellValue(u"  a b.exe | x / y  "), (ShellLaunch{u"a b.exe", u"x / y"}));
    EXPECT_EQ(SplitShellValue(u" tool.exe "), (ShellLaunch{u"tool.exe", u""}));
}

TEST(TrayMenuValues, DriverUpdateSplitsAtTheFirstSlash) {
    // The space before the first slash is dropped, and everything from that slash on, including
    // later switches, becomes the arguments.
    EXPECT_EQ(SplitDriverUpdate(u"C:\\Drv\\ZVUPDATE.EXE /CHECK /Q"), (ShellLaunch{u"C:\\Drv\\ZVUPDATE.EXE", u"/CHECK /Q"}));
    EXPECT_EQ(SplitDriverUpdate(u"C:\\Drv\\ZVUPDATE.EXE"), (ShellLaunch{u"C:\\Drv\\ZVUPDATE.EXE", u""}));
}

TEST(TrayMenuValues, ProgramValuesHonourALeadingQuotedPath) {
    // An unquoted value splits at its first space; having text after the program sets
    // withCommandFile and keeps that text as firstLine.
    ProgramValue v = SplitProgramValue(u"APP.EXE /x 1");
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.program, u"APP.EXE");
    EXPECT_TRUE(v.withCommandFile);
    EXPECT_EQ(v.firstLine, u"/x 1");

    v = SplitProgramValue(u"\"C:\\Program Files\\Drv\\ZVORDER.EXE\" MENU");
    EXPECT_TRUE(v.valid);
    EXPECT_EQ(v.program, u"C:\\Program Files\\Drv\\ZVORDER.EXE");
    EXPECT_EQ(v.firstLine, u"MENU");

    v = SplitProgramValue(u"C:\\Drv\\TOOL.EXE");
    EXPECT_TRUE(v.valid);
    EXPECT_FALSE(v.withCommandFile);
    EXPECT_EQ(v.program, u"C:\\Drv\\TOOL.EXE");

    v = SplitProgramValue(u"\"C:\\A B\\TOOL.EXE\"");
    EXPECT_TRUE(v.valid);
    EXPECT_FALSE(v.withCommandFile);
    EXPECT_EQ(v.program, u"C:\\A B\\TOOL.EXE");

    // These are rejected: an unclosed quote, an empty quoted path, a leading space, and text
    // directly after the closing quote.
    for (const char16_t* bad : {u"\"C:\\A B\\TOOL.EXE", u"\"\" x", u" x", u"\"C:\\A\"B x"}) {
        EXPECT_FALSE(SplitProgramValue(bad).valid);
    }
}

TEST(TrayMenuValues, UtilityValuesNameALibraryAndANumber) {
    UtilityValue u = ParseUtilityValue(u"C:\\Drv\\UTIL.DLL /U2");
    EXPECT_TRUE(u.valid);
    EXPECT_EQ(u.libraryPath, u"C:\\Drv\\UTIL.DLL");
    EXPECT_EQ(u.number, 2);
    EXPECT_EQ(ParseUtilityValue(u"C:\\Drv\\UTIL.DLL /U11").number, 11);
    // "/U" without digits still parses, with number 0, while a missing "/U" or an empty path is
    // invalid.
    EXPECT_EQ(ParseUtilityValue(u"C:\\Drv\\UTIL.DLL /U").number, 0);
    EXPECT_FALSE(ParseUtilityValue(u"C:\\Drv\\UTIL.DLL").valid);
    EXPECT_FALSE(ParseUtilityValue(u" /U1").valid);

    struct Row {
        int number;
        const char* name;
        bool call;
    };
    // Every listed number must map to its function name and call flag; 0 and 14, checked below,
    // have no entry.
    const Row rows[] = {{1, "UtPrintNozzleTestPatternW", true}, {2, "UtCleanHeadW", true},
                        {3, "UtAlignGapW", true},               {4, "WndInkReplacementW", false},
                        {11, "UtAutoCleanHeadW", true},         {13, "WndMaintenanceTankReplacementW", false}};
    for (const Row& r : rows) {
        const UtilityFunction* f = FindUtilityFunction(r.number);
        ASSERT_NE(f, nullptr) << r.number;
        EXPECT_STREQ(f->name, r.name);
        EXPECT_EQ(f->call, r.call) << r.number;
    }
    EXPECT_EQ(FindUtilityFunction(0), nullptr);
    EXPECT_EQ(FindUtilityFunction(14), nullptr);
}

TEST(TrayMenuValues, InkOrderAndNameMatches) {
    EXPECT_EQ(FileNamePart(u"C:\\Drv\\ZVORDER.EXE"), u"ZVORDER.EXE");
    // A text without a backslash gives an empty file name rather than the whole text.
    EXPECT_EQ(FileNamePart(u"ZVORDER.EXE"), u"");
    EXPECT_EQ(FolderPart(u"C:\\Drv\\ZVORDER.EXE"), u"C:\\Drv");
    EXPECT_TRUE(IsInkOrderValue(u"C:\\Drv\\zvorder.exe menu", u"ZVORDER.EXE"));
    EXPECT_FALSE(IsInkOrderValue(u"C:\\Drv\\ZVORDER.EXE", u"ZVORDER.EXE"));
    EXPECT_FALSE(IsInkOrderValue(u"C:\\Drv\\OTHER.EXE MENU", u"ZVORDER.EXE"));
    // An ink-order program without a folder gives no name, and no value is the ink-order item.
    EXPECT_FALSE(IsInkOrderValue(u"C:\\Drv\\OTHER.EXE MENU", u""));
    // An empty search text never matches, which is why an empty ink-order name matches no value.
    EXPECT_FALSE(ContainsNoCase(u"abc", u""));
}

}  // namespace
}  // namespace zev::tray
