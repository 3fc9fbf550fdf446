// The tray agent's notification-area entry: one icon of three (resource icons 700, 701, 702, at
// the system's small icon size: 16 pixels at 100 % scaling, 20, 24 and 32 at 125, 150 and 200 %)
// with the printer's name as its tip and a callback message to the main window.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <array>

#include "foundation/gdi_owners.h"

namespace zev {

constexpr UINT kFirstTrayIcon = 700;
constexpr int kTrayIconCount = 3;
// Callback message of the icon: mouse events in the low word of lParam.
constexpr UINT WM_TRAYICON_NOTIFY = WM_USER + 100;
// Longest tip the entry takes; a longer name fails the add.
constexpr size_t kMaxTipChars = 127;

// TrayIconSelected as an icon index: 0 .. 2, any other value gives icon 0.
constexpr int TrayIconIndex(DWORD selected) {
    return selected < static_cast<DWORD>(kTrayIconCount) ? static_cast<int>(selected) : 0;
}

class CNotifyIcon {
public:
    CNotifyIcon() = default;
    ~CNotifyIcon() { Delete(); }
    CNotifyIcon(const CNotifyIcon&) = delete;
    CNotifyIcon& operator=(const CNotifyIcon&) = delete;

    // Loads the three icons from the resource module at IconSize(); false when one is missing.
    bool LoadIcons(HMODULE resources);
    // The notification area's icon size: the system's small icon metrics (they follow the
    // system's scaling). A module's icon image of that size is taken, else the nearest, scaled.
    static SIZE IconSize();
    // Sets the window, tip and icon index used by Add and Modify; false when the tip is too long.
    bool Prepare(HWND window, const wchar_t* tip, DWORD selected);
    // Adds the entry (again, after the shell restarted); an entry the shell has already is
    // modified instead. True when the entry is there afterwards.
    bool Add();
    // Shows the icon of another index; false when the shell has no entry to modify.
    bool Modify(DWORD selected);
    // Removes the entry (asked of the shell whenever a window was prepared).
    void Delete();

    // Whether the last add or modify found the entry there.
    bool Added() const { return m_added; }
    int Index() const { return m_index; }
    HICON Icon(int index) const { return index >= 0 && index < kTrayIconCount ? m_icons[index].Get() : nullptr; }

private:
    NOTIFYICONDATAW Data(UINT flags) const;

    std::array<ScopedIcon, kTrayIconCount> m_icons;
    HWND m_window = nullptr;
    wchar_t m_tip[kMaxTipChars + 1] = {};
    int m_index = 0;
    bool m_added = false;
};

}  // namespace zev
