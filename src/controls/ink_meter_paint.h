// Painting of one ink meter into a DC: scale, tank or cartridge, fill, percentage text and mark.
#pragma once

#include <windows.h>

#include "controls/ink_meter_model.h"

namespace zev::inkmeter {

// Draws the meter of state in the rectangle client of dc (which is filled with the background
// first). Marks come from the bitmaps of the state's module; nothing is drawn for a client too
// small to hold the tank. The percentage text and its strip are scaled to dpi.
void Paint(HDC dc, const State& state, Colours colours, const RECT& client, UINT dpi = 96);

}  // namespace zev::inkmeter
