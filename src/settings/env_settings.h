// The monitoring preferences of one printer as the preferences dialog shows and stores them: the
// sound and tray icon switches of its registration and its notification switches (Notify).
// Values missing from the registration are taken from the model's section of the profile and
// written back at once; values out of range read as 0.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zev {

// Icons a user can choose for the tray (TrayIconSelected 0 .. 2).
constexpr DWORD kTrayIconCount = 3;
// Highest TrayIconSelected that counts as valid when read (no icon 3 exists: it shows icon 0).
constexpr DWORD kTrayIconSelectedMax = 3;

struct NotifyItem {
    uint32_t category = 0;  // notify category; its value is named "%03d" of it
    std::wstring text;
    DWORD state = 0;        // 0 or 1
};

struct EnvSettings {
    DWORD soundNotifyEnable = 0;
    DWORD trayIconEnable = 0;
    DWORD trayIconSelected = 0;  // as read: 0 .. 3
    std::vector<NotifyItem> items;
};

// Where the settings of a printer live and where their defaults come from.
struct EnvSource {
    std::wstring targetKey;  // below HKEY_CURRENT_USER; empty: defaults only, nothing written
    std::wstring profile;    // empty: defaults of 0
    std::wstring modelId;    // the profile's section
    bool soundHidden = false;  // the profile's SOUND is 0: SoundNotifyEnable is 0
};

// A switch: 0 or 1, anything else 0.
constexpr DWORD SwitchValue(DWORD value) { return value <= 1 ? value : 0; }
// TrayIconSelected as read: 0 .. 3, anything else 0.
constexpr DWORD IconSelectedValue(DWORD value) { return value <= kTrayIconSelectedMax ? value : 0; }
// The icon shown for a TrayIconSelected: 0 .. 2, anything else icon 0.
constexpr DWORD ShownIcon(DWORD selected) { return selected < kTrayIconCount ? selected : 0; }
// What OK stores for the chooser's index: the index when it names an icon, else the value read.
constexpr DWORD StoredIconSelected(int chooserIndex, DWORD read) {
    return chooserIndex >= 0 && static_cast<DWORD>(chooserIndex) < kTrayIconCount ? static_cast<DWORD>(chooserIndex)
                                                                                  : read;
}

// A profile switch of the model's section ("SoundNotifyEnable", "ITEM012", ...), 0 when absent.
DWORD ProfileSwitch(const EnvSource& source, const wchar_t* key);

// Reads the three switches, writing missing ones from the profile.
void ReadEnvSwitches(const EnvSource& source, EnvSettings& settings);

// Fills the notification items offered by the resource module (sorted by text), with their states
// from Notify: missing Notify defaults are written first, a missing item then from "ITEM%03d".
void ReadNotifyItems(const EnvSource& source, HMODULE texts, EnvSettings& settings);

// The sound switch and every item's state from the profile (nothing is written).
void RestoreDefaults(const EnvSource& source, EnvSettings& settings);

// Writes the three switches and every item's state. False when the registration cannot be opened
// or a value cannot be written.
bool WriteEnvSettings(const EnvSource& source, const EnvSettings& settings);

// "%03d" of a notify category.
std::wstring NotifyValueName(uint32_t category);

}  // namespace zev
