// Where the status window goes: the position memory's stored coordinate, checked against the
// screen, or the default. Portable.
#pragma once

#include <cstdint>

namespace zev {

// Stored coordinate read when the position memory holds none.
constexpr int32_t kNoStoredPosition = 0x70000000;
// Where a minimised window sits: such a position is never stored.
constexpr int32_t kMinimizedPosition = -32000;

// One axis: the stored value when the window of that size stays reachable on a screen of that
// size (not beyond its end, not wholly before its start), else the default. *usedDefault tells
// which.
int32_t PlaceOnAxis(int32_t stored, int32_t windowSize, int32_t screenSize, int32_t defaultValue, bool* usedDefault);

// The default position on one axis: the far end for the progress views (3 and 4), else centred.
int32_t DefaultOnAxis(int viewType, int32_t windowSize, int32_t screenSize);

// Whether a window position may be stored (not the position of a minimised window).
bool IsStorablePosition(int32_t left, int32_t top);

}  // namespace zev
