/*
 * Runs one printer's preferences, from loading the resource modules to the tray follow-up.
 */
#include "settings/preferences.h"

#include <memory>

#include "foundation/trace_scope.h"
#include "settings/env_dialog2.h"
#include "settings/tray_registration.h"

namespace zev {

int StatusMonitorSetting(const PreferencesRequest& request) {
    CTraceScope trace(L"StatusMonitorSetting");
    CResourceModules modules;
    if (!modules.Load(request.resourcePath.c_str(), request.bitmapPath.c_str())) {
        trace.Printf(L"ERROR : resource module not loaded\n");
        return kPreferencesFailed;
    }
    std::unique_ptr<CZevEnvDlg> dialog;
    if (UsesInkOrderVariant(request)) {
        dialog = std::make_unique<CZevEnvDlg2>(request, modules.Current());
    } else {
        dialog = std::make_unique<CZevEnvDlg>(request, modules.Current());
    }
    const INT_PTR result = dialog->DoModal();
    // kNoWindow counts as a failure. Any other result except IDOK, kDuplicate included, counts as
    // cancelled, and the tray is then left alone.
    if (result == CModelessDialog::kNoWindow) return kPreferencesFailed;
    if (result != IDOK) return kPreferencesCancelled;
    // The start-up entry and the running agent both follow the tray switch as OK stored it: only a
    // value of 1 turns them on.
    const bool trayOn = dialog->Settings().trayIconEnable == 1;
    const wchar_t* printer = request.printerName.c_str();
    RegStartupEntry(trayOn, printer, request.driverName.c_str(), request.portName.c_str(), request.modelId.c_str());
    StartTrayIconExe(trayOn, printer, request.driverName.c_str(), request.portName.c_str(), request.modelId.c_str());
    return kPreferencesOk;
}

}  // namespace zev
