/*
 * Parses the fixed 40-byte info header of a bitmap resource and rejects any header, bit depth,
 * compression or size that the layout cannot describe. It then works out where the colour table
 * and the pixel rows begin. Every offset and length is computed in 64 bits and compared with size
 * before a layout is returned, so a caller can index data by the returned offsets.
 */
#include "controls/dib_resource.h"

#include <cstring>

namespace zev {

namespace {

constexpr std::size_t kInfoHeader = 40;
constexpr std::int32_t kMaxSide = 32767;
constexpr std::uint32_t kRgb = 0, kBitFields = 3;

// Copies through memcpy instead of casting, so the offset needs no alignment; every call here
// reads within the first 40 bytes, which the size check at the top guarantees.
template <typename T>
T Read(const std::uint8_t* data, std::size_t offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof(T));  // little-endian, as the resource stores it
    return value;
}

}  // namespace

std::optional<DibLayout> ReadDibLayout(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kInfoHeader) return std::nullopt;
    const auto headerSize = Read<std::uint32_t>(data, 0);
    const auto width = Read<std::int32_t>(data, 4);
    const auto height = Read<std::int32_t>(data, 8);
    const auto planes = Read<std::uint16_t>(data, 12);
    const auto bitCount = Read<std::uint16_t>(data, 14);
    const auto compression = Read<std::uint32_t>(data, 16);
    const auto used = Read<std::uint32_t>(data, 32);
    // A header longer than 40 bytes is accepted; its extra fields are not read, and the colour
    // table is taken to start right after it.
    if (headerSize < kInfoHeader || headerSize > size || planes != 1) return std::nullopt;
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) return std::nullopt;
    switch (bitCount) {
    case 1: case 4: case 8: case 24:
        if (compression != kRgb) return std::nullopt;
        break;
    case 16: case 32:
        if (compression != kRgb && compression != kBitFields) return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    // Example: 8 bits allow up to 256 entries, and a zero used count means all 256; 16, 24 and 32
    // bits need no table, so a zero count gives none.
    const std::uint32_t maxColours = bitCount <= 8 ? (1u << bitCount) : 0;
    if (bitCount <= 8 && used > maxColours) return std::nullopt;
    DibLayout out;
    out.width = width;
    out.height = height < 0 ? -height : height;
    out.topDown = height < 0;
    out.bitCount = bitCount;
    out.colours = used ? used : maxColours;
    // Three colour masks follow a plain info header of a bit-field bitmap.
    const std::size_t masks = compression == kBitFields && headerSize == kInfoHeader ? 12 : 0;
    out.tableOffset = headerSize + masks;
    const std::uint64_t table = static_cast<std::uint64_t>(out.colours) * 4;
    // Rows are padded to a multiple of 4 bytes: a 3-pixel row at 24 bits takes (72 + 31) / 32 * 4
    // = 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitCount + 31) / 32 * 4;
    const std::uint64_t bits = stride * static_cast<std::uint64_t>(out.height);
    const std::uint64_t end = out.tableOffset + table + bits;
    // Width and height are at most 32767 and depth at most 32 bits, so the 64-bit sum cannot wrap,
    // and this one comparison bounds the table and the pixels.
    if (out.tableOffset > size || end > size) return std::nullopt;
    out.bitsOffset = static_cast<std::size_t>(out.tableOffset + table);
    out.bitsSize = static_cast<std::size_t>(bits);
    return out;
}

}  // namespace zev
