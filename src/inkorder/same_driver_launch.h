// Ink ordering from a menu for every printer of one driver: the ink-order program starts itself
// once per printer of the driver, each copy with the notice values of its printer.
#pragma once

namespace zev {

// For mode "MENU" (exact) starts the running program once for each local or connected printer
// whose driver is driverName (exact): "\"<program>\" /A /T \"MENU\" /P \"<printer>\" /O\"<port>\"
// /D \"<driver>\" /M \"<model>\"" (/ASMRT in place of /A when the driver's SMRT_SORAVI names an
// existing file). A printer whose values cannot be quoted safely, or whose start fails, is
// skipped. 1 when the printers could be listed, else 0 (also for any other mode).
int ExecuteInkOrderWithSameDrivers(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* mode);

}  // namespace zev
