// The process's emergency procedure for the status window's watchdog. It runs on the watch thread
// while the window's own thread may be waiting for that thread to end, so it never calls into the
// window: it only posts WM_ZEV_EMERGENCY to the current status window, which runs its emergency
// handling on its own thread when the message arrives.
#pragma once

#include <windows.h>

namespace zev {

// Posted to the current status window when the watchdog saw a whole period without a status
// result; wParam and lParam are 0.
constexpr UINT WM_ZEV_EMERGENCY = WM_USER + 0x50;  // 0x450

// Makes window the current status window of the process (null clears it); returns the previous one.
HWND SetEmergencyWindow(HWND window) noexcept;
// Clears the current status window when it is still window; true when it was cleared.
bool ClearEmergencyWindow(HWND window) noexcept;
// The current status window, or null.
HWND EmergencyWindow() noexcept;

// Posts WM_ZEV_EMERGENCY to the current status window, if one is set. Safe on any thread.
void EmergencyProc();

}  // namespace zev
