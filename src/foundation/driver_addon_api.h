// Registry entry points of the driver add-on library, exported by ordinal only. Shared by the
// loader (driver_addon.cpp) and the stand-in library in sim/addon, so both agree on the ordinals
// and the calling convention. Each entry point takes the arguments of the system registry
// function of the same role and answers like it.
#pragma once

#include <windows.h>

extern "C" {

typedef LSTATUS(WINAPI* PFN_AddonRegOpenKeyExW)(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                                PHKEY phkResult);
typedef LSTATUS(WINAPI* PFN_AddonRegCreateKeyExW)(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                                                  DWORD dwOptions, REGSAM samDesired,
                                                  const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                                  PHKEY phkResult, LPDWORD lpdwDisposition);
typedef LSTATUS(WINAPI* PFN_AddonRegCloseKey)(HKEY hKey);
typedef LSTATUS(WINAPI* PFN_AddonRegQueryValueExW)(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved,
                                                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
typedef LSTATUS(WINAPI* PFN_AddonRegSetValueExW)(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                                                 const BYTE* lpData, DWORD cbData);
typedef LSTATUS(WINAPI* PFN_AddonRegDeleteValueW)(HKEY hKey, LPCWSTR lpValueName);
typedef LSTATUS(WINAPI* PFN_AddonRegDeleteKeyW)(HKEY hKey, LPCWSTR lpSubKey);
typedef LSTATUS(WINAPI* PFN_AddonRegEnumKeyExW)(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
                                                LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass,
                                                PFILETIME lpftLastWriteTime);
typedef LSTATUS(WINAPI* PFN_AddonRegEnumValueW)(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                                LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                                LPDWORD lpcbData);

}  // extern "C"

namespace zev::addon {

// Ordinals of the wide-character registry entry points.
enum AddonOrdinal : WORD {
    kOrdRegOpenKeyExW = 2,
    kOrdRegCreateKeyExW = 4,
    kOrdRegCloseKey = 6,
    kOrdRegQueryValueExW = 9,
    kOrdRegSetValueExW = 11,
    kOrdRegDeleteValueW = 13,
    kOrdRegDeleteKeyW = 15,
    kOrdRegEnumKeyExW = 17,
    kOrdRegEnumValueW = 19,
};

inline constexpr WORD kWideOrdinals[] = {
    kOrdRegOpenKeyExW, kOrdRegCreateKeyExW,  kOrdRegCloseKey,       kOrdRegQueryValueExW, kOrdRegSetValueExW,
    kOrdRegDeleteValueW, kOrdRegDeleteKeyW, kOrdRegEnumKeyExW, kOrdRegEnumValueW,
};

// Add-on library of a driver when its data file names none.
inline constexpr wchar_t kDefaultAddonName[] = L"KXADDON1.DLL";

}  // namespace zev::addon
