// Ink ordering for driver programs: the ink order dialog, the ink package pop-up, the menu launch
// for every printer of a driver and the web addresses.
#include "api/core_state.h"
#include "api/export_guard.h"
#include "foundation/driver_addon.h"
#include "foundation/trace_scope.h"
#include "inkorder/ink_order_call.h"
#include "inkorder/package_popup.h"
#include "inkorder/same_driver_launch.h"
#include "inkorder/web_link.h"
#include "zevcore.h"

namespace {

// The driver's configuration library is bound for the call and given back afterwards (unless the
// caller had bound it); its failure does not stop the call.
struct DriverAddonForCall {
    explicit DriverAddonForCall(const wchar_t* driverName) {
        if (driverName != nullptr && driverName[0] != L'\0') zev::InitializeDriverAddon(zev::kAddonByDriver, driverName);
    }
    zev::AddonBindingScope scope;
};

}  // namespace

extern "C" int ZEVAPI PrSoraviPopUp(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                                    LPCWSTR noticeType, LPCWSTR inkLevels, LPCWSTR notifyCodes, LPCWSTR inkCodes) {
    return zev::GuardExport(L"PrSoraviPopUp", 1, [&] {
        zev::CTraceScope trace(L"PrSoraviPopUp");
        DriverAddonForCall addon(driverName);
        zev::CallInkOrder2(printerName, driverName, portName, modelId, noticeType, inkLevels, notifyCodes, inkCodes);
        return 1;
    });
}

extern "C" int ZEVAPI PrPackagePopUp(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                                     LPCWSTR inkNumber, LPCWSTR inkStatus) {
    return zev::GuardExport(L"PrPackagePopUp", 1, [&] {
        zev::CTraceScope trace(L"PrPackagePopUp");
        DriverAddonForCall addon(driverName);
        zev::CallPackagePopUp(printerName, driverName, portName, modelId, inkNumber, inkStatus);
        return 1;
    });
}

extern "C" int ZEVAPI PrSoravSameDrvs(LPCWSTR driverName, LPCWSTR modelId, LPCWSTR mode) {
    return zev::GuardExport(L"PrSoravSameDrvs", 1, [&] {
        zev::CTraceScope trace(L"PrSoravSameDrvs");
        DriverAddonForCall addon(driverName);
        zev::ExecuteInkOrderWithSameDrivers(driverName, modelId, mode);
        return 1;
    });
}

extern "C" int ZEVAPI PrGetGoOrvikUrl(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                                      DWORD category, LPCWSTR data, DWORD* size, LPWSTR url) {
    return zev::GuardExport(L"PrGetGoOrvikUrl", ZEV_URL_NONE, [&] {
        zev::CTraceScope trace(L"PrGetGoOrvikUrl");
        zev::CoreState& core = zev::Core();
        if (core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, nullptr, nullptr,
                                                nullptr) < 0) {
            return ZEV_URL_NO_PRINTER;
        }
        return zev::GetWebLinkAddress(core.baseInfo.Identity(), category, data, size, url);
    });
}
