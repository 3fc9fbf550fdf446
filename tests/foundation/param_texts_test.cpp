// The fixed texts written for companion programs, byte for byte, their refusals and how the
// reader takes them back. Portable: runs natively and under Wine.
#include "foundation/param_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zev {
namespace {

using S = ParamSwitch;

// Narrows each UTF-16 unit to a char, used only for readable failure messages.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// Fails the test if the text was refused or reads back with any status other than Ok.
ParamValues ReadBack(const ParamText& t) {
    EXPECT_TRUE(t.Ok()) << Narrow(t.refused);
    ParamValues v;
    EXPECT_EQ(ReadParamText(t.text, {}, v).status, ParamReadStatus::Ok);
    return v;
}

TEST(ParamTexts, InkOrderFileHasNineLinesInItsOwnLayout) {
    // Traced against the expected text: L writes each first field as two hex digits (0x13 as 13,
    // 100 as 64, 5 as 05, 0 as 00), while N and IC write the second and third fields as two
    // decimal digits (6 as 06, 15 as 15).
    const InkOrderInk inks[] = {{0x13, 6, 7}, {100, 12, 15}, {5, 1, 11}, {0, 8, 10}};
    const ParamText t = InkOrderText(u"AUTO20", u"ORVIK ZV-4100", u"ORVIK ZV-4100 Series", u"ZV4100", u"LPT1:", inks);
    ASSERT_TRUE(t.Ok());
    // The first six lines begin with a blank and the ink lines do not, and no value here has a
    // length prefix.
    EXPECT_EQ(t.text,
              u" /A\n /T \"AUTO20\"\n /P \"ORVIK ZV-4100\"\n /D \"ORVIK ZV-4100 Series\"\n /M \"ZV4100\"\n"
              u" /O \"LPT1:\"\n/L \"13640500\"\n/N \"06120108\"\n/IC \"07151110\"\n");
    const ParamValues v = ReadBack(t);
    EXPECT_TRUE(v.Has(S::A));
    EXPECT_EQ(v.Value(S::O), u"LPT1:");
    EXPECT_EQ(v.Value(S::IC), u"07151110");
}

TEST(ParamTexts, InkOrderFileCarriesAtMostNineInksAndAnEmptyType) {
    // Ten inks go in but each field appears nine times; 0xAB is written AB and 105 takes three
    // digits, so IC holds 27 characters.
    std::vector<InkOrderInk> inks(10, InkOrderInk{0xAB, 3, 105});
    const ParamText t = InkOrderText(u"", u"P", u"D", u"M", u"O", inks);
    ASSERT_TRUE(t.Ok());
    const ParamValues v = ReadBack(t);
    // An empty type is still written, and it reads back as a present, empty value.
    EXPECT_EQ(v.Value(S::T), u"");
    EXPECT_EQ(v.Value(S::L), u"ABABABABABABABABAB");
    EXPECT_EQ(v.Value(S::N), u"030303030303030303");
    EXPECT_EQ(v.Value(S::IC), u"105105105105105105105105105");
}

TEST(ParamTexts, InkMonitorFileHasSevenLinesWithTheSlotAsTwoDigitsAtLeast) {
    const ParamText t = InkMonitorText(u"\\\\server\\printer", u"ORVIK ZV-4100 Series", u"LPT1:", u"ZV4100", u"L", 2);
    ASSERT_TRUE(t.Ok());
    // Here p, d, o and m are lower case with no blank before the quote, and the network path keeps
    // its backslashes.
    EXPECT_EQ(t.text,
              u"/PPOP\n /p\"\\\\server\\printer\"\n /d\"ORVIK ZV-4100 Series\"\n /o\"LPT1:\"\n /m\"ZV4100\"\n"
              u" /PS \"L\"\n /X \"02\"\n");
    const ParamValues v = ReadBack(t);
    EXPECT_EQ(v.Value(S::P), u"\\\\server\\printer");
    EXPECT_EQ(v.Value(S::X), u"02");
    // Slot 2 is padded to 02, but 100 keeps all three digits.
    EXPECT_EQ(ReadBack(InkMonitorText(u"P", u"D", u"O", u"M", u"E", 100)).Value(S::X), u"100");
}

TEST(ParamTexts, LengthPrefixedTextsOfTheTrayAndTheStatusProgram) {
    struct Case {
        const char* what;
        ParamText text;
        std::u16string expected;
    };
    // Each program has its own form: the tray start writes /R for the first flag and /I for the
    // second, the start-up entry and the utility's /HWND have no length, the menu program's first
    // argument becomes the first line verbatim, and the widest handle keeps all 20 digits.
    const Case cases[] = {
        {"entry dialog", TrayEntryDialogText(u"ORVIK ZV-4100"), u"/TD\n/P13 \"ORVIK ZV-4100\""},
        {"start-up entry", StartupEntryText(u"P1", u"USB001", u"M"), u"/P2 \"P1\"\n/O6 \"USB001\"\n/M \"M\""},
        {"tray start", TrayStartText(u"P1", u"ZV4100", false, false), u"/P2 \"P1\"\n/M6 \"ZV4100\"\n"},
        {"tray start off", TrayStartText(u"P1", u"M", true, true), u"/P2 \"P1\"\n/M1 \"M\"\n/R\n/I\n"},
        {"tray start install", TrayStartText(u"P1", u"M", false, true), u"/P2 \"P1\"\n/M1 \"M\"\n/I\n"},
        {"status window", StatusProgramText(u"P1", u"USB001", u"M", false), u"/P2 \"P1\"\n/O6 \"USB001\"\n/M1 \"M\"\n"},
        {"preferences", StatusProgramText(u"P1", u"USB001", u"M", true), u"/P2 \"P1\"\n/O6 \"USB001\"\n/M1 \"M\"\n/E"},
        {"maintenance utility", UtilityCommandText(u"P1", u"Drv", u"ZV-4100", 459010),
         u"/P2 \"P1\"\n/D3 \"Drv\"\n/M7 \"ZV-4100\"\n/HWND \"459010\"\n/SPL"},
        {"utility, widest handle", UtilityCommandText(u"", u"", u"", 18446744073709551615ull),
         u"/P0 \"\"\n/D0 \"\"\n/M0 \"\"\n/HWND \"18446744073709551615\"\n/SPL"},
        {"menu program", MenuProgramText(u"/x 1", u"P1", u"M", u"D", u"USB001"),
         u"/x 1\n/P \"P1\"\n/M \"M\"\n/D \"D\"\n/O \"USB001\""},
        {"fallback", TrayFallbackCommandLine(u"C:\\Drv\\zevtray.exe", u"P1", u"USB001", u"M", true),
         u"\"C:\\Drv\\zevtray.exe\" /P2 \"P1\" /O6 \"USB001\" /M \"M\" /R"},
        {"command line", FileCommandLine(u"C:\\Drv\\ZVRUN.EXE", u"C:\\T\\ZV_1A.tmp"),
         u"\"C:\\Drv\\ZVRUN.EXE\" /FU \"C:\\T\\ZV_1A.tmp\""},
        {"program alone", ProgramCommandLine(u"C:\\Drv\\APP.EXE", u""), u"\"C:\\Drv\\APP.EXE\""},
        {"program and arguments", ProgramCommandLine(u"C:\\Drv\\APP.EXE", u"/x \"1\""),
         u"\"C:\\Drv\\APP.EXE\" /x \"1\""},
        {"start-up data", StartupCommandLine(u"C:\\Drv\\zevtray.exe", u"C:\\T\\ZV_1A.tmp"),
         u"\"C:\\Drv\\zevtray.exe\" /FU \"C:\\T\\ZV_1A.tmp\" /EF \"HKCU\""},
    };
    // Each text must be accepted and match byte for byte, including whether it ends with a line
    // break.
    for (const Case& c : cases) {
        EXPECT_TRUE(c.text.Ok()) << c.what;
        EXPECT_EQ(c.text.text, c.expected) << c.what;
    }
}

TEST(ParamTexts, UtilityFileHoldsThreeFullLengthNames) {
    // Three names of 259 characters: far beyond one 260-character buffer, written whole.
    const std::u16string name(259, u'n');
    // Each name is written whole behind its 259 prefix; one more character in the first name gets
    // the text refused.
    const ParamText t = UtilityCommandText(name, name, name, 7);
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(t.text, u"/P259 \"" + name + u"\"\n/D259 \"" + name + u"\"\n/M259 \"" + name + u"\"\n/HWND \"7\"\n/SPL");
    EXPECT_FALSE(UtilityCommandText(name + u"n", name, name, 7).Ok());
}

TEST(ParamTexts, LengthPrefixedValuesMayHoldQuotes) {
    // A length-prefixed value can hold a quote and /R without setting the R flag, and the status
    // program's /O value keeps its line break.
    const ParamValues v = ReadBack(TrayEntryDialogText(u"A\" /R \"B"));
    EXPECT_TRUE(v.Has(S::TD));
    EXPECT_FALSE(v.Has(S::R));
    EXPECT_EQ(v.Value(S::P), u"A\" /R \"B");
    EXPECT_EQ(ReadBack(StatusProgramText(u"a\"b", u"c\nd", u"e/f", true)).Value(S::O), u"c\nd");
}

TEST(ParamTexts, UnprefixedValuesWithQuotesOrLineBreaksAreRefused) {
    // A quote, a carriage return, a line feed and a NUL are each tried in every unprefixed
    // position.
    const std::u16string bad[] = {u"A\" /R \"B", u"A\rB", u"A\nB", std::u16string(u"A\0B", 3)};
    const std::u16string ok = u"P1";
    for (const std::u16string& b : bad) {
        struct Case {
            ParamText text;
            std::u16string refused;
        };
        const InkOrderInk ink{};
        // refused names the switch as that text writes it, so lower-case /m for the monitor file,
        // or program for the program path.
        const Case cases[] = {
            {InkOrderText(ok, b, ok, ok, ok, {&ink, 1}), u"/P"},
            {InkOrderText(ok, ok, ok, ok, b, {&ink, 1}), u"/O"},
            {InkMonitorText(ok, ok, ok, b, ok, 0), u"/m"},
            {InkMonitorText(ok, ok, ok, ok, b, 0), u"/PS"},
            {StartupEntryText(ok, ok, b), u"/M"},
            {MenuProgramText(ok, ok, ok, b, ok), u"/D"},
            {TrayFallbackCommandLine(u"C:\\t.exe", ok, ok, b, false), u"/M"},
            {FileCommandLine(b, u"C:\\f.tmp"), u"program"},
        };
        for (const Case& c : cases) {
            EXPECT_FALSE(c.text.Ok());
            EXPECT_EQ(c.text.refused, c.refused);
            EXPECT_TRUE(c.text.text.empty());
        }
    }
    // A line break in the menu program's first line is refused and reported as first line.
    EXPECT_EQ(MenuProgramText(u"/x\n/R", u"P", u"M", u"D", u"O").refused, u"first line");
    EXPECT_TRUE(MenuProgramText(u"/x \"1\"", u"P", u"M", u"D", u"O").Ok());  // quotes are switch text here
}

TEST(ParamTexts, OverLongValuesAndAmbiguousPathsAreRefused) {
    // kMaxParamValue characters are accepted and one more is refused, in every text shown.
    const std::u16string fits(kMaxParamValue, u'x');
    const std::u16string tooLong = fits + u"x";
    EXPECT_TRUE(TrayEntryDialogText(fits).Ok());
    EXPECT_EQ(TrayEntryDialogText(tooLong).refused, u"/P");
    EXPECT_EQ(StatusProgramText(u"P", u"O", tooLong, false).refused, u"/M");
    EXPECT_EQ(InkMonitorText(tooLong, u"D", u"O", u"M", u"L", 1).refused, u"/p");
    // A program path that is empty or ends in a backslash is refused, and so is a command file
    // path ending in one.
    EXPECT_EQ(FileCommandLine(u"C:\\Drv\\", u"C:\\f.tmp").refused, u"program");
    EXPECT_EQ(FileCommandLine(u"", u"C:\\f.tmp").refused, u"program");
    EXPECT_EQ(StartupCommandLine(u"C:\\t.exe", u"C:\\T\\").refused, u"/FU");
}

TEST(ParamTexts, CommandFileOfAStartupEntry) {
    // The command file comes back from a line built by StartupCommandLine; a line without /FU, or
    // whose quote never closes, gives an empty path.
    EXPECT_EQ(CommandFileOfStartupCommand(StartupCommandLine(u"C:\\t.exe", u"C:\\T\\ZV_1.tmp").text),
              u"C:\\T\\ZV_1.tmp");
    EXPECT_EQ(CommandFileOfStartupCommand(u"\"C:\\t.exe\" /P2 \"P1\""), u"");
    EXPECT_EQ(CommandFileOfStartupCommand(u"\"C:\\t.exe\" /FU \"C:\\T\\ZV_1.tmp"), u"");
}

// The maintenance utility program's command line: every value quoted, the options as given (two
// blanks when there are none), the launcher's window handle at its full width; values that the
// program's argument rules would read differently are refused.
TEST(ParamTexts, UtilityProgramCommandLine) {
    // The handle 0x1A2B is written in decimal as 6699, and the options go in verbatim between /M's
    // value and /H.
    EXPECT_EQ(UtilityProgramCommandLine(u"C:\\Drv\\ZVUTIL.EXE", u"ORVIK ZV-4100", u"ORVIK ZV-4100 Series", u"LPT1:",
                                        u"ZV4100", u"/U \"4\"", 0x1A2B)
                  .text,
              u"\"C:\\Drv\\ZVUTIL.EXE\" /P \"ORVIK ZV-4100\" /D \"ORVIK ZV-4100 Series\" /O \"LPT1:\" /M \"ZV4100\" "
              u"/U \"4\" /H \"6699\"");
    // Empty options leave two blanks before /H, and an empty /O value is still quoted.
    EXPECT_EQ(UtilityProgramCommandLine(u"C:\\U.EXE", u"P", u"D", u"", u"M", u"", 0).text,
              u"\"C:\\U.EXE\" /P \"P\" /D \"D\" /O \"\" /M \"M\"  /H \"0\"");
    // A handle above 32 bits keeps every digit.
    EXPECT_TRUE(UtilityProgramCommandLine(u"C:\\U.EXE", u"P", u"D", u"O", u"M", u"", 0xFFFFFFFF00000010ull)
                    .text.ends_with(u"\"M\"  /H \"18446744069414584336\""));
    struct Case {
        ParamText text;
        std::u16string refused;
    };
    // Refused inputs: a quote, a trailing backslash that would sit just before the closing quote,
    // a line break, a NUL, and a program path ending in a backslash.
    const Case cases[] = {
        {UtilityProgramCommandLine(u"C:\\U.EXE", u"P\" /X \"1", u"D", u"O", u"M", u"", 1), u"/P"},
        {UtilityProgramCommandLine(u"C:\\U.EXE", u"P", u"D\\", u"O", u"M", u"", 1), u"/D"},
        {UtilityProgramCommandLine(u"C:\\U.EXE", u"P", u"D", u"O\r\n", u"M", u"", 1), u"/O"},
        {UtilityProgramCommandLine(u"C:\\U.EXE", u"P", u"D", u"O", std::u16string(u"M\0X", 3), u"", 1), u"/M"},
        {UtilityProgramCommandLine(u"C:\\Drv\\", u"P", u"D", u"O", u"M", u"", 1), u"program"},
    };
    // A refused line is empty and names the offending switch, or program for the path.
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.refused, c.refused);
        EXPECT_TRUE(c.text.text.empty());
    }
}

}  // namespace
}  // namespace zev
