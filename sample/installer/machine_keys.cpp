/*
 * Writes and removes per-driver registry values under HKEY_LOCAL_MACHINE for each sample model.
 * WriteMachineKeys builds two key paths per driver name in kSampleModels, one per suffix, and
 * fills in only the values from kMachineValues that are absent. RemoveMachineKeys deletes both key
 * trees for whatever names it is given.
 */
#include "machine_keys.h"

#include <windows.h>

#include "foundation/scoped_handle.h"
#include "sample_package.h"

namespace zev::sample {

namespace {

// Suffixes of the keys below "Software\ORVIK\<driver name>".
constexpr wchar_t kInkOrderSuffix[] = L" IO_URL";
constexpr wchar_t kInkMonitorSuffix[] = L" IC_JP";

// One default value: a non-null text is written as REG_SZ including its terminating null, while a
// null text means number is written as REG_DWORD.
struct MachineValue {
    const wchar_t* suffix;
    const wchar_t* name;
    const wchar_t* text;  // a REG_SZ value, or null for the DWORD
    DWORD number;
};

// The same for every sample driver: ink order notices on, with the usual borders; ink monitor
// notices on, no rebuild of the user's records requested.
constexpr MachineValue kMachineValues[] = {
    {kInkOrderSuffix, L"EnablePopup", nullptr, 1},
    {kInkOrderSuffix, L"BorderLine", L"20,10,5,0", 0},
    {kInkMonitorSuffix, L"Initialize", nullptr, 0},
    {kInkMonitorSuffix, L"Disable", nullptr, 0},
};

// Driver name and suffix are joined with no separator because each suffix starts with a space, so
// driver "X" with L" IC_JP" gives a key ending in "\X IC_JP".
std::wstring KeyPath(const std::wstring& driverName, const wchar_t* suffix) {
    return L"Software\\ORVIK\\" + driverName + suffix;
}

}  // namespace

// The key is created or opened once per value, so each of a driver's two keys is opened twice; the
// first key that cannot be made ends the walk, leaving values already written in place.
bool WriteMachineKeys(std::wstring& error) {
    for (const SampleModel& model : kSampleModels) {
        for (const MachineValue& v : kMachineValues) {
            const std::wstring path = KeyPath(model.driverName, v.suffix);
            ScopedKey key;
            const LSTATUS made = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                   nullptr, key.Put(), nullptr);
            if (made != ERROR_SUCCESS) {
                error = L"Creating HKEY_LOCAL_MACHINE\\" + path + L" failed (error " + std::to_wstring(made) + L")";
                return false;
            }
            // A value already present is left untouched, whatever its type or content.
            if (::RegQueryValueExW(key.Get(), v.name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) continue;
            if (v.text != nullptr) {
                ::RegSetValueExW(key.Get(), v.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text),
                                 static_cast<DWORD>((wcslen(v.text) + 1) * sizeof(wchar_t)));
            } else {
                ::RegSetValueExW(key.Get(), v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number),
                                 sizeof v.number);
            }
        }
    }
    return true;
}

// Each key is deleted with all its subkeys and values; the results are not checked, so a missing
// key does not stop the loop.
void RemoveMachineKeys(const std::vector<std::wstring>& driverNames) {
    for (const std::wstring& driver : driverNames) {
        for (const wchar_t* suffix : {kInkOrderSuffix, kInkMonitorSuffix}) {
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, KeyPath(driver, suffix).c_str());
        }
    }
}

}  // namespace zev::sample
