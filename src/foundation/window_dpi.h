// The DPI a window is drawn at, for code that draws or lays out in pixels: measures given for
// 100 % scaling (96 DPI) are scaled by it. The process's DPI awareness is never changed here: in a
// driver's process it is the host's, and the window's DPI follows from it.
#pragma once

#include <windows.h>

namespace zev {

inline constexpr UINT kBaseDpi = 96;

// The window's DPI (GetDpiForWindow where the system has it and answers), else the logical
// pixels of its DC, else 96.
UINT WindowDpi(HWND hwnd);

// pixels at 96 DPI, at dpi (rounded to the nearest pixel; never 0 for a positive measure).
int ScaleForDpi(int pixels, UINT dpi);

}  // namespace zev
