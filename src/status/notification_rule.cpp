/*
 * Decides whether a status pops up the window and plays a sound, from per-user registry switches.
 * The string overload opens the registration under HKEY_CURRENT_USER and its Notify subkey. It
 * then hands both handles to the HKEY overload, which reads the category's switch and reads
 * SoundNotifyEnable only when that switch is on.
 */
#include "status/notification_rule.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

void Put(int* out, int value) {
    if (out != nullptr) *out = value;
}

// A 4-byte value of an open key; 0 when missing or of another size.
DWORD ReadSwitch(HKEY key, const wchar_t* name) {
    DWORD value = 0;
    DWORD bytes = sizeof value;
    // A value of another size counts as off and is not partly read. A larger value fails the
    // query, and a smaller one fails the size check.
    if (::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS ||
        bytes != sizeof value) {
        return 0;
    }
    return value;
}

}  // namespace

void DecideNotification(HKEY target, HKEY notify, int32_t category, int* popup, int* sound) {
    // Both outputs are cleared first, so every early return leaves them 0.
    Put(popup, 0);
    Put(sound, 0);
    if (target == nullptr || notify == nullptr) return;
    wchar_t valueName[16] = {};
    // The category is zero-padded to three digits: 7 gives "007", and 1234 gives "1234".
    std::swprintf(valueName, std::size(valueName), L"%03d", static_cast<int>(category));
    const bool wantPopup = ReadSwitch(notify, valueName) != 0;
    // The sound switch matters only with the pop-up.
    const bool wantSound = wantPopup && ReadSwitch(target, kSoundNotifyEnable) != 0;
    Put(popup, wantPopup ? 1 : 0);
    Put(sound, wantSound ? 1 : 0);
}

void DecideNotification(const wchar_t* targetKey, int32_t category, int* popup, int* sound) {
    Put(popup, 0);
    Put(sound, 0);
    if (IsEmptyText(targetKey)) return;
    const CRegKey key(HKEY_CURRENT_USER, targetKey);
    // The registration cannot be opened, so both outputs stay 0.
    if (!key.IsOpen()) return;
    const CRegKey notify(key.Handle(), kNotifySubkey);
    DecideNotification(key.Handle(), notify.Handle(), category, popup, sound);
}

}  // namespace zev
