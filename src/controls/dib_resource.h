// Reads the layout of a bitmap resource (a BITMAPINFOHEADER, its colour masks and table, then
// the pixels) without windows. A resource module is outside input: every size and count is
// checked against the resource's length before a caller touches the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zev {

struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;      // positive; topDown tells the row order
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t colours = 0;    // entries of the colour table present in the resource
    std::size_t tableOffset = 0;  // first colour-table entry (blue, green, red, 0)
    std::size_t bitsOffset = 0;   // first pixel byte
    std::size_t bitsSize = 0;
};

// The layout of an uncompressed (or bit-field) bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel,
// at most 32767 pixels each way, whose header, colour table and pixels all lie within the size
// bytes; none otherwise.
std::optional<DibLayout> ReadDibLayout(const std::uint8_t* data, std::size_t size);

}  // namespace zev
