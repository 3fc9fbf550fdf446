/*
 * Finds the profile that a new registration's defaults come from. It writes the model's sound and
 * tray switches, then the notification defaults, into the printer's or port's existing key under
 * HKEY_CURRENT_USER. SetRegDefaultValue runs RegistrationProfile and then
 * WriteRegistrationDefaults. A failed switch write stops before the notification step.
 */
#include "foundation/registration_defaults.h"

#include <windows.h>

#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Switches of a registration copied from the model's section of the profile (0 when absent).
constexpr const wchar_t* kProfileSwitches[] = {kSoundNotifyEnable, kTrayIconEnable, kTrayIconSelected};

}  // namespace

bool RegistrationProfile(const wchar_t* datFile, const wchar_t* driverName, const wchar_t* modelId,
                         const wchar_t* printerName, wchar_t* out, size_t outChars) {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    // A given datFile is used as it stands, without checking that the file exists.
    if (!IsEmptyText(datFile)) return CopyFixed(out, outChars, datFile);
    if (!IsEmptyText(modelId) && !IsEmptyText(driverName)) {
        // Without both a model and a driver name, out stays empty and every switch is later
        // written as 0.
        GetProfilePath(out, outChars, driverName, modelId, printerName);
    }
    return true;
}

int WriteRegistrationDefaults(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                              const wchar_t* profile) {
    CTraceScope trace(L"WriteRegistrationDefaults");
    // An empty printer name marks a network registration, which is found by its port name instead.
    const bool network = IsEmptyText(printerName);
    const wchar_t* name = network ? portName : printerName;
    if (IsEmptyText(name)) {
        trace.Printf(L"ERROR : PrinterName/PortName is NULL\n");
        return kRegDefaultsFailed;
    }
    wchar_t targetKey[kMaxText] = {};
    // A nonzero result from FindTargetKey means no registration key was found; the key is then
    // opened without create, so none is made here.
    if (FindTargetKey(name, network, targetKey, kMaxText) != 0) return kRegDefaultsFailed;

    CRegKey target(HKEY_CURRENT_USER, targetKey, false, KEY_ALL_ACCESS);
    if (!target.IsOpen()) return kRegDefaultsFailed;
    // An empty profile name would send the profile reads to a file in the Windows folder.
    const bool withProfile = !IsEmptyText(profile);
    for (const wchar_t* value : kProfileSwitches) {
        // GetPrivateProfileIntW gives 0 for a missing key or section, so an absent switch is
        // written as off.
        const DWORD setting = withProfile ? ::GetPrivateProfileIntW(modelId, value, 0, profile) : 0;
        if (!target.WriteDword(value, setting)) return kRegDefaultsFailed;
    }
    // Example: if all three switches are written and SetNotifyDefaults fails, the result is
    // kRegDefaultsNoNotify (4), not kRegDefaultsFailed.
    return SetNotifyDefaults(targetKey, modelId, withProfile ? profile : L"") ? kRegDefaultsDone
                                                                              : kRegDefaultsNoNotify;
}

int SetRegDefaultValue(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                       const wchar_t* modelId, const wchar_t* datFile) {
    wchar_t profile[kMaxText] = {};
    if (!RegistrationProfile(datFile, driverName, modelId, printerName, profile, kMaxText)) return kRegDefaultsFailed;
    return WriteRegistrationDefaults(printerName, portName, modelId, profile);
}

}  // namespace zev
