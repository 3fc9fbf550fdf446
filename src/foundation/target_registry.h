// Printer registrations of the current user: one subkey "P" + 16 digits per monitored printer,
// in the local list (by printer name) or the network list (by port name). The full path of a
// registration from HKEY_CURRENT_USER is its target key. Names compare ignoring case. Output
// buffers are given with their size in characters; all operations fail quietly with their codes.
#pragma once

#include <windows.h>

#include <cstddef>

namespace zev {

constexpr wchar_t kZevDataKey[] = L"Software\\ORVIK\\ZEVA\\ZEVData";
constexpr wchar_t kLocalTargetList[] = L"Software\\ORVIK\\ZEVA\\ZEVData\\OVLTarget";
constexpr wchar_t kNetworkTargetList[] = L"Software\\ORVIK\\ZEVA\\ZEVData\\OVNTarget";

// Value names of a registration and its subkeys.
constexpr wchar_t kTargetName[] = L"Name";
constexpr wchar_t kTargetSetting[] = L"Setting";
constexpr wchar_t kTargetTimer[] = L"Timer";
constexpr wchar_t kTrayIconEnable[] = L"TrayIconEnable";
constexpr wchar_t kTrayIconSelected[] = L"TrayIconSelected";
constexpr wchar_t kSoundNotifyEnable[] = L"SoundNotifyEnable";
constexpr wchar_t kNotifySubkey[] = L"Notify";

constexpr DWORD kSettingActive = 0;     // Setting of a live registration
constexpr DWORD kSettingRemoving = 255;  // Setting just before a registration is deleted
constexpr DWORD kDefaultTimer = 10;      // Timer of a new registration

// The printer core library's export that fills a new registration with its defaults
// (printer, driver, port, model ID, profile path or null): 0 done, 1 failure, 4 notification
// defaults not written.
using PrSetRegDefaultValueFn = int(__cdecl*)(const wchar_t* printerName, const wchar_t* driverName,
                                             const wchar_t* portName, const wchar_t* modelId,
                                             const wchar_t* datFile);

// The registration named name in the network list (network) or the local list.
// 0 found (target key in out); 1 none with that name, or out too small; 4 list cannot be opened.
int FindTargetKey(const wchar_t* name, bool network, wchar_t* out, size_t outChars);

// A new registration with the first free number (an existing one of the same name is never
// reused): Name = name, Setting = 0, Timer = 10. 0 created; 1 Setting does not read back as 0;
// 2 Name not written; 3 subkey not created; 4 list key not created; 5 out too small;
// 6 key name too long to be formed.
int CreateTargetKey(const wchar_t* name, bool network, wchar_t* out, size_t outChars);

// The local registration of printerName, reused (and reset to Setting 0, Timer 10) when one
// exists, else created with the first free number. Length of the target key in out; -1 on failure.
int CreateMonitoringReg(const wchar_t* printerName, wchar_t* out, size_t outChars);

// Marks the registration with Setting = 255, then deletes it with its subkeys. 0; -1 when the
// key cannot be opened.
int RemoveTargetKey(const wchar_t* targetKey);

// Deletes HKEY_CURRENT_USER\path with all its subkeys and values. 0; -1 on failure.
int DeleteKeyTree(const wchar_t* path);

// Removes local registrations whose Name is missing or empty or whose printer is gone from the
// spooler (IsPrinterGone: any other failure to open it keeps the registration), and network
// registrations without Name.
// 0; -1 when a list key cannot be opened.
int CleanupTargets();

// Cleans up, creates a registration (network list by port name when network, else local list
// by printer name) and fills it with defaults through PrSetRegDefaultValue of the printer's core
// library (GetPrnDllPath). The target key goes to out. The result of PrSetRegDefaultValue;
// 1 registration not created; 4 core library not loadable; 5 export missing.
int RegisterTarget(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId, bool network,
                   wchar_t* out, size_t outChars);

// Finds the registration of a printer, or registers it. The network list is used exactly when
// printerName is empty and portName is not (*network tells which). 0 when found, or created with
// result 0 (*created true then); else the RegisterTarget code. network and created may be null.
int GetOrRegisterTarget(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                        bool* network, wchar_t* out, size_t outChars, bool* created);

// Writes the notification defaults of profile section [section] (ITEMNUM, ITEM001=...) into
// targetKey\Notify; values already present are kept. 1 done; 0 failed.
int SetNotifyDefaults(const wchar_t* targetKey, const wchar_t* section, const wchar_t* profilePath);

// TrayIconEnable of the first local registration named printerName that has it.
// 1 found (*trayIconEnable set); 0 otherwise.
int GetTrayIconInfo(const wchar_t* printerName, DWORD* trayIconEnable);

}  // namespace zev
