// Whether a status of a printer pops the status window up and plays a sound: the registration's
// Notify\<notify category as three digits> switch, and its SoundNotifyEnable with the pop-up only.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zev {

// *popup and *sound (either may be null) for a notify category of the printer whose target key
// (from HKEY_CURRENT_USER) is given. Both 0 when there is no key or the registration or its
// Notify key cannot be opened.
void DecideNotification(const wchar_t* targetKey, int32_t category, int* popup, int* sound);

// The same on keys already open: the registration (target) and its Notify subkey (notify); a null
// key gives 0 for both.
void DecideNotification(HKEY target, HKEY notify, int32_t category, int* popup, int* sound);

}  // namespace zev
