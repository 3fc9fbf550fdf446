// Settings exports: the monitoring preferences, the entry icon question and the tray icon
// registration of every printer of a driver.
#include "api/core_state.h"
#include "api/export_guard.h"
#include "foundation/driver_addon.h"
#include "foundation/driver_files.h"
#include "foundation/monitor_switch.h"
#include "foundation/reg_key.h"
#include "foundation/resource_modules.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "settings/entry_icon_dialog.h"
#include "settings/preferences.h"
#include "settings/tray_registration.h"
#include "zevcore.h"

namespace {

// An absent text becomes an empty string, so c_str() can still be passed on.
std::wstring Text(const wchar_t* text) { return text != nullptr ? std::wstring(text) : std::wstring(); }

// The caller's file when it is a full path, else the one the printer's configuration names.
std::wstring ChosenFile(const wchar_t* given, const wchar_t* configured) {
    // For example, "C:\\drv\\m.dat" is used as given, while "m.dat", an empty text or null falls
    // back to configured, which must not be null.
    return !zev::IsEmptyText(given) && zev::IsFullPath(given) ? std::wstring(given) : std::wstring(configured);
}

}  // namespace

extern "C" int ZEVAPI PrStartPreference(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId,
                                        LPCWSTR datFile, LPCWSTR resourceName) {
    return zev::GuardExport(L"PrStartPreference", ZEV_FAILED, [&] {
        using namespace zev;
        CTraceScope trace(L"PrStartPreference");
        CBaseInfo& info = Core().baseInfo;
        // The identity is set before the monitor switch is checked. Both checks must pass before
        // the preference dialog opens.
        const int enable =
            info.SetPrinterInformation(printerName, driverName, portName, modelId, nullptr, nullptr, nullptr);
        if (IsMonitorSwitchedOff(printerName)) return ZEV_FAILED;
        if (enable < 0) return ZEV_FAILED;
        const PrinterIdentity id = info.Identity();
        PreferencesRequest request;
        request.printerName = id.printerName;
        request.driverName = id.driverName;
        request.portName = id.portName;
        request.modelId = id.modelId;
        // A caller-supplied full path takes precedence over the printer's configured profile and
        // resource module. The bitmap module always comes from the configuration.
        request.profile = ChosenFile(datFile, id.datFile);
        request.resourcePath = ChosenFile(resourceName, id.resourceModule);
        request.bitmapPath = id.bitmapModule;
        // The dialog's own result is the export's result.
        return StatusMonitorSetting(request);
    });
}

extern "C" int ZEVAPI PrEntryIconDlg(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId) {
    // -1 is the guard's failure result, the same value the body returns on each early exit.
    return zev::GuardExport(L"PrEntryIconDlg", -1, [&] {
        using namespace zev;
        CTraceScope trace(L"PrEntryIconDlg");
        CBaseInfo& info = Core().baseInfo;
        if (info.SetPrinterInformation(printerName, driverName, portName, modelId, nullptr, nullptr, nullptr) < 0) {
            return -1;
        }
        const PrinterIdentity id = info.Identity();
        // A local module set, unlike the process-wide one in PrStartView, so the loaded modules
        // last only as long as this call.
        CResourceModules modules;
        if (!modules.Load(id.resourceModule, id.bitmapModule)) return -1;
        // The target key is opened for both reading and writing. The question is asked only when a
        // target key is named and the open succeeds.
        CRegKey target(HKEY_CURRENT_USER, id.targetKey, false, KEY_QUERY_VALUE | KEY_SET_VALUE);
        if (IsEmptyText(id.targetKey) || !target.IsOpen()) return -1;
        // The caller's printer name is passed as given (empty if null), while the other values
        // come from the resolved identity.
        return AskEntryIcon(Text(printerName).c_str(), id.driverName, id.portName, id.modelId, id.targetKey,
                            modules.Current());
    });
}

extern "C" int ZEVAPI PrIconInstall(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR modelId) {
    // 1 is the result the guard gives when the install body cannot give one.
    return zev::GuardExport(L"PrIconInstall", 1, [&] { return zev::IconInstall(printerName, driverName, modelId); });
}
