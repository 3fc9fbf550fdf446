// Defaults of a new printer registration, written when the registration layer creates one.
#include "api/core_state.h"
#include "api/export_guard.h"
#include "foundation/registration_defaults.h"
#include "foundation/trace_scope.h"
#include "zevcore.h"

extern "C" int ZEVAPI PrSetRegDefaultValue(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                           LPCWSTR modelId, LPCWSTR datFile) {
    return zev::GuardExport(L"PrSetRegDefaultValue", ZEV_FAILED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrSetRegDefaultValue");
        wchar_t profile[kMaxText] = {};
        if (!RegistrationProfile(datFile, driverName, modelId, printerName, profile, kMaxText)) return ZEV_FAILED;
        // The registration is only looked up here: this export is how a new registration gets its
        // defaults, so registering from inside it would start the registration over again.
        if (core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, profile, nullptr, nullptr,
                                                CBaseInfo::TargetMode::kFindOnly) < 0) {
            return ZEV_FAILED;
        }
        return WriteRegistrationDefaults(printerName, portName, modelId, profile);
    });
}
