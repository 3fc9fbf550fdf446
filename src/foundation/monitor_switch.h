// The driver's switch that turns the status monitor off for one printer: the spooler's printer
// data "ZEVSetting" = the DWORD 1.
#pragma once

namespace zev {

// True when the printer's "ZEVSetting" is the DWORD 1. Any failure reads as "on".
bool IsMonitorSwitchedOff(const wchar_t* printerName);

}  // namespace zev
