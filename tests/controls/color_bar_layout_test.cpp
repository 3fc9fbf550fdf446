// Where the colour bar ends, for the four orientations, edge values and large ranges.
#include "controls/color_bar_layout.h"

#include <gtest/gtest.h>

namespace zev::colorbar {
namespace {

TEST(ColorBarLayout, FourOrientationsAtHalf) {
    const Rect wide{0, 0, 201, 10}, tall{0, 0, 10, 201};
    struct Case {
        int orientation;
        Rect client, bar, rest;
    };
    const Case cases[] = {
        // Range 0 .. 100, value 50: p = a + 50 * (b - a) / 100.
        {FromLeft, wide, {0, 0, 101, 10}, {101, 0, 201, 10}},     // a 0, b 200: p 100
        {FromTop, tall, {0, 0, 10, 101}, {0, 101, 10, 201}},
        {FromRight, wide, {100, 0, 201, 10}, {0, 0, 100, 10}},    // a 200, b 0: p 100
        {FromBottom, tall, {0, 100, 10, 201}, {0, 0, 10, 100}},
    };
    for (const Case& c : cases) {
        const Layout l = ComputeLayout(c.orientation, c.client, 50, 0, 100);
        EXPECT_FALSE(l.empty) << c.orientation;
        EXPECT_EQ(l.bar, c.bar) << c.orientation;
        EXPECT_EQ(l.rest, c.rest) << c.orientation;
    }
}

TEST(ColorBarLayout, DivisionTruncatesTowardZero) {
    // Value 1 of 0 .. 3 on 11 pixels: from the left 0 + 10 / 3 = 3; from the right
    // 10 + (-10) / 3 = 10 - 3 = 7 (rounding down would give 6).
    const Rect client{0, 0, 11, 4};
    EXPECT_EQ(ComputeLayout(FromLeft, client, 1, 0, 3).bar, (Rect{0, 0, 4, 4}));
    EXPECT_EQ(ComputeLayout(FromRight, client, 1, 0, 3).bar, (Rect{7, 0, 11, 4}));
    EXPECT_EQ(ComputeLayout(FromBottom, Rect{0, 0, 4, 11}, 1, 0, 3).bar, (Rect{0, 7, 4, 11}));
}

TEST(ColorBarLayout, EmptyFullAndBrokenRanges) {
    const Rect client{0, 0, 201, 10};
    EXPECT_TRUE(ComputeLayout(FromLeft, client, 0, 0, 100).empty);
    EXPECT_TRUE(ComputeLayout(FromLeft, client, -7, 0, 100).empty);
    const Layout full = ComputeLayout(FromLeft, client, 500, 0, 100);
    EXPECT_FALSE(full.empty);
    EXPECT_EQ(full.bar, (Rect{0, 0, 201, 10}));
    EXPECT_EQ(full.rest.left, 201);
    // A maximum not above the minimum would divide by zero: empty.
    for (auto [lo, hi] : {std::pair{0, 0}, {100, 0}, {5, 5}}) {
        EXPECT_TRUE(ComputeLayout(FromLeft, client, 50, lo, hi).empty) << lo << ".." << hi;
    }
    EXPECT_TRUE(ComputeLayout(7, client, 50, 0, 100).empty);  // no such orientation
}

TEST(ColorBarLayout, LargeRangesDoNotOverflow) {
    // (v - min) * (b - a) = 1.5e9 * 200 needs more than 32 bits.
    const Rect client{0, 0, 201, 10};
    EXPECT_EQ(ComputeLayout(FromLeft, client, 1500000000, 0, 2000000000).bar.right, 151);
    EXPECT_EQ(ComputeLayout(FromRight, client, 1500000000, 0, 2000000000).bar.left, 50);
    // The whole 32-bit range.
    EXPECT_EQ(ComputeLayout(FromLeft, client, 0, INT32_MIN, INT32_MAX).bar.right, 101);  // 2^31 * 200 / (2^32 - 1) = 100
}

}  // namespace
}  // namespace zev::colorbar
