/*
 * Placement arithmetic with no window calls: PlaceOnAxis keeps a stored coordinate only while the
 * window stays reachable, DefaultOnAxis gives the fallback, and IsStorablePosition rejects the
 * minimised position.
 */
#include "window/detail_placement_rules.h"

namespace zev {

int32_t PlaceOnAxis(int32_t stored, int32_t windowSize, int32_t screenSize, int32_t defaultValue, bool* usedDefault) {
    // The sum is 64-bit so a stored value near the int32 limit cannot overflow. For example,
    // stored -300 with size 200 ends at -100, so the default is used.
    const int64_t end = static_cast<int64_t>(stored) + windowSize;
    const bool outside = stored > screenSize || end < 0;
    if (usedDefault != nullptr) *usedDefault = outside;
    return outside ? defaultValue : stored;
}

int32_t DefaultOnAxis(int viewType, int32_t windowSize, int32_t screenSize) {
    if (viewType == 3 || viewType == 4) return screenSize - windowSize;
    return (screenSize - windowSize) / 2;
}

bool IsStorablePosition(int32_t left, int32_t top) {
    return left > kMinimizedPosition && top > kMinimizedPosition;
}

}  // namespace zev
