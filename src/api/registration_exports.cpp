// Defaults of a new printer registration, written when the registration layer creates one.
#include <string>

#include "api/core_state.h"
#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/trace_scope.h"
#include "zevcore.h"

namespace {

// Switches of a registration copied from the model's section of the profile (0 when absent).
constexpr const wchar_t* kProfileSwitches[] = {zev::kSoundNotifyEnable, zev::kTrayIconEnable, zev::kTrayIconSelected};


}  // namespace

extern "C" int ZEVAPI PrSetRegDefaultValue(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                           LPCWSTR modelId, LPCWSTR datFile) {
    using namespace zev;
    CoreState& core = Core();
    CTraceScope trace(L"PrSetRegDefaultValue");
    wchar_t profile[kMaxText] = {};
    if (!IsEmptyText(datFile)) {
        if (!CopyFixed(profile, datFile)) return ZEV_FAILED;
    } else if (!IsEmptyText(modelId) && !IsEmptyText(driverName)) {
        GetProfilePath(profile, kMaxText, driverName, modelId, printerName);
    }

    // The registration is only looked up here: this export is how a new registration gets its
    // defaults, so registering from inside it would start the registration over again.
    if (core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, profile, nullptr, nullptr,
                                            CBaseInfo::TargetMode::kFindOnly) < 0) {
        return ZEV_FAILED;
    }
    const bool network = IsEmptyText(printerName);
    const wchar_t* name = network ? portName : printerName;
    if (IsEmptyText(name)) {
        trace.Printf(L"ERROR : PrinterName/PortName is NULL\n");
        return ZEV_FAILED;
    }
    wchar_t targetKey[kMaxText] = {};
    if (FindTargetKey(name, network, targetKey, kMaxText) != 0) return ZEV_FAILED;

    CRegKey target(HKEY_CURRENT_USER, targetKey, false, KEY_ALL_ACCESS);
    if (!target.IsOpen()) return ZEV_FAILED;
    // An empty profile name would send the profile reads to a file in the Windows folder.
    for (const wchar_t* value : kProfileSwitches) {
        const DWORD setting = profile[0] != L'\0' ? ::GetPrivateProfileIntW(modelId, value, 0, profile) : 0;
        if (!target.WriteDword(value, setting)) return ZEV_FAILED;
    }
    return SetNotifyDefaults(targetKey, modelId, profile) ? ZEV_OK : ZEV_NOTIFY_DEFAULTS_NOT_WRITTEN;
}
