// Layout of the colour bar, without windows: where the bar ends for a value in a range, for the
// four orientations.
#pragma once

#include <cstdint>

namespace zev::colorbar {

// Orientation: the edge the bar grows from.
enum Orientation : int { FromLeft = 0, FromTop = 1, FromRight = 2, FromBottom = 3 };

// Rectangles are left, top, right (exclusive), bottom (exclusive).
struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Layout {
    bool empty = true;  // the whole client shows the background
    Rect bar;
    Rect rest;
};

// The bar covers the value's share of the client along the orientation's axis, computed in 64
// bits and truncated toward zero. A value at or below the minimum, and a range whose maximum is
// not above its minimum, give an empty bar; a value above the maximum a full one.
Layout ComputeLayout(int orientation, const Rect& client, std::int32_t value, std::int32_t minimum,
                     std::int32_t maximum);

}  // namespace zev::colorbar
