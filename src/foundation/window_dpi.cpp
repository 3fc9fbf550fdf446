/*
 * Finds the DPI a window is drawn at and scales 96-DPI measures to it. WindowDpi tries
 * GetDpiForWindow, then the DC's logical pixels, then 96; ScaleForDpi rounds through MulDiv.
 */
#include "foundation/window_dpi.h"

#include "foundation/gdi_owners.h"

namespace zev {

UINT WindowDpi(HWND hwnd) {
    // Not in every system's user32 (Windows 10 1607 and later): looked up once.
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // The static is resolved on the first call only. Where user32 lacks the export it stays null,
    // and every call takes the DC path.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr && hwnd != nullptr) {
        if (const UINT dpi = getDpiForWindow(hwnd); dpi != 0) return dpi;
    }
    ScopedGetDC dc(hwnd);
    const int dpi = dc.Get() != nullptr ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

int ScaleForDpi(int pixels, UINT dpi) {
    if (dpi == 0 || dpi == kBaseDpi) return pixels;
    const int scaled = ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
    // A positive measure that rounds to 0 becomes 1: 1 pixel at 24 DPI is 0.25.
    return pixels > 0 && scaled == 0 ? 1 : scaled;
}

}  // namespace zev
