/*
 * Checks the text helpers: bounded copying into fixed buffers, kernel object names, single-value
 * templates, and conversion to and from the system code page.
 */
#include "foundation/text_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextUtil, CopyFixedRefusesTextsThatDoNotFit) {
    wchar_t buf[5];
    // Four characters plus the terminator fill the five-element buffer exactly; one character more
    // is refused and leaves an empty text, as null does.
    EXPECT_TRUE(zev::CopyFixed(buf, L"abcd"));
    EXPECT_STREQ(buf, L"abcd");
    EXPECT_FALSE(zev::CopyFixed(buf, L"abcde"));
    EXPECT_STREQ(buf, L"");
    EXPECT_FALSE(zev::CopyFixed(buf, nullptr));
    EXPECT_STREQ(buf, L"");
}

TEST(TextUtil, KernelObjectNamesTurnBackslashesIntoSlashes) {
    EXPECT_EQ(zev::KernelObjectName(L"ZV_MONS_", L"\\\\server\\Printer 1"), L"ZV_MONS_//server/Printer 1");
}

TEST(TextUtil, FillTemplateSubstitutesOneConversionAndCopiesTheRest) {
    struct Case {
        const wchar_t* templ;
        const wchar_t* value;
        const wchar_t* expected;
    };
    // A conversion with flags and width still takes the value but is not padded; a lone trailing
    // percent stays literal.
    const Case cases[] = {
        {L"Paper: %s", L"A4", L"Paper: A4"},
        {L"%d%% left", L"40", L"40% left"},
        {L"no conversion", L"x", L"no conversion"},
        {L"%s and %s", L"one", L"one and "},       // only one value is ever filled in
        {L"%n %p %s", L"v", L"%n %p v"},           // unknown conversions stay literal text
        {L"width %-10ls end", L"w", L"width w end"},
        {L"trailing %", L"v", L"trailing %"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zev::FillTemplate(c.templ, c.value), c.expected) << c.templ;
    }
}

TEST(TextUtil, SystemCodePageRoundTripAndUnmappableText) {
    std::string narrow;
    ASSERT_TRUE(zev::ToSystemCodePage(L"Printer 1", narrow));
    EXPECT_EQ(narrow, "Printer 1");
    EXPECT_EQ(zev::FromSystemCodePage(narrow), L"Printer 1");
    // The test expects these two characters to have no mapping in the system code page it runs
    // under, which gives false.
    EXPECT_FALSE(zev::ToSystemCodePage(L"\x4E2D\x6587", narrow));
}

}  // namespace
