/*
 * Reads values of a driver's registry key through GetPrivateRegString and GetPrivateRegNumber, and
 * builds file paths from them. It also queries the spooler's level-2 printer information for
 * driver and port names. GetDriverRegString is the base reader. GetInstallPath checks the folder
 * it returns, and GetDriverFilePath, GetServiceExePath and GetPrnDllPath append file names to that
 * folder. GetPrnDllPath first finds the profile INI through GetProfilePath and reads PrnDll from
 * it. Each success passes through Deliver, which rejects empty or overlong results, and each
 * failure goes through Fail, which clears the output.
 */
#include "foundation/driver_key.h"

#include <string>
#include <vector>

#include "foundation/driver_files.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"

namespace zev {
namespace {

// Clears out and reports failure, so every reader leaves an empty output when it fails.
int Fail(wchar_t* out, size_t outChars) {
    // This does nothing when out is null or its size is zero, so callers may call it before
    // checking out.
    if (out != nullptr && outChars > 0) out[0] = L'\0';
    return 0;
}

// Copies a result that must fit both the caller's buffer and the fixed 259-character limit.
int Deliver(wchar_t* out, size_t outChars, const std::wstring& value) {
    // An empty value counts as failure, so an absent registry value is never reported as success.
    // A value of kMaxText characters or more fails even when the caller's buffer is larger.
    if (value.empty() || value.size() >= kMaxText || !CopyFixed(out, outChars, value.c_str()))
        return Fail(out, outChars);
    return 1;
}

// The driver key path of a driver; empty when it does not fit the fixed buffers.
std::wstring DriverKeyPath(const wchar_t* driverName) {
    // Example: driver "X" gives "Software\ORVIK\ZEVA\Driver\X". The key is cleared when too long,
    // so callers test for empty.
    std::wstring key = std::wstring(kDriverKeyPrefix) + driverName;
    if (key.size() >= kMaxText) key.clear();
    return key;
}

// Level-2 information of a printer; empty when the printer cannot be opened or queried.
std::vector<BYTE> PrinterInfo2(const wchar_t* printerName) {
    std::vector<BYTE> buffer;
    // Printer names of kMaxText characters or more are rejected before the spooler is asked.
    if (IsEmptyText(printerName) || wcsnlen(printerName, kMaxText) >= kMaxText) return buffer;
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return buffer;
    DWORD needed = 0;
    ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
    // A size below the structure's size means the sizing query failed.
    if (needed < sizeof(PRINTER_INFO_2W)) return buffer;
    buffer.resize(needed);
    // Clearing the buffer on failure means callers only need to test for empty.
    if (!::GetPrinterW(printer.Get(), 2, buffer.data(), needed, &needed)) buffer.clear();
    return buffer;
}

// Named forms of GetDriverFilePath: driver key value and the file name used when it is absent.
struct DriverFile {
    const wchar_t* valueName;
    const wchar_t* defaultFile;
};
constexpr DriverFile kTrayAgentFile{L"ZV_ICN", L"ZV_20IC2.EXE"};
constexpr DriverFile kStatusProgramFile{L"ZV_RUN", L"ZV_20RN2.EXE"};
constexpr DriverFile kPreferencesFile{L"ZV_ENV", L"ZV_20RN2.EXE"};
// With an empty default, GetDriverFilePath has no fallback, so Profile succeeds only when the
// registry value names an existing file.
constexpr DriverFile kProfileFile{L"Profile", L""};

constexpr wchar_t kServiceNameValue[] = L"ZEVSRV_NAME";
constexpr wchar_t kDefaultServiceName[] = L"ZV_00RP2.EXE";

}  // namespace

int GetDriverRegString(wchar_t* out, size_t outChars, const wchar_t* valueName, const wchar_t* driverName,
                       const wchar_t* modelId, const wchar_t* printerName) {
    // The output is cleared before the checks, so each early return leaves it empty. Fail already
    // handles a null out.
    Fail(out, outChars);
    if (out == nullptr || IsEmptyText(valueName) || IsEmptyText(driverName) || IsEmptyText(modelId)) return 0;
    const std::wstring key = DriverKeyPath(driverName);
    if (key.empty()) return 0;
    // modelId is only checked to be non-empty here and is not passed on. printerName may be null
    // or empty.
    return Deliver(out, outChars, GetPrivateRegString(key.c_str(), valueName, printerName, driverName));
}

int GetInstallPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                   const wchar_t* printerName) {
    wchar_t value[kMaxText];
    if (!GetDriverRegString(value, kMaxText, L"InstallPath", driverName, modelId, printerName))
        return Fail(out, outChars);
    std::wstring folder(value);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    folder += L'\\';
    if (!IsFullPath(folder.c_str()) || !FolderExists(folder.c_str())) return Fail(out, outChars);
    return Deliver(out, outChars, folder);
}

int GetDriverFilePath(wchar_t* out, size_t outChars, const wchar_t* valueName, const wchar_t* defaultFile,
                      const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName) {
    wchar_t value[kMaxText];
    // The registry value is used only when it names an existing file. Otherwise the code falls
    // back to the install folder.
    if (GetDriverRegString(value, kMaxText, valueName, driverName, modelId, printerName) && FileExists(value))
        return Deliver(out, outChars, value);
    if (IsEmptyText(defaultFile)) return Fail(out, outChars);
    wchar_t folder[kMaxText];
    if (!GetInstallPath(folder, kMaxText, driverName, modelId, printerName)) return Fail(out, outChars);
    // GetInstallPath ends the folder with "\", so plain concatenation works. Example: "C:\Z\" +
    // "ZV_20IC2.EXE".
    const std::wstring path = std::wstring(folder) + defaultFile;
    if (!FileExists(path.c_str())) return Fail(out, outChars);
    return Deliver(out, outChars, path);
}

static int GetNamedDriverFile(const DriverFile& file, wchar_t* out, size_t outChars, const wchar_t* driverName,
                              const wchar_t* modelId, const wchar_t* printerName) {
    return GetDriverFilePath(out, outChars, file.valueName, file.defaultFile, driverName, modelId, printerName);
}

int GetTrayAgentPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                     const wchar_t* printerName) {
    return GetNamedDriverFile(kTrayAgentFile, out, outChars, driverName, modelId, printerName);
}

int GetStatusProgramPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                         const wchar_t* printerName) {
    return GetNamedDriverFile(kStatusProgramFile, out, outChars, driverName, modelId, printerName);
}

int GetPreferencesProgramPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                              const wchar_t* printerName) {
    return GetNamedDriverFile(kPreferencesFile, out, outChars, driverName, modelId, printerName);
}

int GetDriverProfileValue(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* printerName) {
    return GetNamedDriverFile(kProfileFile, out, outChars, driverName, modelId, printerName);
}

int GetServiceExePath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                      const wchar_t* printerName) {
    wchar_t folder[kMaxText];
    if (!GetInstallPath(folder, kMaxText, driverName, modelId, printerName)) return Fail(out, outChars);
    wchar_t name[kMaxText];
    // A missing ZEVSRV_NAME falls back to the default name. Unlike GetDriverFilePath, the
    // resulting file is not checked for existence.
    if (!GetDriverRegString(name, kMaxText, kServiceNameValue, driverName, modelId, printerName))
        CopyFixed(name, kDefaultServiceName);
    return Deliver(out, outChars, std::wstring(folder) + name);
}

int GetProfilePath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                   const wchar_t* printerName) {
    // The driver key's Profile value is tried first. It must name an existing file.
    if (GetDriverProfileValue(out, outChars, driverName, modelId, printerName)) return 1;
    // The fallback needs modelId and at least one of printerName or driverName.
    if (out == nullptr || IsEmptyText(modelId) || (IsEmptyText(printerName) && IsEmptyText(driverName)))
        return Fail(out, outChars);
    // The profile map value named by modelId is delivered without an existence check.
    return Deliver(out, outChars, GetPrivateRegString(kProfileMapKey, modelId, printerName, driverName));
}

DWORD GetBdApiVersion(const wchar_t* driverName, const wchar_t* printerName) {
    wchar_t driver[kMaxText] = L"";
    // A given driver name is used as is; without one, the name comes from the spooler by printer
    // name.
    if (!IsEmptyText(driverName)) {
        if (!CopyFixed(driver, driverName)) return 0;
    } else if (!GetDriverNameOfPrinter(printerName, driver, kMaxText)) {
        return 0;
    }
    const std::wstring key = DriverKeyPath(driver);
    if (key.empty()) return 0;
    const LONG version = GetPrivateRegNumber(key.c_str(), L"BDAPI_VERSION", printerName, driver);
    // -1 from GetPrivateRegNumber means the value is absent and maps to 0.
    return version == -1 ? 0 : static_cast<DWORD>(version);
}

int GetPrnDllPath(wchar_t* out, size_t outChars, const wchar_t* driverName, const wchar_t* modelId,
                  const wchar_t* printerName) {
    wchar_t profile[kMaxText];
    if (!GetProfilePath(profile, kMaxText, driverName, modelId, printerName)) return Fail(out, outChars);
    // A value that fills the buffer was cut short by the profile reader and is not used.
    wchar_t file[kMaxText];
    // The section is modelId and the key is PrnDll. A result of 0 means missing or empty.
    const DWORD got = ::GetPrivateProfileStringW(modelId, L"PrnDll", L"", file, kMaxText, profile);
    if (got == 0 || got >= kMaxText - 1) return Fail(out, outChars);
    // Without the install folder there is no safe place to load the library from.
    wchar_t folder[kMaxText];
    if (!GetInstallPath(folder, kMaxText, driverName, modelId, printerName)) return Fail(out, outChars);
    // Example: "C:\Z\" + "ZVPRN.DLL". Deliver fails when the joined path reaches kMaxText.
    return Deliver(out, outChars, std::wstring(folder) + file);
}

int GetDriverNameOfPrinter(const wchar_t* printerName, wchar_t* out, size_t outChars) {
    Fail(out, outChars);
    if (out == nullptr) return 0;
    const std::vector<BYTE> info = PrinterInfo2(printerName);
    if (info.empty()) return 0;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    // An empty driver name counts as not found.
    if (IsEmptyText(pi->pDriverName)) return 0;
    return Deliver(out, outChars, pi->pDriverName);
}

int GetPrinterPortAndDriver(const wchar_t* printerName, wchar_t* port, size_t portChars, wchar_t* driver,
                            size_t driverChars) {
    // Each output is cleared on its own, so a null output is simply skipped.
    if (port != nullptr) Fail(port, portChars);
    if (driver != nullptr) Fail(driver, driverChars);
    const std::vector<BYTE> info = PrinterInfo2(printerName);
    if (info.empty()) return 0;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    int found = 0;
    // The Deliver results are OR-ed, so 1 comes back when either output was filled. A port too
    // long for portChars leaves port empty while driver may still succeed.
    if (port != nullptr && !IsEmptyText(pi->pPortName)) found |= Deliver(port, portChars, pi->pPortName);
    if (driver != nullptr && !IsEmptyText(pi->pDriverName)) found |= Deliver(driver, driverChars, pi->pDriverName);
    return found;
}

}  // namespace zev
