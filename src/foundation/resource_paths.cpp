/*
 * Finds the full paths of a driver's UI resource module and picture module. GetResPath first asks
 * the driver's module library for the resource module. That library is named by a value in the
 * driver's data file and loaded from the install folder. When this fails, GetResPath falls back to
 * the profile's language section. GetBmpDllPath reads the model's section of the profile. Each
 * returns 1 with the path in out, or 0 on failure.
 */
#include "foundation/resource_paths.h"

#include <cwchar>
#include <string>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/language_section.h"
#include "foundation/module_library.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

constexpr wchar_t kResDllKey[] = L"ResDll";
constexpr wchar_t kBmpDllKey[] = L"BmpDll";

bool Clear(wchar_t* out, size_t outChars) {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    return true;
}

bool HasText(const wchar_t* text) {
    return text != nullptr && text[0] != L'\0';
}

// InstallPath + name into out. The install folder is required: a bare name would be looked up
// through the current folder.
int JoinInstallPath(wchar_t* out, size_t outChars, const wchar_t* name, const wchar_t* driverName,
                    const wchar_t* modelId, const wchar_t* printerName) {
    wchar_t installPath[kMaxText] = {};
    if (GetInstallPath(installPath, kMaxText, driverName, modelId, printerName) != 1) return 0;
    return JoinPath(installPath, name, out, outChars) ? 1 : 0;
}

}  // namespace

int GetUiResourcePath(wchar_t* out, size_t outChars, const wchar_t* installPath, const wchar_t* dataFile,
                      const wchar_t* driverName) {
    // Both an install folder and a driver name are required; the driver name is passed on to the
    // module library's Initialize.
    if (!Clear(out, outChars) || !HasText(installPath) || !HasText(driverName)) return 0;
    const std::wstring moduleName = ReadDataFileString(dataFile, kModuleLibraryKey, kMaxText - 1);
    if (!IsPlainFileName(moduleName.c_str())) return 0;
    wchar_t modulePath[kMaxText] = {};
    if (!JoinPath(installPath, moduleName.c_str(), modulePath, kMaxText) || !FileExists(modulePath)) return 0;

    CModuleLibrary library;
    if (!library.Load(modulePath)) {
        TraceOutText(L"GetUiResourcePath: module library not usable", modulePath);
        return 0;
    }
    // Initialize must succeed before GetInformation is asked for the resource module path.
    if (!library.Initialize(driverName, dataFile)) return 0;
    wchar_t path[kMaxText] = {};
    if (!library.GetInformation(kDriverInfoSection, kUiResourceModuleKey, path, kMaxText) || !IsFullPath(path) ||
        !FileExists(path))
        return 0;
    return CopyFixed(out, outChars, path) ? 1 : 0;
}

int GetResPathFromProfile(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* printerName) {
    if (!Clear(out, outChars)) return 0;
    wchar_t profile[kMaxText] = {};
    if (GetProfilePath(profile, kMaxText, driverName, modelId, printerName) != 1) return 0;
    wchar_t name[kMaxText] = {};
    // ReadLanguageString reports success as 0, unlike the 1 used by the other lookups here.
    if (ReadLanguageString(kResDllKey, name, kMaxText, profile) != 0) return 0;
    return JoinInstallPath(out, outChars, name, driverName, modelId, printerName);
}

int GetResPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
               const wchar_t* printerName) {
    if (!Clear(out, outChars)) return 0;
    DriverFiles files;
    // A printer name takes precedence: the driver files are looked up by printer, otherwise by
    // driver name.
    const bool known = HasText(printerName) ? GetDriverFilesOfPrinter(printerName, files)
                                            : GetDriverFilesOfDriver(driverName, files);
    // The driver name of the printer serves when the caller gave none.
    const std::wstring driver = HasText(driverName) ? std::wstring(driverName) : files.driverName;
    if (known) {
        wchar_t installPath[kMaxText] = {};
        // The module library route needs the data file found above. When that route fails, or the
        // driver files are unknown, the profile route is tried with the same driver name.
        if (GetInstallPath(installPath, kMaxText, driver.c_str(), modelId, printerName) == 1 &&
            GetUiResourcePath(out, outChars, installPath, files.dataFile.c_str(), driver.c_str()) == 1)
            return 1;
    }
    return GetResPathFromProfile(out, outChars, driver.c_str(), modelId, printerName);
}

int GetBmpDllPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                  const wchar_t* printerName) {
    if (!Clear(out, outChars) || !HasText(modelId)) return 0;
    wchar_t profile[kMaxText] = {};
    if (GetProfilePath(profile, kMaxText, driverName, modelId, printerName) != 1) return 0;
    // One slot more than kMaxText lets a name too long for out be told apart from one that fits.
    wchar_t name[kMaxText + 1] = {};
    const DWORD length = ::GetPrivateProfileStringW(modelId, kBmpDllKey, L"", name, kMaxText + 1, profile);
    // Example: a name of kMaxText - 1 characters passes. A longer one is cut and returns a length
    // of kMaxText, so it is refused, as is an empty or missing key.
    if (length == 0 || length >= kMaxText) return 0;
    return JoinInstallPath(out, outChars, name, driverName, modelId, printerName);
}

}  // namespace zev
