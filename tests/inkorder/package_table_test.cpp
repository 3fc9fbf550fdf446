// The ink package data: colour codes, kind texts and the package table read within its bytes.
#include "inkorder/package_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace zev {
namespace {

std::vector<uint8_t> Table(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (const uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

TEST(PackageTable, ColourCodes) {
    struct Case {
        std::u16string_view code;
        uint16_t index;
        uint16_t bitmap;
        bool known;
    };
    const Case cases[] = {
        {u"BK", 0, 31200, true}, {u"C", 1, 31201, true},  {u"CL", 99, 31199, true},  {u"CLR", 12, 31222, true},
        {u"OR", 11, 31221, true}, {u"BL", 11, 31221, true}, {u"LGY", 13, 31223, true}, {u"bk", 0, 31200, false},
        {u"XX", 0, 31200, false}, {u"", 0, 31200, false},
    };
    for (const Case& c : cases) {
        bool known = !c.known;
        const InkColourCode found = LookUpInkColour(c.code, &known);
        EXPECT_EQ(found.inkIndex, c.index) << std::string(c.code.begin(), c.code.end());
        EXPECT_EQ(found.bitmapId, c.bitmap);
        EXPECT_EQ(known, c.known);
    }
}

TEST(PackageTable, KindTexts) {
    EXPECT_EQ(PackageKindText(u"L", 1), u"Low");
    EXPECT_EQ(PackageKindText(u"L", 2), u"Low");
    EXPECT_EQ(PackageKindText(u"LH", 1), u"End");
    EXPECT_EQ(PackageKindText(u"LH", 2), u"Low2");
    EXPECT_EQ(PackageKindText(u"E", 2), u"End");
    EXPECT_EQ(PackageKindText(u"l", 2), u"End");
}

TEST(PackageTable, FindsTheRecordWithinTheBytes) {
    const std::vector<uint8_t> table = Table({0, 31200, 31160, 3, 31203, 31163, 0xFFFF, 0, 0, 5, 31205, 31165});
    auto found = FindInkPackage(table.data(), table.size(), 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bitmapId, 31203);
    EXPECT_EQ(found->stringId, 31163);
    // After the end record nothing counts; no match gives the first record.
    found = FindInkPackage(table.data(), table.size(), 5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bitmapId, 31200);
    // A table cut inside its second record: only the whole first record is read.
    found = FindInkPackage(table.data(), 10, 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bitmapId, 31200);
    // Nothing before the end, or fewer bytes than one record: none.
    const std::vector<uint8_t> empty = Table({0xFFFF, 31200, 1});
    EXPECT_FALSE(FindInkPackage(empty.data(), empty.size(), 0));
    EXPECT_FALSE(FindInkPackage(table.data(), 5, 0));
    EXPECT_FALSE(FindInkPackage(nullptr, 12, 0));
}

}  // namespace
}  // namespace zev
