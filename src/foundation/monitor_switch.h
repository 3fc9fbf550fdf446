// Whether the driver switched the status monitor off for a printer: its spooler data "ZEVSetting".
#pragma once

namespace zev {

// True when the printer's spooler data "ZEVSetting" is the DWORD 1: the driver switched the
// status monitor off for it. False for no name, a printer that cannot be opened or any other value.
bool IsMonitorSwitchedOff(const wchar_t* printerName);

}  // namespace zev
