// Paths of the status monitor's resource modules: the resource module of the user's language
// (from the driver's module library when it names one, else from the profile) and the bitmap
// module of a model. Outputs are given with their size in characters; 1 on success, 0 with an
// empty output on failure.
#pragma once

#include <windows.h>

#include <cstddef>

namespace zev {

// Key of the driver's data file naming its module library (in InstallPath).
constexpr wchar_t kModuleLibraryKey[] = L"LMWModuleI";
// Information key of the module library holding the resource module's full path.
constexpr wchar_t kUiResourceModuleKey[] = L"ZEVAUIRESModuleI";

// The resource module of the core library: the module library's answer when the driver's data
// file names a module library in InstallPath and it answers with an existing file, else
// InstallPath + ResDll of the selected language section of the profile.
int GetResPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
               const wchar_t* printerName);

// The profile's choice alone (the tray agent's resource module): InstallPath + ResDll.
int GetResPathFromProfile(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* printerName);

// The module library's answer for a driver whose data file and install folder are known.
// 1 with the resource module's path when the data file names a module library that exists in
// installPath, it loads with all four entry points, initialises and answers with an existing
// file; 0 otherwise.
int GetUiResourcePath(wchar_t* out, size_t outChars, const wchar_t* installPath, const wchar_t* dataFile,
                      const wchar_t* driverName);

// InstallPath + profile [modelId] BmpDll; fails when BmpDll is empty.
int GetBmpDllPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                  const wchar_t* printerName);

}  // namespace zev
