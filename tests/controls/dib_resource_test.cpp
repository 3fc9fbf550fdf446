// Bitmap resources are outside input: their header, colour table and pixels must lie within the
// resource before anything reads them.
#include "controls/dib_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zev {
namespace {

// Builds a 40-byte header and then tail zero bytes. It writes size 40 at 0, width at 4, height at
// 8, one plane at 12, bit count at 14, compression at 16 and colours used at 32. Every other
// header field stays zero.
std::vector<std::uint8_t> Dib(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
                              std::uint32_t used, std::size_t tail) {
    std::vector<std::uint8_t> d(40 + tail, 0);
    const std::uint32_t size = 40;
    const std::uint16_t planes = 1;
    std::memcpy(&d[0], &size, 4);
    std::memcpy(&d[4], &w, 4);
    std::memcpy(&d[8], &h, 4);
    std::memcpy(&d[12], &planes, 2);
    std::memcpy(&d[14], &bits, 2);
    std::memcpy(&d[16], &compression, 4);
    std::memcpy(&d[32], &used, 4);
    return d;
}

TEST(DibResource, LayoutOfWellFormedBitmaps) {
    struct Case {
        std::int32_t w, h;
        std::uint16_t bits;
        std::uint32_t compression, used;
        std::size_t tail;  // bytes after the header
        std::uint32_t colours;
        std::size_t bitsOffset, bitsSize;
    };
    // Worked layouts, each padding rows to 4 bytes. 30 pixels of 4 bits make 15 bytes, padded to
    // 16; a 16-colour table adds 64, so bits start at 40 + 64 = 104. Bit fields (compression 3)
    // add 12 mask bytes before the bits, giving 52. Height -1 reads as 1, top-down. 9 pixels of 1
    // bit make 2 bytes, padded to 4; two rows give 8, and a 2-colour table of 8 bytes starts the
    // bits at 48.
    const Case cases[] = {
        {24, 16, 24, 0, 0, 72 * 16, 0, 40, 72 * 16},          // rows of 72 bytes
        {16, 8, 8, 0, 0, 1024 + 128, 256, 40 + 1024, 128},    // full table
        {16, 8, 8, 0, 16, 64 + 128, 16, 40 + 64, 128},        // 16 used colours
        {30, 30, 4, 0, 0, 64 + 16 * 30, 16, 104, 16 * 30},    // 4 bits: rows of 15 -> 16 bytes
        {1, -1, 32, 3, 0, 12 + 4, 0, 52, 4},                  // bit fields, top-down
        {9, 2, 1, 0, 0, 8 + 8, 2, 48, 8},
    };
    for (const Case& c : cases) {
        const auto d = Dib(c.w, c.h, c.bits, c.compression, c.used, c.tail);
        const auto l = ReadDibLayout(d.data(), d.size());
        // The layout must be present before its fields are read below.
        ASSERT_TRUE(l) << c.bits << " bits " << c.w << "x" << c.h;
        EXPECT_EQ(l->colours, c.colours);
        EXPECT_EQ(l->bitsOffset, c.bitsOffset);
        EXPECT_EQ(l->bitsSize, c.bitsSize);
        EXPECT_EQ(l->height, c.h < 0 ? -c.h : c.h);
        EXPECT_EQ(l->topDown, c.h < 0);
    }
}

TEST(DibResource, RefusesWhatDoesNotFitOrCannotBeDrawn) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    // Each case fails one check. 256 colours need 1024 table bytes but only 12 follow. The pixels
    // are one byte short of 1024 + 128. 17 colours are more than 4 bits can index. Compression 1
    // and bit fields on 8 bits are refused. A bit count of 3, a zero side, a 40000-pixel side or
    // 32767 x 32767 pixels are refused too.
    const Case cases[] = {
        {"short header", std::vector<std::uint8_t>(39, 0)},
        {"table cut short", Dib(16, 8, 8, 0, 256, 12)},
        {"pixels cut short", Dib(16, 8, 8, 0, 0, 1024 + 127)},
        {"more colours than bits allow", Dib(16, 8, 4, 0, 17, 4096)},
        {"run-length compressed", Dib(16, 8, 8, 1, 0, 4096)},
        {"bit fields on 8 bits", Dib(16, 8, 8, 3, 0, 4096)},
        {"bit count 3", Dib(16, 8, 3, 0, 0, 4096)},
        {"zero width", Dib(0, 8, 24, 0, 0, 4096)},
        {"zero height", Dib(8, 0, 24, 0, 0, 4096)},
        {"huge side", Dib(40000, 1, 1, 0, 0, 8192)},
        {"huge pixel count", Dib(32767, 32767, 32, 0, 0, 64)},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadDibLayout(c.data.data(), c.data.size())) << c.what;
    // A null pointer is refused even when a size is given.
    EXPECT_FALSE(ReadDibLayout(nullptr, 100));
    // The header claims 1000 bytes but the buffer holds 44, so the header itself does not fit.
    auto bigHeader = Dib(1, 1, 24, 0, 0, 4);
    const std::uint32_t headerSize = 1000;
    std::memcpy(&bigHeader[0], &headerSize, 4);
    EXPECT_FALSE(ReadDibLayout(bigHeader.data(), bigHeader.size()));
}

}  // namespace
}  // namespace zev
