// The track bar control "OVTrackBarLIB": a horizontal slider with tick marks and a thumb that the
// user drags or moves with the keyboard; it reports every move to its parent with WM_HSCROLL and
// is driven with WM_USER operations (see CTrackBarModel::Operate). Each module that carries it
// registers the class under its own instance handle.
#pragma once

#include <windows.h>

namespace zev {

inline constexpr wchar_t kTrackBarClassName[] = L"OVTrackBarLIB";
inline constexpr UINT_PTR kTrackBarRepeatTimer = 99;
inline constexpr UINT kTrackBarRepeatPeriodMs = 100;
inline constexpr COLORREF kTrackBarBackground = RGB(0x00, 0x80, 0x80);

// Registers the class as a local class of hInstance; false when that fails (or it is registered).
bool RegisterTrackBarClass(HINSTANCE hInstance);
// False while track bars of it still exist or when none is registered.
bool UnregisterTrackBarClass(HINSTANCE hInstance);

}  // namespace zev
