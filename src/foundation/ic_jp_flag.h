// The per-user switches of the ink notices of a printer: the "IC_JP" subkey of its registration,
// kept in step with the machine-wide switches of the driver. One rule serves the status window's
// ink monitor pass and the preferences dialog.
#pragma once

#include <windows.h>

namespace zev {

// HKEY_LOCAL_MACHINE key of a driver's ink notice switches, with the driver name.
constexpr wchar_t kIcJpMachineKeyTemplate[] = L"software\\ORVIK\\%s IC_JP";
constexpr wchar_t kIcJpSubkey[] = L"IC_JP";

// What the per-user key says after the switches were taken over.
struct IcJpSwitches {
    bool machineWide = false;  // the driver's machine-wide key exists
    DWORD envCheck = 1;        // per-user "EnvCheck" (1 when absent)
    DWORD disable = 0;         // per-user "Disable" (0 when absent)
};

// With the registration key of the printer (currentUserKey, below HKEY_CURRENT_USER): the
// machine-wide key (read only, never created or written) is taken over into the per-user key,
// which is created when missing (then with "EnvCheck" = 1): "Disable" is copied at every call;
// a machine-wide "Initialize" other than 0 removes the per-user ink records once for each value
// it takes (noted in the per-user "InitializeDone"; the machine-wide value stays, so that every
// user and every printer of the driver rebuilds once), and the per-user "Initialize" is 0.
// 1 the per-user key existed; 0 it was created; -1 no registration key or driver is given, the
// per-user key is missing and the machine-wide one too, or a key could not be opened.
// Without the machine-wide key an existing per-user key is only read.
int SyncIcJpSwitches(const wchar_t* driverName, const wchar_t* currentUserKey, IcJpSwitches* switches);

// The same, giving the per-user "EnvCheck" (envCheck may be null).
int CheckIniFlagIC_JP(const wchar_t* driverName, const wchar_t* currentUserKey, DWORD* envCheck);

}  // namespace zev
