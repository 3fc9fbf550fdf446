#include "comm/emergency_proc.h"

#include <atomic>

namespace zev {

namespace {
// One atomic slot lets any thread set, clear, read or post to the current window without a lock.
std::atomic<HWND> g_emergencyWindow{nullptr};
}  // namespace

HWND SetEmergencyWindow(HWND window) noexcept { return g_emergencyWindow.exchange(window); }

bool ClearEmergencyWindow(HWND window) noexcept {
    HWND expected = window;
    // Compare-and-exchange clears only when window is still current, so a late-closing window
    // never removes a newer one.
    return g_emergencyWindow.compare_exchange_strong(expected, nullptr);
}

HWND EmergencyWindow() noexcept { return g_emergencyWindow.load(); }

void EmergencyProc() {
    const HWND window = g_emergencyWindow.load();
    if (window != nullptr) ::PostMessageW(window, WM_ZEV_EMERGENCY, 0, 0);
}

}  // namespace zev
