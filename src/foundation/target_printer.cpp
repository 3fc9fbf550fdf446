/*
 * Decides whether a printer belongs to the calling program by comparing its driver key's DepExe
 * value with the running executable's path. It also builds a printer's default registration in
 * three steps: clean out stale targets, create or reuse the local registration, then write the
 * defaults from the driver's profile.
 */
#include "foundation/target_printer.h"

#include <windows.h>

#include <string>

#include "foundation/driver_key.h"
#include "foundation/registration_defaults.h"
#include "foundation/setup_data.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// The calling program's full path; empty when it does not fit.
std::wstring OwnProgramPath() {
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    // GetModuleFileNameW returns the full buffer size when it truncates, so a length of MAX_PATH *
    // 2 or more counts as not fitting.
    if (length == 0 || length >= MAX_PATH * 2) return std::wstring();
    return std::wstring(path, length);
}

bool SameTextIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

}  // namespace

int IsMyTargetPrinter(const wchar_t* name, int mode) {
    CTraceScope trace(L"IsMyTargetPrinter");
    // Names of kMaxText characters or more are refused, so copying the name into the fixed driver
    // buffer always fits.
    if (IsEmptyText(name) || wcsnlen(name, kMaxText) >= kMaxText) return 0;
    const bool byDriver = mode == kTargetByDriver;
    wchar_t driver[kMaxText] = {};
    if (byDriver) {
        CopyFixed(driver, name);
    } else if (!GetDriverNameOfPrinter(name, driver, kMaxText)) {
        return 0;
    }
    const std::wstring key = std::wstring(kDriverKeyPrefix) + driver;
    // In driver mode no printer name is passed to the lookup, only the driver.
    const std::wstring depExe = GetPrivateRegString(key.c_str(), L"DepExe", byDriver ? nullptr : name, driver);
    if (depExe.empty()) return 0;
    const std::wstring self = OwnProgramPath();
    // An unreadable program path never matches, even against a DepExe value.
    return !self.empty() && SameTextIgnoringCase(depExe, self) ? 1 : 0;
}

int CreateDefaultRegistry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* portName) {
    CTraceScope trace(L"CreateDefaultRegistry");
    // Registrations of vanished printers are removed first; the result of that cleanup is not
    // checked.
    CleanupTargets();
    wchar_t targetKey[kMaxText] = {};
    if (CreateMonitoringReg(printerName, targetKey, kMaxText) < 0) {
        trace.Printf(L"ERROR : CreateMonitoringReg\n");
        return 0;
    }
    wchar_t profile[kMaxText] = {};
    if (!GetProfilePath(profile, kMaxText, driverName, modelId, printerName)) {
        trace.Printf(L"ERROR : no profile\n");
        return 0;
    }
    // Any result other than kRegDefaultsFailed counts as success.
    return WriteRegistrationDefaults(printerName, portName, modelId, profile) != kRegDefaultsFailed ? 1 : 0;
}

}  // namespace zev
