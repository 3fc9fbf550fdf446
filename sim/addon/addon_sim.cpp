// Stand-in for a driver add-on library: its registry entry points, exported by ordinal only,
// do what the system registry functions do. Every call is appended to the file named by the
// environment variable ZEV_ADDON_LOG, with the key name for opening and creation, so that a
// test sees which keys were routed here.
#include <windows.h>

#include <string>

#include "foundation/driver_addon_api.h"

#include "sim_log.h"

namespace {

using zev::sim::EnvText;

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_ADDON_LOG", line); }

// Only the two predefined roots get a name; any other handle, such as a key opened earlier, logs
// as "key", so a log line shows whether the subkey path is relative to a handle already open.
std::wstring RootName(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) return L"HKLM";
    if (root == HKEY_CURRENT_USER) return L"HKCU";
    return L"key";
}

// Building a std::wstring from a null pointer is undefined, and null is a valid argument here: a
// null subkey or value name is passed on to the registry call unchanged and only logged as
// "(null)".
std::wstring Text(const wchar_t* s) {
    return s != nullptr ? s : L"(null)";
}

}  // namespace

extern "C" {

// Each entry point logs first and then forwards every argument unchanged to the system function
// and returns its status, so the caller gets the same results and out-parameters as from the
// system registry.
LSTATUS WINAPI SimRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    Log(L"RegOpenKeyExW " + RootName(hKey) + L" " + Text(lpSubKey));
    return ::RegOpenKeyExW(hKey, lpSubKey, ulOptions, samDesired, phkResult);
}

LSTATUS WINAPI SimRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                  REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                  PHKEY phkResult, LPDWORD lpdwDisposition) {
    Log(L"RegCreateKeyExW " + RootName(hKey) + L" " + Text(lpSubKey));
    return ::RegCreateKeyExW(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired, lpSecurityAttributes,
                             phkResult, lpdwDisposition);
}

// The handle alone carries no name, so closing logs just the call.
LSTATUS WINAPI SimRegCloseKey(HKEY hKey) {
    Log(L"RegCloseKey");
    return ::RegCloseKey(hKey);
}

LSTATUS WINAPI SimRegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                   LPDWORD lpcbData) {
    // Query, set and delete log only the value or subkey name, not the key it belongs to; a test
    // matches them to keys by the order of the lines.
    Log(L"RegQueryValueExW " + Text(lpValueName));
    return ::RegQueryValueExW(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData);
}

LSTATUS WINAPI SimRegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                 DWORD cbData) {
    Log(L"RegSetValueExW " + Text(lpValueName));
    return ::RegSetValueExW(hKey, lpValueName, Reserved, dwType, lpData, cbData);
}

LSTATUS WINAPI SimRegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    Log(L"RegDeleteValueW " + Text(lpValueName));
    return ::RegDeleteValueW(hKey, lpValueName);
}

LSTATUS WINAPI SimRegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    Log(L"RegDeleteKeyW " + Text(lpSubKey));
    return ::RegDeleteKeyW(hKey, lpSubKey);
}

LSTATUS WINAPI SimRegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    // Enumeration logs the index, so a caller's loop shows as one line per step, 0, 1, 2 and so
    // on, including the call that ends the loop with ERROR_NO_MORE_ITEMS.
    Log(L"RegEnumKeyExW " + std::to_wstring(dwIndex));
    return ::RegEnumKeyExW(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass, lpftLastWriteTime);
}

LSTATUS WINAPI SimRegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                                LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    Log(L"RegEnumValueW " + std::to_wstring(dwIndex));
    return ::RegEnumValueW(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData, lpcbData);
}

}  // extern "C"

// The entry points have the types the system binds them with.
[[maybe_unused]] static const PFN_AddonRegOpenKeyExW kCheckOpen = &SimRegOpenKeyExW;
// Each initialization compiles only when the function converts to the declared pointer type, so a
// mismatched parameter list or calling convention stops the build; the constants are never read,
// hence [[maybe_unused]].
[[maybe_unused]] static const PFN_AddonRegCreateKeyExW kCheckCreate = &SimRegCreateKeyExW;
[[maybe_unused]] static const PFN_AddonRegCloseKey kCheckClose = &SimRegCloseKey;
[[maybe_unused]] static const PFN_AddonRegQueryValueExW kCheckQuery = &SimRegQueryValueExW;
[[maybe_unused]] static const PFN_AddonRegSetValueExW kCheckSet = &SimRegSetValueExW;
[[maybe_unused]] static const PFN_AddonRegDeleteValueW kCheckDeleteValue = &SimRegDeleteValueW;
[[maybe_unused]] static const PFN_AddonRegDeleteKeyW kCheckDeleteKey = &SimRegDeleteKeyW;
[[maybe_unused]] static const PFN_AddonRegEnumKeyExW kCheckEnumKey = &SimRegEnumKeyExW;
[[maybe_unused]] static const PFN_AddonRegEnumValueW kCheckEnumValue = &SimRegEnumValueW;
