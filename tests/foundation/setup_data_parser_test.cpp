// Parser of driver setup data: portable, runs natively and under Wine.
#include "foundation/setup_data_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev {
namespace {

// Each version is a platform with a major and minor number: XP is NT 5.1, 2000 is NT 5.0, NT 4 is
// 4.0, 7 is 6.1 and 98 is 9x 4.10.
constexpr OsVersion kXp{OsPlatform::WinNT, 5, 1};
constexpr OsVersion kWin2000{OsPlatform::WinNT, 5, 0};
constexpr OsVersion kNt4{OsPlatform::WinNT, 4, 0};
constexpr OsVersion kWin7{OsPlatform::WinNT, 6, 1};
constexpr OsVersion kWin98{OsPlatform::Win9x, 4, 10};

constexpr char16_t kDriverKey[] = u"Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series";

// DRIVERDIR and SYSTEMDIR in the data expand to the two fixed folders set here, and conditions are
// judged against os and bits.
SetupDataContext Context(OsVersion os = kXp, unsigned bits = kThisBuildBits) {
    SetupDataContext c;
    c.os = os;
    c.buildBits = bits;
    c.driverDir = u"C:\\DRV\\x64\\3";
    c.systemDir = u"C:\\WINDOWS\\system32";
    return c;
}

// Parses text given as Latin-1 bytes; fails the test when the parse fails.
SetupDataTables Parse(const std::string& text, const SetupDataContext& context = Context()) {
    SetupDataTables t;
    // EXPECT rather than ASSERT, so a failed parse is reported and the test goes on with the
    // tables returned.
    EXPECT_TRUE(ParseSetupData(text, DecodeLatin1, context, t)) << text;
    return t;
}

// A file with the usual REGPATH line and the given REGENTER lines after it.
std::string WithDriverKey(const std::string& entries) {
    // LF line endings here, unlike the CR LF of kRealistic, so both endings are covered.
    return "[Install]\n"
           "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\"\n" +
           entries;
}

std::u16string String(const SetupDataTables& t, std::u16string_view value, std::u16string_view key = kDriverKey) {
    return LookupSetupString(t, key, value);
}

std::optional<uint32_t> Number(const SetupDataTables& t, std::u16string_view value,
                               std::u16string_view key = kDriverKey) {
    return LookupSetupNumber(t, key, value);
}

// A setup data file as drivers ship it: other sections around [Install], comments, CR LF lines.
constexpr char kRealistic[] =
    "; ZV-100 series setup data\r\n"
    "[Version]\r\n"
    "Signature=\"$Windows NT$\"\r\n"
    "REGENTER=DRV,\"BeforeInstall\",\"no\"\r\n"
    "\r\n"
    "[Install]\r\n"
    "  REGPATH = DRV , \"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\"  ; the driver key\r\n"
    "REGPATH=MENU,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\\Menu\"\r\n"
    "REGPATH=PROF,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Profile\"\r\n"
    "REGENTER=DRV,\"InstallPath\",DRIVERDIR+\"\\ZV\"\r\n"
    "REGENTER=DRV,\"ModelID\",\"ZV100\"\r\n"
    "REGENTER=DRV,\"BDAPI_VERSION\",0x10\r\n"
    "REGENTER=DRV,\"Profile\",\"ZVPROF.INI\",WIN9X,WINNT40\r\n"
    "REGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVPROF.INI\",WIN2000\r\n"
    "REGENTER=DRV,\"Caption\",\"Status, ink and \"\"jobs\"\"\"\r\n"
    "REGENTER=MENU,\"Count\",3\r\n"
    "REGENTER=PROF,\"ZV100\",SYSTEMDIR+\"\\ZVPROF.INI\"\r\n"
    "\r\n"
    "[Strings]\r\n"
    "REGPATH=STR,\"HKEY_LOCAL_MACHINE\\Software\\After\"\r\n"
    "REGENTER=DRV,\"AfterInstall\",\"no\"\r\n";

TEST(SetupDataParser, ReadsTheInstallSectionOfARealisticFile) {
    const SetupDataTables t = Parse(kRealistic);
    // DRIVERDIR+"\ZV" joins the driver folder and the quoted suffix into one path.
    EXPECT_EQ(String(t, u"InstallPath"), u"C:\\DRV\\x64\\3\\ZV");
    EXPECT_EQ(String(t, u"ModelID"), u"ZV100");
    // The WIN9X,WINNT40 line is dropped under XP and the WIN2000 line holds, so the driver-folder
    // form wins.
    EXPECT_EQ(String(t, u"Profile"), u"C:\\DRV\\x64\\3\\ZVPROF.INI");
    // A doubled quote inside a quoted field becomes one quote.
    EXPECT_EQ(String(t, u"Caption"), u"Status, ink and \"jobs\"");
    EXPECT_EQ(Number(t, u"Count", u"Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\\Menu"), 3u);
    EXPECT_EQ(String(t, u"ZV100", u"Software\\ORVIK\\ZEVA\\Profile"), u"C:\\WINDOWS\\system32\\ZVPROF.INI");

    // A number answers only the number lookup, a string only the string lookup.
    EXPECT_EQ(Number(t, u"BDAPI_VERSION"), 16u);
    EXPECT_EQ(String(t, u"BDAPI_VERSION"), u"");
    EXPECT_EQ(Number(t, u"ModelID"), std::nullopt);

    // Sections before and after [Install] are not read; no CR is left in any name or value.
    EXPECT_EQ(FindSetupValue(t, kDriverKey, u"BeforeInstall"), nullptr);
    EXPECT_EQ(FindSetupValue(t, kDriverKey, u"AfterInstall"), nullptr);
    EXPECT_EQ(FindSetupValue(t, u"Software\\After", u"AfterInstall"), nullptr);
    // Only the three REGPATH lines inside [Install] are kept; the one under [Strings] is not.
    ASSERT_EQ(t.paths.size(), 3u);
    for (const SetupPath& p : t.paths) EXPECT_EQ(p.path.find(u'\r'), std::u16string::npos);
    for (const SetupValue& v : t.values) EXPECT_EQ(v.text.find(u'\r'), std::u16string::npos);
}

TEST(SetupDataParser, NamesAndKeysMatchIgnoringCase) {
    const SetupDataTables t = Parse(kRealistic);
    EXPECT_EQ(String(t, u"installpath"), u"C:\\DRV\\x64\\3\\ZV");
    // The key path also matches ignoring case.
    EXPECT_EQ(String(t, u"INSTALLPATH", u"software\\orvik\\zeva\\DRIVER\\zv-100 SERIES"), u"C:\\DRV\\x64\\3\\ZV");
    EXPECT_EQ(Number(t, u"bdapi_version"), 16u);
    // The key must match as a whole: no prefix, no trailing "\".
    EXPECT_EQ(String(t, u"InstallPath", u"Software\\ORVIK\\ZEVA\\Driver"), u"");
    EXPECT_EQ(String(t, u"InstallPath", u"Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\\"), u"");
    // Only ASCII letters fold.
    EXPECT_TRUE(EqualsIgnoringAsciiCase(u"abcXYZ", u"ABCxyz"));
    // é and É differ outside ASCII, so they do not match.
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00e9", u"\u00c9"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(u"a", u"ab"));
}

TEST(SetupDataParser, SectionHeaderAndKeyWordsIgnoreCase) {
    const SetupDataTables t = Parse(
        "[install]\n"
        "RegPath=DRV,\"hkey_local_machine\\Software\\K\"\n"
        "regenter=DRV,\"V\",1\n");
    // "[install]", "RegPath" and "regenter" are all accepted.
    EXPECT_EQ(Number(t, u"V", u"Software\\K"), 1u);
}

TEST(SetupDataParser, DataFieldForms) {
    struct Case {
        const char* data;
        std::optional<std::u16string> text;  // String value
        std::optional<uint32_t> number;      // Number value; neither: the entry is dropped
    };
    // Numbers are unsigned 32-bit; a minus sign wraps, so -1 gives 0xFFFFFFFF. Anything outside
    // -2147483648 to 4294967295, and any partial number, drops the entry.
    const Case cases[] = {
        {"\"plain text\"", u"plain text", {}},
        {"\"a,b;c\"", u"a,b;c", {}},
        {"\" padded \"", u" padded ", {}},
        {"\"\"", {}, {}},
        {"DRIVERDIR", u"C:\\DRV\\x64\\3", {}},
        {"driverdir", u"C:\\DRV\\x64\\3", {}},
        {"SystemDir", u"C:\\WINDOWS\\system32", {}},
        {"DRIVERDIR+\"\\ZV\"", u"C:\\DRV\\x64\\3\\ZV", {}},
        {"DRIVERDIR + \" \\ZV \"", u"C:\\DRV\\x64\\3\\ZV", {}},
        {"DRIVERDIR+\\ZV", u"C:\\DRV\\x64\\3\\ZV", {}},
        {"DRIVERDIR+\"\\a,b\"", u"C:\\DRV\\x64\\3\\a,b", {}},
        {"SYSTEMDIR+\"\\zvsys.dll\"", u"C:\\WINDOWS\\system32\\zvsys.dll", {}},
        {"driverdir+\"\\ZV\"", {}, {}},  // the joined form is recognised in upper case only
        {"DRIVERDIRX", {}, {}},
        {"0", {}, 0u},
        {"42", {}, 42u},
        {"0x10", {}, 16u},
        {"0XfF", {}, 255u},
        {"0xFFFFFFFF", {}, 0xFFFFFFFFu},
        {"4294967295", {}, 0xFFFFFFFFu},
        {"-1", {}, 0xFFFFFFFFu},
        {"-2147483648", {}, 0x80000000u},
        {"4294967296", {}, {}},
        {"0x100000000", {}, {}},
        {"-2147483649", {}, {}},
        {"0x", {}, {}},
        {"-", {}, {}},
        {"12abc", {}, {}},
        {"0x1G", {}, {}},
        {"yes", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // "Keep" is always kept, so the values table is never empty and the parse succeeds even in
        // cases where V is dropped.
        const SetupDataTables t = Parse(WithDriverKey("REGENTER=DRV,\"Keep\",1\n"
                                                      "REGENTER=DRV,\"V\"," +
                                                      std::string(c.data) + "\n"));
        const SetupValue* v = FindSetupValue(t, kDriverKey, u"V");
        // Neither a text nor a number expected means the entry must not exist at all.
        if (!c.text && !c.number) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(String(t, u"V"), c.text.value_or(u""));
        EXPECT_EQ(Number(t, u"V"), c.number);
    }
}

TEST(SetupDataParser, FolderWordWithoutKnownFolderIsDropped) {
    SetupDataContext c = Context();
    c.driverDir.clear();
    // With no driver folder, the bare DRIVERDIR entry is dropped while the joined form keeps only
    // its suffix.
    const SetupDataTables t = Parse(WithDriverKey("REGENTER=DRV,\"Dir\",DRIVERDIR\n"
                                                  "REGENTER=DRV,\"Sub\",DRIVERDIR+\"\\ZV\"\n"),
                                    c);
    EXPECT_EQ(FindSetupValue(t, kDriverKey, u"Dir"), nullptr);
    EXPECT_EQ(String(t, u"Sub"), u"\\ZV");
}

TEST(SetupDataParser, ConditionsFollowTheSystemVersionAndBuild) {
    struct Case {
        const char16_t* condition;
        OsVersion os;
        unsigned bits;
        bool holds;
    };
    // WIN2000 holds for NT 5.0 and later; WIN2KLATER only from 5.1 on; WINNT40 only for NT 4. The
    // platform must match, spaces are trimmed, and unknown or quoted words never hold.
    const Case cases[] = {
        {u"", kXp, 64, true},
        {u"ALL", kWin98, 32, true},
        {u"all", kXp, 64, true},
        {u"WIN9X", kWin98, 64, true},
        {u"WIN9X", kXp, 64, false},
        {u"WINNT", kNt4, 64, true},
        {u"WINNT", kWin98, 64, false},
        {u"WINNT40", kNt4, 64, true},
        {u"WINNT40", kXp, 64, false},
        {u"WINNT40", OsVersion{OsPlatform::Win9x, 4, 0}, 64, false},
        {u"WIN2000", kWin2000, 64, true},
        {u"win2000", kXp, 64, true},
        {u"WIN2000", kWin7, 64, true},
        {u"WIN2000", kNt4, 64, false},
        {u"WIN2000", OsVersion{OsPlatform::Win9x, 5, 0}, 64, false},
        {u"WIN2KLATER", kWin2000, 64, false},
        {u"WIN2KLATER", kXp, 64, true},
        {u"WIN2KLATER", kWin7, 64, true},
        {u"WIN2KLATER", OsVersion{OsPlatform::WinNT, 10, 0}, 64, true},
        {u"WIN2KLATER", kNt4, 64, false},
        {u"BUILD32", kXp, 32, true},
        {u"BUILD32", kXp, 64, false},
        {u"BUILD64", kXp, 64, true},
        {u"build64", kXp, 32, false},
        {u" WINNT ", kXp, 64, true},
        {u"WINXP", kXp, 64, false},
        {u"\"WINNT\"", kXp, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.condition, c.condition + std::char_traits<char16_t>::length(c.condition)));
        EXPECT_EQ(SetupConditionHolds(c.condition, c.os, c.bits), c.holds);
    }
}

TEST(SetupDataParser, EntrySurvivesWhenAnyConditionHolds) {
    const std::string file = WithDriverKey(
        "REGENTER=DRV,\"Old\",1,WIN9X,WINNT40\n"
        "REGENTER=DRV,\"New\",2,WIN2000\n"
        "REGENTER=DRV,\"Either\",3,WIN9X,WIN2KLATER\n"
        "REGENTER=DRV,\"Unknown\",4,WINXP\n"
        "REGENTER=DRV,\"EmptyCondition\",5,\n"
        "REGENTER=DRV,\"Bits\",32,BUILD32\n"
        "REGENTER=DRV,\"Bits\",64,BUILD64\n");
    // Under XP, Old fails both its conditions, Either holds through WIN2KLATER, and a trailing
    // comma is an empty condition, which holds.
    const SetupDataTables xp = Parse(file, Context(kXp));
    EXPECT_EQ(Number(xp, u"Old"), std::nullopt);
    EXPECT_EQ(Number(xp, u"New"), 2u);
    EXPECT_EQ(Number(xp, u"Either"), 3u);
    EXPECT_EQ(Number(xp, u"Unknown"), std::nullopt);
    EXPECT_EQ(Number(xp, u"EmptyCondition"), 5u);

    const SetupDataTables nt4 = Parse(file, Context(kNt4));
    EXPECT_EQ(Number(nt4, u"Old"), 1u);
    EXPECT_EQ(Number(nt4, u"New"), std::nullopt);
    EXPECT_EQ(Number(nt4, u"Either"), std::nullopt);

    // With 32 bits only the BUILD32 line survives, and with 64 only the BUILD64 line.
    EXPECT_EQ(Number(Parse(file, Context(kXp, 32)), u"Bits"), 32u);
    EXPECT_EQ(Number(Parse(file, Context(kXp, 64)), u"Bits"), 64u);
    // By default the build that parses decides.
    EXPECT_EQ(Number(Parse(file, Context(kXp)), u"Bits"), sizeof(void*) * 8);
}

TEST(SetupDataParser, ConsecutiveLinesForOneValueReplaceEachOther) {
    const SetupDataTables t = Parse(WithDriverKey(
        "REGENTER=DRV,\"Twice\",1\n"
        "REGENTER=DRV,\"twice\",2\n"  // same value in other case
        "REGENTER=DRV,\"Split\",1\n"
        "REGENTER=DRV,\"Between\",9\n"
        "REGENTER=DRV,\"Split\",2\n"
        "REGENTER=DRV,\"Dropped\",1\n"
        "REGENTER=DRV,\"Dropped\",2,WIN9X\n"  // not kept: the first stays
        "REGENTER=DRV,\"Kind\",7\n"
        "REGENTER=DRV,\"Other\",0\n"
        "REGENTER=DRV,\"Kind\",\"text\"\n"));
    // Adjacent lines for one name, compared ignoring case, replace each other, so the later 2
    // wins.
    EXPECT_EQ(Number(t, u"Twice"), 2u);
    // "Between" separates the two Split lines, so both stay as entries and the lookup answers with
    // the first.
    EXPECT_EQ(Number(t, u"Split"), 1u);
    // The second Dropped line fails its WIN9X condition, so it never replaces the first.
    EXPECT_EQ(Number(t, u"Dropped"), 1u);
    // The first entry answers both lookups: a number, so the string lookup finds nothing.
    EXPECT_EQ(Number(t, u"Kind"), 7u);
    EXPECT_EQ(String(t, u"Kind"), u"");
    // Eight entries remain: the merged Twice, both Splits, Between, Dropped, both Kinds and Other.
    EXPECT_EQ(t.values.size(), 8u);
}

TEST(SetupDataParser, FirstPathEntryOfAKeyDecides) {
    const SetupDataTables t = Parse(
        "[Install]\n"
        "REGPATH=A,\"HKEY_LOCAL_MACHINE\\Software\\K\"\n"
        "REGPATH=B,\"HKEY_LOCAL_MACHINE\\Software\\K\"\n"
        "REGENTER=B,\"V\",2\n"
        "REGENTER=A,\"V\",1\n"
        "REGENTER=B,\"OnlyB\",3\n");
    // The lookup goes through A, the first path name for the key, so B's V and OnlyB are not seen
    // although B's line came first.
    EXPECT_EQ(Number(t, u"V", u"Software\\K"), 1u);
    EXPECT_EQ(Number(t, u"OnlyB", u"Software\\K"), std::nullopt);
}

TEST(SetupDataParser, MalformedEntriesAreDropped) {
    const SetupDataTables t = Parse(
        "[Install]\n"
        "REGPATH=GOOD,\"HKEY_LOCAL_MACHINE\\Software\\Good\"\n"
        "REGPATH=CUR,\"HKEY_CURRENT_USER\\Software\\User\"\n"
        "REGPATH=,\"HKEY_LOCAL_MACHINE\\Software\\NoName\"\n"
        "REGPATH=EMPTY,\"HKEY_LOCAL_MACHINE\\\"\n"
        "REGPATH=ONE\n"
        "REGPATH=MID,\"Root\\HKEY_LOCAL_MACHINE\\Software\\Mid\"\n"
        "REGENTER=GOOD,\"Kept\",1\n"
        "REGENTER=,\"NoPath\",1\n"
        "REGENTER=GOOD,\"\",1\n"
        "REGENTER=GOOD,\"NoData\",\n"
        "REGENTER=GOOD,\"TwoFields\"\n"
        "REGENTER\n"
        "just text\n"
        "=\n"
        "REGENTER=GOOD,\"Unterminated,5\n"
        "REGENTER=CUR,\"V\",1\n");
    // Only GOOD and MID survive: an HKEY_CURRENT_USER root, an empty name, nothing after the root,
    // or a missing path field drop the line.
    ASSERT_EQ(t.paths.size(), 2u);
    EXPECT_EQ(t.paths[0].path, u"Software\\Good");
    EXPECT_EQ(t.paths[1].path, u"Software\\Mid");  // the root may appear anywhere in the text
    ASSERT_EQ(t.values.size(), 2u);
    EXPECT_EQ(t.values[0].valueName, u"Kept");
    // The CUR value stays in the values table although its path was dropped, and the lookup below
    // finds nothing for it.
    EXPECT_EQ(t.values[1].pathName, u"CUR");
    EXPECT_EQ(Number(t, u"V", u"Software\\User"), std::nullopt);
}

TEST(SetupDataParser, FieldsSplitAtCommasOutsideQuotes) {
    struct Case {
        const char16_t* value;
        std::vector<std::u16string> fields;
    };
    // Fields are trimmed, quoted fields keep their outer quotes with doubled quotes collapsed, and
    // an unclosed quote runs to the end: four quotes give three characters.
    const Case cases[] = {
        {u"a,b,c", {u"a", u"b", u"c"}},
        {u" a , b ,c ", {u"a", u"b", u"c"}},
        {u"a,,", {u"a", u"", u""}},
        {u"", {u""}},
        {u"\"x,y\",z", {u"\"x,y\"", u"z"}},
        {u"\"say \"\"hi\"\", ok\",1", {u"\"say \"hi\", ok\"", u"1"}},
        {u"\"\"\"\"", {u"\"\"\""}},
        {u"\"\",1", {u"\"\"", u"1"}},
        {u"W+\"a,b\",c", {u"W+\"a,b\"", u"c"}},
        {u"\"open,never closed", {u"\"open,never closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.value)));
        EXPECT_EQ(SplitSetupFields(c.value), c.fields);
    }
    EXPECT_EQ(UnquoteSetupField(u"\"a\""), u"a");
    // Quotes are removed only when the field both starts and ends with one and has at least two
    // characters.
    EXPECT_EQ(UnquoteSetupField(u"\"a"), u"\"a");
    EXPECT_EQ(UnquoteSetupField(u"\""), u"\"");
    EXPECT_EQ(UnquoteSetupField(u"\"\""), u"");
}

TEST(SetupDataParser, QuotedNamesKeepCommasQuotesAndSemicolons) {
    const SetupDataTables t = Parse(WithDriverKey(
        "REGENTER=DRV,\"Name, with comma\",\"v1\"\n"
        "REGENTER=DRV,\"Say \"\"hi\"\"\",\"v2\" ; a comment\n"
        "REGENTER=DRV,\"Url\",\"http://x/a;b\"\n"));
    EXPECT_EQ(String(t, u"Name, with comma"), u"v1");
    EXPECT_EQ(String(t, u"Say \"hi\""), u"v2");
    EXPECT_EQ(String(t, u"Url"), u"http://x/a;b");
}

TEST(SetupDataParser, ParseFailsUnlessBothTablesHaveEntries) {
    const char* cases[] = {
        "",
        "\n\n",
        "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\nREGENTER=DRV,\"V\",1\n",  // no [Install]
        "[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\n",
        "[Install]\nREGENTER=DRV,\"V\",1\n",
        "[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\nREGENTER=DRV,\"V\",1,WIN9X\n",
        "[Install]\n[Other]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\nREGENTER=DRV,\"V\",1\n",
        "[ Install ]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\nREGENTER=DRV,\"V\",1\n",
        "; [Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\K\"\nREGENTER=DRV,\"V\",1\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        SetupDataTables t;
        // A stale entry put in beforehand shows that a failed parse clears both tables.
        t.paths.push_back({u"stale", u"stale"});
        EXPECT_FALSE(ParseSetupData(text, DecodeLatin1, Context(), t));
        EXPECT_TRUE(t.paths.empty());
        EXPECT_TRUE(t.values.empty());
    }
    SetupDataTables t;
    // Without a decoder the parse fails even on valid text.
    EXPECT_FALSE(ParseSetupData(kRealistic, nullptr, Context(), t));
}

TEST(SetupDataParser, TextEndsAtTheFirstNulByte) {
    std::string text = WithDriverKey("REGENTER=DRV,\"A\",1\n");
    text += '\0';
    text += "REGENTER=DRV,\"B\",2\n";
    const SetupDataTables t = Parse(text);
    EXPECT_EQ(Number(t, u"A"), 1u);
    EXPECT_EQ(Number(t, u"B"), std::nullopt);

    SetupDataTables none;
    // A NUL as the first byte leaves no text, so the parse fails.
    EXPECT_FALSE(ParseSetupData(std::string("\0[Install]", 10), DecodeLatin1, Context(), none));
}

TEST(SetupDataParser, BytesGoThroughTheGivenDecoder) {
    const std::string text = WithDriverKey("REGENTER=DRV,\"Name\",\"caf\xE9\"\n");
    // Byte 0xE9 decodes as Latin-1 to U+00E9.
    EXPECT_EQ(String(Parse(text), u"Name"), u"caf\u00e9");

    // A decoder for another code page: the parser sees only what it produces.
    const SetupTextDecoder shifted = [](std::string_view bytes) {
        std::u16string out = DecodeLatin1(bytes);
        for (char16_t& c : out) {
            if (c == 0xE9) c = 0x0439;
        }
        return out;
    };
    SetupDataTables t;
    ASSERT_TRUE(ParseSetupData(text, shifted, Context(), t));
    EXPECT_EQ(String(t, u"Name"), u"caf\u0439");
}

TEST(SetupDataParser, OddLinesDoNotDisturbTheParse) {
    // A 100000-character line, lines of 5000 quotes or 5000 commas, and stray brackets must all be
    // skipped without disturbing later lines.
    std::string text = "[Install]\r\n\t[\r\n]\r\n\"\r\n;;;\r\n===\r\n,,,\r\n" +
                       std::string(100000, 'x') + "\r\n" + "REGENTER=" + std::string(5000, '"') + "\r\n" +
                       "REGENTER=" + std::string(5000, ',') + "\r\n";
    // The [Install] header of WithDriverKey is cut off, so only its REGPATH and REGENTER lines are
    // appended under the header already written.
    text += WithDriverKey("REGENTER=DRV,\"V\",1\r\n").substr(std::string("[Install]\n").size());
    text += "\r";  // no final LF
    const SetupDataTables t = Parse(text);
    EXPECT_EQ(Number(t, u"V"), 1u);
}

}  // namespace
}  // namespace zev
