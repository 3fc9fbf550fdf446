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

}  // namespace

void DecideNotification(const wchar_t* targetKey, int32_t category, int* popup, int* sound) {
    Put(popup, 0);
    Put(sound, 0);
    if (IsEmptyText(targetKey)) return;
    const CRegKey key(HKEY_CURRENT_USER, targetKey);
    if (!key.IsOpen()) return;
    const CRegKey notify(key.Handle(), kNotifySubkey);
    if (!notify.IsOpen()) return;
    wchar_t valueName[16] = {};
    std::swprintf(valueName, std::size(valueName), L"%03d", static_cast<int>(category));
    const bool wantPopup = notify.ReadDword(valueName, 0) != 0;
    const bool wantSound = key.ReadDword(kSoundNotifyEnable, 0) != 0;
    Put(popup, wantPopup ? 1 : 0);
    Put(sound, wantPopup && wantSound ? 1 : 0);
}

}  // namespace zev
