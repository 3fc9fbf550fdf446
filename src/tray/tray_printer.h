// What the tray agent asks the spooler and the driver about its printer.
#pragma once

#include <windows.h>

#include "foundation/monitor_switch.h"
#include "tray/tray_menu.h"

namespace zev {

// True when window is a tray agent's main window (class and title), so that a handle read from the
// shared map is posted to only then.
bool IsTrayAgentWindow(HWND window);

// Tells the driver's smart ink-ordering library (driver key value SMRT_SORAVI, loaded by its full
// path) that the printer is given up.
void CloseSmartOrdering(const TrayPrinter& printer);

}  // namespace zev
