// Driver setup data: answers reads of the driver key and the profile map from the setup data
// file shipped with the printer driver, located through the spooler. Missing values give ""
// or -1; callers apply their own defaults. Safe to call from several threads.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// The REG_SZ value valueName of key keyPath (without the HKEY_LOCAL_MACHINE\ root) in the
// setup data of printerName when it is non-null and non-empty, else of driverName.
// "" when the file, the key or the value is missing, or the value is a number.
std::wstring GetPrivateRegString(const wchar_t* keyPath, const wchar_t* valueName,
                                 const wchar_t* printerName, const wchar_t* driverName);

// The DWORD value, as above; -1 when missing or when the value is a string.
LONG GetPrivateRegNumber(const wchar_t* keyPath, const wchar_t* valueName,
                         const wchar_t* printerName, const wchar_t* driverName);

// Full path of the setup data file of a printer or of an installed driver; false when the
// printer or driver is unknown or its data file names no setup data.
bool LocateSetupDataByPrinter(const wchar_t* printerName, std::wstring& path);
bool LocateSetupDataByDriver(const wchar_t* driverName, std::wstring& path);

// The same reads on a setup data file given by path; DRIVERDIR stands for the file's own folder.
std::wstring GetPrivateRegStringFromFile(const wchar_t* filePath, const wchar_t* keyPath,
                                         const wchar_t* valueName);
LONG GetPrivateRegNumberFromFile(const wchar_t* filePath, const wchar_t* keyPath,
                                 const wchar_t* valueName);

}  // namespace zev
