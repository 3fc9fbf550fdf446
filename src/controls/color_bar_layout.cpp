/*
 * Splits a progress bar's client rectangle along one axis into the filled part (bar) and the rest,
 * by linear interpolation of the value between minimum and maximum in 64-bit arithmetic.
 */
#include "controls/color_bar_layout.h"

namespace zev::colorbar {

Layout ComputeLayout(int orientation, const Rect& client, std::int32_t value, std::int32_t minimum,
                     std::int32_t maximum) {
    Layout out;
    out.bar = out.rest = client;
    // Start a and end b of the axis.
    std::int64_t a = 0, b = 0;
    switch (orientation) {
    case FromLeft: a = client.left, b = client.right - 1; break;
    case FromTop: a = client.top, b = client.bottom - 1; break;
    case FromRight: a = client.right - 1, b = client.left; break;
    case FromBottom: a = client.bottom - 1, b = client.top; break;
    default: return out;
    }
    std::int64_t v = value > maximum ? maximum : value;
    out.empty = v <= minimum || maximum <= minimum;
    if (maximum <= minimum) return out;
    if (out.empty) v = minimum;
    // The last pixel reached, with a and b both inclusive: from the left over 0..100 at value 50
    // of 0..100, 0 + 50*99/100 = 49, so the bar covers 0..49 and the rest starts at 50.
    const auto p = static_cast<std::int32_t>(a + (v - minimum) * (b - a) / (static_cast<std::int64_t>(maximum) - minimum));
    switch (orientation) {
    case FromLeft: out.bar.right = out.rest.left = p + 1; break;
    case FromTop: out.bar.bottom = out.rest.top = p + 1; break;
    case FromRight: out.bar.left = out.rest.right = p; break;
    case FromBottom: out.bar.top = out.rest.bottom = p; break;
    }
    return out;
}

}  // namespace zev::colorbar
