// The per-user switches of the ink notices of a printer: the "IC_JP" subkey of its registration,
// filled from the machine-wide switches of the driver the first time it is needed.
#pragma once

#include <windows.h>

namespace zev {

// HKEY_LOCAL_MACHINE key of a driver's ink notice switches, with the driver name.
constexpr wchar_t kIcJpMachineKeyTemplate[] = L"software\\ORVIK\\%s IC_JP";
constexpr wchar_t kIcJpSubkey[] = L"IC_JP";

// With the registration key of the printer (currentUserKey, below HKEY_CURRENT_USER):
// 1 the per-user key existed (*envCheck = its "EnvCheck", 1 when absent); 0 it was created from
// the machine-wide "Initialize" and "Disable" with "EnvCheck" = 1 (*envCheck = 1), and when the
// machine-wide "Initialize" is set, the per-user ink records below it were removed; -1 a key
// could not be opened or no registration key is known. envCheck may be null.
int CheckIniFlagIC_JP(const wchar_t* driverName, const wchar_t* currentUserKey, DWORD* envCheck);

}  // namespace zev
