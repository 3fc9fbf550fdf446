// Parameter files: the ordered writer, the reader (lengths, case, quotes, "/FU" chains) and the
// file bytes. Portable: runs natively and under Wine.
#include "foundation/param_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zev {
namespace {

using S = ParamSwitch;

// Reads with an empty loader and checks the status, then returns the values even after a failure,
// so a case can look at what was read.
ParamValues Read(std::u16string_view text, ParamReadStatus expected = ParamReadStatus::Ok) {
    ParamValues v;
    const ParamReadResult r = ReadParamText(text, {}, v);
    EXPECT_EQ(r.status, expected) << std::string(text.begin(), text.end());
    return v;
}

TEST(ParamFileWriter, WritesPresentSwitchesInFixedOrderWithLengths) {
    ParamValues v;
    v.SetFlag(S::TD);
    v.Set(S::HWND, u"1234");
    v.Set(S::M, u"ZV4100");
    v.SetFlag(S::R);
    v.Set(S::O, u"LPT1:");
    v.Set(S::P, u"ORVIK ZV-4100");
    v.Set(S::EF, u"HKCU");  // command lines only: never in a file
    // /FU is missing from the expected text as well, so neither it nor /EF is written to a file.
    v.Set(S::FU, u"C:\\x.tmp");
    const ParamText t = WriteParamText(v);
    ASSERT_TRUE(t.Ok());
    // The written order (P, O, M, R, HWND, TD) is fixed and does not follow the order the values
    // were set; each value carries its length in characters, such as /P13 for a 13-character
    // printer name, while flags carry none.
    EXPECT_EQ(t.text, u"/P13 \"ORVIK ZV-4100\"\n/O5 \"LPT1:\"\n/M6 \"ZV4100\"\n/R\n/HWND4 \"1234\"\n/TD\n");
}

TEST(ParamFileWriter, EveryWrittenSwitchReadsBackEvenWithQuotesAndSlashes) {
    ParamValues v;
    // Covers every switch before FU in enum order: every third becomes a flag, the rest get values
    // holding quotes, their own switch name and text that looks like further switches.
    for (size_t i = 0; i < static_cast<size_t>(S::FU); ++i) {
        const auto s = static_cast<S>(i);
        if (i % 3 == 0) {
            v.SetFlag(s);
        } else {
            v.Set(s, u"v\"" + std::u16string(ParamSwitchName(s)) + u"\" /R /FU \"x\"");
        }
    }
    v.Set(S::D, u"");
    // The longest allowed value, made only of quotes, still reads back because the length prefix
    // decides where it ends.
    v.Set(S::P, std::u16string(kMaxParamValue, u'\"'));
    const ParamText t = WriteParamText(v);
    ASSERT_TRUE(t.Ok());
    EXPECT_EQ(Read(t.text), v);
}

TEST(ParamFileWriter, RefusesValuesThatDoNotFitOrHoldNul) {
    ParamValues v;
    // One character past the limit: the refusal names the switch and the text stays empty.
    v.Set(S::O, std::u16string(kMaxParamValue + 1, u'a'));
    EXPECT_EQ(WriteParamText(v).refused, u"/O");
    EXPECT_TRUE(WriteParamText(v).text.empty());
    v.Set(S::O, std::u16string(u"a\0b", 3));
    EXPECT_EQ(WriteParamText(v).refused, u"/O");
}

TEST(ParamFileReader, ReadsTheFormsWritersUse) {
    struct Case {
        std::u16string text;
        S sw;
        std::u16string value;
    };
    const Case cases[] = {
        {u"/P13 \"ORVIK ZV-4100\"", S::P, u"ORVIK ZV-4100"},
        {u"/P5 \"a\"b/c\" /M \"x\"", S::P, u"a\"b/c"},       // length: quotes and slashes are value
        {u"/P5 \"a\"b/c\" /M \"x\"", S::M, u"x"},            // and the text goes on after it
        {u"/p\"lower\"\n /d\"drv\"", S::P, u"lower"},         // lower case, no blank before the quote
        {u"/p\"lower\"\n /d\"drv\"", S::D, u"drv"},
        {u"/Hwnd12 \"123456789012\"", S::HWND, u"123456789012"},
        {u"/P \"a\"b\" /M \"m\"", S::P, u"a"},                // no length: up to the next quote
        {u"/P \"x /R y\"", S::P, u"x /R y"},                  // a "/" inside quotes starts nothing
        {u" /A\n /T \"AUTO20\"\n", S::T, u"AUTO20"},
        {u"/P \"a\"\r\n/M \"b\"\r\n", S::M, u"b"},
        {u"/M junk \"v\"", S::M, u"v"},                       // other characters before the quote skipped
        {u"/P0 \"\"", S::P, u""},
        {u"/ZZ \"/P\" /M \"m\"", S::M, u"m"},                 // unknown switch: skipped with its value
        {u"/P \"first\" /P \"second\"", S::P, u"second"},
    };
    // Each case needs the switch to be present with a value, not only as a flag.
    for (const Case& c : cases) {
        const ParamValues v = Read(c.text);
        EXPECT_TRUE(v.HasValue(c.sw)) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(v.Value(c.sw), c.value) << std::string(c.text.begin(), c.text.end());
    }
    // A switch inside quotes and an unknown switch's value set nothing.
    EXPECT_FALSE(Read(u"/P \"x /R y\"").Has(S::R));
    EXPECT_FALSE(Read(u"/ZZ \"/P\" /M \"m\"").Has(S::P));
}

TEST(ParamFileReader, FlagsStopAtTheNextSwitchOrLine) {
    // Flags end at a line break or a blank before another switch, and lower-case /td still counts.
    const ParamValues v = Read(u"/R\n/I /SPL\n/td\n/P2 \"P1\"");
    EXPECT_TRUE(v.Has(S::R) && v.Has(S::I) && v.Has(S::SPL) && v.Has(S::TD));
    EXPECT_FALSE(v.HasValue(S::R) || v.HasValue(S::I) || v.HasValue(S::TD));
    EXPECT_EQ(v.Value(S::P), u"P1");
    EXPECT_FALSE(v.Has(S::E));
}

TEST(ParamFileReader, RefusesMalformedValues) {
    struct Case {
        std::u16string text;
        ParamReadStatus status;
    };
    const std::u16string fits(kMaxParamValue, u'a');
    // A prefix reaching past the text is LengthPastEnd; one character past kMaxParamValue is
    // ValueTooLong whether the length comes from the prefix or from the closing quote.
    const Case cases[] = {
        {u"/P20 \"abc\"", ParamReadStatus::LengthPastEnd},
        {u"/P4 \"abc", ParamReadStatus::LengthPastEnd},
        {u"/P260 \"" + fits + u"a\"", ParamReadStatus::ValueTooLong},
        {u"/P99999999999999999999999 \"a\"", ParamReadStatus::ValueTooLong},  // no overflow
        {u"/P \"" + fits + u"a\"", ParamReadStatus::ValueTooLong},
        {u"/P \"abc", ParamReadStatus::Unterminated},
        {u"/P259 \"" + fits + u"\"", ParamReadStatus::Ok},
        {u"/P \"" + fits + u"\"", ParamReadStatus::Ok},
    };
    for (const Case& c : cases) Read(c.text, c.status);
}

// Files of a loader keyed by upper-case path, as a file system that ignores case would see them.
struct FakeFiles {
    // files maps upper-case paths to contents; asked records every requested path as it was given.
    std::map<std::u16string, std::u16string> files;
    std::vector<std::u16string> asked;

    ParamFileLoader Loader() {
        return [this](std::u16string_view path) -> std::optional<ParamFileText> {
            asked.emplace_back(path);
            std::u16string key(path);
            // Only ASCII a to z are upper-cased, by subtracting 32.
            for (char16_t& c : key) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
            auto it = files.find(key);
            if (it == files.end()) return std::nullopt;
            // The stored upper-case key is returned as the path, which is why filesRead lists A
            // and B.
            return ParamFileText{it->first, it->second};
        };
    }
};

TEST(ParamFileReader, FollowsFuIntoFurtherFiles) {
    FakeFiles fs;
    fs.files[u"A"] = u"/P \"from a\"\n/FU \"b\"\n/M \"a\"";
    fs.files[u"B"] = u"/M \"from b\"\n/D \"b\"";
    ParamValues v;
    // The quoted program name at the front is skipped; /FU loads A, A's /FU loads B, and /EF after
    // it is still read.
    const ParamReadResult r = ReadParamText(u"\"prog.exe\" /FU \"a\" /EF \"HKCU\"", fs.Loader(), v);
    EXPECT_EQ(r.status, ParamReadStatus::Ok);
    EXPECT_EQ(r.filesRead, (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(v.Value(S::P), u"from a");
    // D appears only in B, so a further file's switches join the same set of values.
    EXPECT_EQ(v.Value(S::D), u"b");
    EXPECT_EQ(v.Value(S::M), u"a");  // the line after "/FU" comes later
    EXPECT_EQ(v.Value(S::EF), u"HKCU");
}

TEST(ParamFileReader, RefusesFilesNamingThemselvesCyclesAndLongChains) {
    FakeFiles fs;
    // SELF names itself in lower case, and C1 and C2 name each other in differing case; both loops
    // are still expected to be caught.
    fs.files[u"SELF"] = u"/P \"x\"\n/FU \"self\"";
    fs.files[u"C1"] = u"/FU \"c2\"";
    fs.files[u"C2"] = u"/FU \"C1\"";
    // The chain from L1 opens five files and is refused; starting at L2 opens four and succeeds.
    fs.files[u"L1"] = u"/FU \"L2\"";
    fs.files[u"L2"] = u"/FU \"L3\"";
    fs.files[u"L3"] = u"/FU \"L4\"";
    fs.files[u"L4"] = u"/FU \"L5\"";
    fs.files[u"L5"] = u"/P \"end\"";
    struct Case {
        std::u16string text;
        ParamReadStatus status;
    };
    const Case cases[] = {
        {u"/FU \"SELF\"", ParamReadStatus::FileLoop},
        {u"/FU \"c1\"", ParamReadStatus::FileLoop},
        {u"/FU \"L1\"", ParamReadStatus::TooManyFiles},
        {u"/FU \"L2\"", ParamReadStatus::Ok},  // four files are fine
    };
    for (const Case& c : cases) {
        ParamValues v;
        fs.asked.clear();
        const ParamReadResult r = ReadParamText(c.text, fs.Loader(), v);
        EXPECT_EQ(r.status, c.status) << std::string(c.text.begin(), c.text.end());
        // The reader asks the loader at most once beyond kMaxParamFiles before it stops.
        EXPECT_LE(fs.asked.size(), kMaxParamFiles + 1);
    }
}

TEST(ParamFileReader, UnreadableFileKeepsTheOtherSwitches) {
    FakeFiles fs;
    ParamValues v;
    // FileUnreadable is reported but is not a failure: switches before and after the missing file
    // are kept, and the name comes back as written.
    const ParamReadResult r = ReadParamText(u"/P \"p\" /FU \"missing\" /EF \"HKCU\"", fs.Loader(), v);
    EXPECT_EQ(r.status, ParamReadStatus::FileUnreadable);
    EXPECT_FALSE(ParamReadFailed(r.status));
    EXPECT_EQ(r.unreadableFile, u"missing");
    EXPECT_EQ(v.Value(S::P), u"p");
    EXPECT_EQ(v.Value(S::EF), u"HKCU");
}

TEST(ParamFileBytes, EncodedAsUtf16LeWithOneNulAndNoBom) {
    // Each character becomes two bytes, low byte first (é as E9 00), followed by one two-byte NUL:
    // 10 bytes and no byte-order mark.
    EXPECT_EQ(EncodeParamFile(u"/R\n\u00e9"), std::string("/\0R\0\n\0\xe9\0\0\0", 10));
    // Even empty text gets its terminating NUL.
    EXPECT_EQ(EncodeParamFile(u""), std::string("\0\0", 2));
}

TEST(ParamFileBytes, DecodingHandlesOddCountsMissingNulAndBom) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {std::string("/\0R\0\0\0", 6), u"/R"},
        {std::string("/\0R\0", 4), u"/R"},              // no NUL: the whole file
        {std::string("/\0R\0x", 5), u"/R"},             // odd last byte ignored
        {std::string("/\0R\0\0\0/\0I\0", 10), u"/R"},   // text ends at the first NUL
        {std::string("\xff\xfe/\0R\0", 6), u"/R"},      // byte-order mark skipped
        {std::string("x", 1), u""},
        {std::string(), u""},
    };
    // Decoding stops at the first NUL, skips an FF FE mark and ignores an odd last byte.
    for (const Case& c : cases) EXPECT_EQ(DecodeParamFile(c.bytes), c.text);
}

}  // namespace
}  // namespace zev
