// [Language] lines and the choice of a line for a user language: portable, runs natively and
// under Wine.
#include "foundation/language_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zev {
namespace {

// A section block as the profile reader returns it: NUL after each line, one more at the end.
std::u16string Block(std::initializer_list<std::u16string> lines) {
    std::u16string block;
    for (const auto& line : lines) {
        block += line;
        block += u'\0';
    }
    block += u'\0';
    return block;
}

std::vector<std::u16string> Names(const std::vector<LanguageEntry>& entries) {
    std::vector<std::u16string> names;
    for (const auto& e : entries) names.push_back(e.section);
    return names;
}

TEST(LanguageListParse, IdsAreHexadecimalAndOnlyDigitsCount) {
    struct Case {
        std::u16string line;
        uint32_t primary;
        uint32_t sub;
    };
    const Case cases[] = {
        {u"JPN=11,1", 0x11, 0x01},
        {u"ENU=9,1", 0x09, 0x01},
        {u"FRA=C,1", 0x0C, 0x01},
        {u"fra=c,1", 0x0C, 0x01},
        {u"KOR=0x12, 1", 0x12, 0x01},   // "x" and the blank are skipped
        {u"CHT=4,1,extra,9", 0x04, 0x01},  // fields after the second comma are ignored
        {u"X=7", 0x07, 0x00},            // no sub-language field
        {u"Y=,2", 0x00, 0x02},
        {u"Z=1g2h,3", 0x12, 0x03},
        {u"BIG=123456789,1", 0xFFFFFFFFu, 0x01},  // too large to be a language id
    };
    for (const Case& c : cases) {
        const auto entries = ParseLanguageSection(Block({c.line}));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].primary, c.primary);
        EXPECT_EQ(entries[0].sub, c.sub);
    }
}

TEST(LanguageListParse, KeepsOrderAndSkipsLinesWithoutName) {
    const auto entries = ParseLanguageSection(Block({u"JPN=11,1", u"no equals sign", u"=9,1", u"ENU=9,1"}));
    EXPECT_EQ(Names(entries), (std::vector<std::u16string>{u"JPN", u"ENU"}));
}

TEST(LanguageListParse, BlockEndsAtEmptyLineOrAtEndOfView) {
    std::u16string block = u"JPN=11,1";
    block += u'\0';
    block += u'\0';
    block += u"AFTER=9,1";  // past the end of the block
    EXPECT_EQ(Names(ParseLanguageSection(block)), (std::vector<std::u16string>{u"JPN"}));
    // No terminator at all: the last line still counts, nothing is read past the view.
    EXPECT_EQ(Names(ParseLanguageSection(u"ENU=9,1")), (std::vector<std::u16string>{u"ENU"}));
    EXPECT_TRUE(ParseLanguageSection(u"").empty());
}

TEST(LanguageListChoose, PicksExactThenPrimaryThenEnglishThenFirst) {
    const auto entries = ParseLanguageSection(
        Block({u"FRA=C,1", u"ENG=9,2", u"ENU=9,1", u"JPN=11,1", u"DEU=7,1", u"DES=7,2"}));
    struct Case {
        uint32_t langId;
        int expected;
    };
    const Case cases[] = {
        {0x0411, 3},  // Japanese: exact
        {0x0409, 2},  // English (United States): exact, though ENG comes first
        {0x0809, 1},  // English (United Kingdom)
        {0x0C09, 1},  // English (Australia): first English line
        {0x0807, 5},  // German (Switzerland): exact
        {0x0C07, 4},  // German (Austria): first German line
        {0x0416, 1},  // Portuguese: no match, the first English line
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseLanguageEntry(entries, c.langId), c.expected) << std::hex << c.langId;
}

TEST(LanguageListChoose, WithoutEnglishTheFirstLineAndEmptyListNothing) {
    const auto entries = ParseLanguageSection(Block({u"FRA=C,1", u"DEU=7,1"}));
    EXPECT_EQ(ChooseLanguageEntry(entries, 0x0411), 0);
    EXPECT_EQ(ChooseLanguageEntry({}, 0x0409), -1);
}

}  // namespace
}  // namespace zev
