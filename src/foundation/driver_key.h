// Readers of the driver key Software\ORVIK\ZEVA\Driver\<driver name> (answered from the driver's
// setup data, located by printer name when one is given, else by driver name), the paths built
// from it, and the spooler queries for a printer's driver and port.
// Readers return 1 on success and 0 with an empty output on failure; outputs are given with
// their size in characters.
#pragma once

#include <windows.h>

#include <cstddef>

namespace zev {

constexpr wchar_t kDriverKeyPrefix[] = L"Software\\ORVIK\\ZEVA\\Driver\\";
constexpr wchar_t kProfileMapKey[] = L"Software\\ORVIK\\ZEVA\\Profile";

// Value valueName of the driver key of driverName. driverName and modelId must be non-empty.
int GetDriverRegString(wchar_t* out, size_t outChars, const wchar_t* valueName, const wchar_t* driverName,
                       const wchar_t* modelId, const wchar_t* printerName);

// InstallPath with exactly one trailing "\", only when it is a full path (drive or UNC) and that
// folder exists: a relative folder would resolve against the current folder.
int GetInstallPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                   const wchar_t* printerName);

// The driver key value valueName when it names an existing file; else InstallPath + defaultFile
// when defaultFile is non-empty and that file exists.
int GetDriverFilePath(wchar_t* out, size_t outChars, const wchar_t* valueName, const wchar_t* defaultFile,
                      const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName);

// Named forms of GetDriverFilePath.
int GetTrayAgentPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                     const wchar_t* printerName);  // ZV_ICN, default ZV_20IC2.EXE
int GetStatusProgramPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                         const wchar_t* printerName);  // ZV_RUN, default ZV_20RN2.EXE
int GetPreferencesProgramPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                              const wchar_t* printerName);  // ZV_ENV, default ZV_20RN2.EXE
int GetDriverProfileValue(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* printerName);  // Profile, no default

// InstallPath + (ZEVSRV_NAME or ZV_00RP2.EXE).
int GetServiceExePath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                      const wchar_t* printerName);

// The profile (INI file): the driver key's Profile when it names an existing file, else the
// profile map's value named by modelId.
int GetProfilePath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                   const wchar_t* printerName);

// BDAPI_VERSION of the driver key; 0 when absent. The setup data is located by printerName when
// it is non-empty, else by driverName; an empty driverName is taken from the spooler.
DWORD GetBdApiVersion(const wchar_t* driverName, const wchar_t* printerName);

// Full path of the printer's core library: InstallPath + profile [modelId] PrnDll.
// Fails (0, empty) when InstallPath is unavailable, PrnDll is empty or the path does not fit:
// the library is never looked up through the current folder.
int GetPrnDllPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                  const wchar_t* printerName);

// Driver name of a printer from the spooler (printer information level 2). 1 found; 0 otherwise.
int GetDriverNameOfPrinter(const wchar_t* printerName, wchar_t* out, size_t outChars);

// Port and driver names of a printer from the spooler; 1 when at least one was found. Either
// output may be null.
int GetPrinterPortAndDriver(const wchar_t* printerName, wchar_t* port, size_t portChars, wchar_t* driver,
                            size_t driverChars);


}  // namespace zev
