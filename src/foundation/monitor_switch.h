// The driver's switch of the status monitor for one printer: the printer's spooler data
// "ZEVSetting". Read by the tray agent, the status window and the preferences.
#pragma once

namespace zev {

constexpr wchar_t kZevSettingValue[] = L"ZEVSetting";

// True when the printer's spooler data "ZEVSetting" is the DWORD 1: the driver switched the
// status monitor off for it.
bool IsMonitorSwitchedOff(const wchar_t* printerName);

}  // namespace zev
