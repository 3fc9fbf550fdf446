/*
 * Printer helpers for the main frame. IsTrayAgentWindow compares a window with the agent's
 * expected window description. CloseSmartOrdering loads the library named by the driver key's
 * SMRT_SORAVI value and calls its exported close function with the printer name under a fault
 * guard, unloading the library when it returns.
 */
#include "tray/tray_printer.h"

#include <winspool.h>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"
#include "foundation/window_check.h"
#include "tray/main_frame.h"
#include "tray/utility_api.h"

namespace zev {

bool IsTrayAgentWindow(HWND window) {
    return IsExpectedWindow(window, TrayAgentWindow());
}

void CloseSmartOrdering(const TrayPrinter& printer) {
    const std::wstring path = GetPrivateRegString((std::wstring(kDriverKeyPrefix) + printer.driverName).c_str(),
                                                  L"SMRT_SORAVI", nullptr, printer.driverName.c_str());
    // Only a full path is loaded, never a bare name looked up through search folders.
    if (path.empty() || !IsFullPath(path.c_str())) return;
    // LOAD_WITH_ALTERED_SEARCH_PATH resolves the library's dependencies from its own folder.
    ScopedLibrary library(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library) return;
    const auto close = reinterpret_cast<SoraviCloseExWFn>(::GetProcAddress(library.Get(), kFY07SoraviCloseExW));
    if (close == nullptr) return;
    const wchar_t* name = printer.printerName.c_str();
    // The foreign call runs under GuardedCall with kForeignFault; the library stays loaded until
    // the scope ends, after the call.
    GuardedCall(kForeignFault, [&] { return close(name); });
    TraceOut(L"CMainFrame::ChkDelPrn : smart ordering closed");
}

}  // namespace zev
