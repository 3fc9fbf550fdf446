/*
 * Reads and writes a printer's monitoring switches under its key in HKEY_CURRENT_USER. The
 * kSwitches table lets one loop handle the three top-level values, and a second loop handles the
 * Notify items, whose value names come from their categories. A value that reads as -1 is missing:
 * it is taken from the model's section of the profile and written back at once, so the next read
 * finds it. With an empty target key nothing is opened, and every value is a profile default.
 */
#include "settings/env_settings.h"

#include <algorithm>
#include <cwchar>

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "status/status_object.h"

namespace zev {

namespace {

// The three switches with the names of their values (and of their profile keys).
struct SwitchSlot {
    const wchar_t* name;
    // Pointer to the EnvSettings field that the value fills, so that reading and writing need no
    // per-switch code.
    DWORD EnvSettings::*member;
    DWORD (*normalise)(DWORD);
};
constexpr DWORD NormaliseSwitch(DWORD v) { return SwitchValue(v); }
// TrayIconSelected keeps 0 .. 3, unlike the other switches, which are limited to 0 or 1.
constexpr DWORD NormaliseSelected(DWORD v) { return IconSelectedValue(v); }
constexpr SwitchSlot kSwitches[] = {
    {kSoundNotifyEnable, &EnvSettings::soundNotifyEnable, NormaliseSwitch},
    {kTrayIconEnable, &EnvSettings::trayIconEnable, NormaliseSwitch},
    {kTrayIconSelected, &EnvSettings::trayIconSelected, NormaliseSelected},
};

std::wstring NotifyPath(const EnvSource& source) { return source.targetKey + L'\\' + kNotifySubkey; }

std::wstring ItemKey(uint32_t category) { return L"ITEM" + NotifyValueName(category); }

}  // namespace

std::wstring NotifyValueName(uint32_t category) {
    wchar_t name[16];
    // Category 12 gives "012" and 1234 gives "1234"; 16 characters hold any 32-bit value.
    std::swprintf(name, 16, L"%03u", static_cast<unsigned>(category));
    return name;
}

DWORD ProfileSwitch(const EnvSource& source, const wchar_t* key) {
    // Without a profile or a section, every switch is 0 and no file is read.
    if (source.profile.empty() || source.modelId.empty()) return 0;
    return ::GetPrivateProfileIntW(source.modelId.c_str(), key, 0, source.profile.c_str());
}

void ReadEnvSwitches(const EnvSource& source, EnvSettings& settings) {
    CRegKey target;
    if (!source.targetKey.empty()) target.Open(HKEY_CURRENT_USER, source.targetKey.c_str(), false, KEY_ALL_ACCESS);
    for (const SwitchSlot& slot : kSwitches) {
        const LONG stored = target.IsOpen() ? target.ReadDword(slot.name) : -1;
        DWORD value = static_cast<DWORD>(stored);
        if (stored == -1) {
            value = ProfileSwitch(source, slot.name);
            if (target.IsOpen()) target.WriteDword(slot.name, value);
        }
        settings.*slot.member = slot.normalise(value);
    }
    // Only the value in settings is forced off; the stored SoundNotifyEnable stays as read and as
    // written above.
    if (source.soundHidden) settings.soundNotifyEnable = 0;
}

void ReadNotifyItems(const EnvSource& source, HMODULE texts, EnvSettings& settings) {
    settings.items.clear();
    CRegKey notify;
    if (!source.targetKey.empty()) {
        // The Notify defaults are put in place before the key is opened, so only items they leave
        // missing fall back to their ITEM key in the profile.
        SetNotifyDefaults(source.targetKey.c_str(), source.modelId.c_str(), source.profile.c_str());
        notify.Open(HKEY_CURRENT_USER, NotifyPath(source).c_str(), true, KEY_ALL_ACCESS);
    }
    int32_t index = 0;
    wchar_t text[kMaxText];
    uint32_t category = 0;
    while (EnumNotifyItem(texts, &index, text, kMaxText, &category) == 0) {
        const std::wstring name = NotifyValueName(category);
        const LONG stored = notify.IsOpen() ? notify.ReadDword(name.c_str()) : -1;
        DWORD value = static_cast<DWORD>(stored);
        if (stored == -1) {
            value = ProfileSwitch(source, ItemKey(category).c_str());
            if (notify.IsOpen()) notify.WriteDword(name.c_str(), value);
        }
        settings.items.push_back({category, text, SwitchValue(value)});
    }
    // Orders items case-insensitively in the user's locale; stable_sort keeps the enumeration
    // order for texts that compare equal.
    std::stable_sort(settings.items.begin(), settings.items.end(), [](const NotifyItem& a, const NotifyItem& b) {
        return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.text.c_str(), -1, b.text.c_str(), -1) ==
               CSTR_LESS_THAN;
    });
}

void RestoreDefaults(const EnvSource& source, EnvSettings& settings) {
    // The tray switches keep their current values.
    settings.soundNotifyEnable = source.soundHidden ? 0 : SwitchValue(ProfileSwitch(source, kSoundNotifyEnable));
    for (NotifyItem& item : settings.items) item.state = SwitchValue(ProfileSwitch(source, ItemKey(item.category).c_str()));
}

bool WriteEnvSettings(const EnvSource& source, const EnvSettings& settings) {
    if (source.targetKey.empty()) return false;
    CRegKey target(HKEY_CURRENT_USER, source.targetKey.c_str(), false, KEY_ALL_ACCESS);
    if (!target.IsOpen()) return false;
    bool written = true;
    // The write comes before && so that every value is attempted even after one write fails.
    for (const SwitchSlot& slot : kSwitches) written = target.WriteDword(slot.name, settings.*slot.member) && written;
    CRegKey notify(HKEY_CURRENT_USER, NotifyPath(source).c_str(), true, KEY_ALL_ACCESS);
    // When the Notify key cannot be opened, the switches above have already been written.
    if (!notify.IsOpen()) return false;
    for (const NotifyItem& item : settings.items) {
        written = notify.WriteDword(NotifyValueName(item.category).c_str(), item.state) && written;
    }
    return written;
}

}  // namespace zev
