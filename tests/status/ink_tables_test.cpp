// The nine-ink and colour-key tables and the lookups on them.
#include "status/ink_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace zev;

TEST(InkTables, NineInkTableIsConsistent) {
    std::set<int32_t> positions;
    for (const InkTableRow& row : kNineInkTable) {
        // A row with position -1 is a filler: it must have code 0xFF and colour key -1 and is not
        // counted as an ink.
        if (row.nPosition == -1) {
            EXPECT_EQ(row.byInkCode, 0xFF);
            EXPECT_EQ(row.nColourKey, -1);
            continue;
        }
        positions.insert(row.nPosition);
        EXPECT_NE(ColourBitOfKey(row.nColourKey), 0u) << row.nPosition;
        // Each ink's name resource id is 4150 plus its position.
        EXPECT_EQ(row.dwInkNameId, 4150u + static_cast<uint32_t>(row.nPosition));
    }
    // Positions 0 to 8 must all appear; a repeated position would not change the set and is not
    // caught here.
    EXPECT_EQ(positions, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(kNineInkTable[std::size(kNineInkTable) - 1].nPosition, -1);
}

TEST(InkTables, RowByCodeAndPosition) {
    // Lookup needs both code and position: code 0x01 is found only at position 7.
    EXPECT_EQ(FindInkRow(0x01, 0), nullptr);
    const InkTableRow* pk = FindInkRow(0x01, 7);
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(std::u16string(pk->pszDriverKey), u"PK");
    EXPECT_EQ(std::u16string(FindInkRow(0x0F, 1)->pszDriverKey), u"LLK");
    EXPECT_EQ(FindInkRow(0xFF, -1), nullptr);  // the end row is not an ink
}

TEST(InkTables, MeterColours) {
    struct Case {
        uint8_t code;
        int32_t colour;
    };
    for (const Case& c : {Case{0x0B, 1}, Case{0x01, 1}, Case{0x02, 0}, Case{0x07, 6}, Case{0x0F, 12},
                          Case{0x05, 4}, Case{0xFF, 0}}) {
        EXPECT_EQ(MeterColourOfInkCode(c.code), c.colour) << int(c.code);
    }
    // Positions 0 to 8 in order; position 2 and position 7 share colour 1. Out-of-range positions
    // give 0.
    const int32_t byPosition[9] = {6, 12, 1, 8, 5, 2, 3, 1, 4};
    for (int p = 0; p < 9; ++p) EXPECT_EQ(MeterColourOfPosition(p), byPosition[p]);
    EXPECT_EQ(MeterColourOfPosition(-1), 0);
    EXPECT_EQ(MeterColourOfPosition(9), 0);
}

TEST(InkTables, ColourBits) {
    // Keys 0 to 12 map to 1 << key. Key 13 takes the top bit and key 14 takes bit 13; keys from 15
    // up have no bit.
    EXPECT_EQ(ColourBitOfKey(0), 0x1u);
    EXPECT_EQ(ColourBitOfKey(12), 0x1000u);
    EXPECT_EQ(ColourBitOfKey(13), 0x80000000u);
    EXPECT_EQ(ColourBitOfKey(14), 0x2000u);
    EXPECT_EQ(ColourBitOfKey(99), 0u);
    EXPECT_EQ(ColourBitOfKey(15), 0u);
    EXPECT_EQ(ColourBitOfInkCode(0x01), 0x1u);     // key 0
    EXPECT_EQ(ColourBitOfInkCode(0x0B), 0x100u);   // key 8
    EXPECT_EQ(ColourBitOfInkCode(0x0F), 0x1000u);  // key 12
    EXPECT_EQ(ColourBitOfInkCode(0x02), 0u);
}

TEST(InkTables, ColourNamesJoinInTableOrder) {
    const auto load = [](uint32_t id) {
        std::u16string name(2, u'#');
        name[1] = static_cast<char16_t>(u'A' + id - 34100);
        return name;
    };
    EXPECT_EQ(JoinColourNames(0x1 | 0x2, load), u"#A/#B");
    // The output is in key order (2, 13, 14 give C, N, O), not bit order, which would put key 14's
    // bit 0x2000 before key 13's 0x80000000.
    EXPECT_EQ(JoinColourNames(0x80000000 | 0x2000 | 0x4, load), u"#C/#N/#O");  // keys 2, 13, 14
    EXPECT_EQ(JoinColourNames(0x1000, load), u"#M");
    EXPECT_EQ(JoinColourNames(0, load), u"");
    // Bit 14 belongs to no key and is skipped.
    EXPECT_EQ(JoinColourNames(0x4000, load), u"");  // a bit of no key
}

TEST(InkTables, InkInfoKeys) {
    EXPECT_EQ(std::u16string(InkInfoKeyOfColourIndex(0)), u"BK");
    // Indexes 0 to 15 have a key; 16 and negative indexes give null.
    EXPECT_EQ(std::u16string(InkInfoKeyOfColourIndex(13)), u"LLK");
    EXPECT_EQ(std::u16string(InkInfoKeyOfColourIndex(15)), u"OR");
    EXPECT_EQ(InkInfoKeyOfColourIndex(16), nullptr);
    EXPECT_EQ(InkInfoKeyOfColourIndex(-1), nullptr);
}

TEST(InkTables, VerticalText) {
    std::u16string out;
    ASSERT_TRUE(MakeVerticalInkText(u"Photo/Black", out));
    // Each "/" becomes CR LF, so a two-word name becomes two lines.
    EXPECT_EQ(out, u"Photo\r\nBlack");
    ASSERT_TRUE(MakeVerticalInkText(u"Cyan", out));
    EXPECT_EQ(out, u"Cyan");
    EXPECT_FALSE(MakeVerticalInkText(u"", out));

    // 127 characters fit with the terminator; each "/" adds one.
    const std::u16string fits(125, u'a');
    EXPECT_TRUE(MakeVerticalInkText(fits + u"/", out));
    EXPECT_EQ(out.size(), 127u);
    // 125 letters plus two "/" grow to 129 characters, past the limit, so the call fails.
    EXPECT_FALSE(MakeVerticalInkText(fits + u"//", out));
    // On failure the output is left empty.
    EXPECT_TRUE(out.empty());
}

}  // namespace
