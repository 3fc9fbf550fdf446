// Which printers belong to the calling program, and the defaults of a printer registered for a
// tray icon. Shared by the tray icon registration and the ink ordering code.
//
//   if (zev::IsMyTargetPrinter(printerName, 0)) ...        // the printer's driver names this program
//   if (zev::IsMyTargetPrinter(driverName, zev::kTargetByDriver)) ...
//   zev::CreateDefaultRegistry(printer, driver, modelId, port);
#pragma once

namespace zev {

// IsMyTargetPrinter's mode for a driver name; any other mode takes a printer name.
constexpr int kTargetByDriver = 2;

// 1 when the driver key value DepExe of the printer's driver (mode 2: of the driver named by name)
// equals the calling program's full path, ignoring case; 0 when it differs, is empty, or the
// printer or driver is unknown.
int IsMyTargetPrinter(const wchar_t* name, int mode);

// Removes registrations of printers that are gone, creates or resets the local registration of
// printerName and writes its defaults from the profile of driverName and modelId (the sound and
// tray switches and the notification switches, as PrSetRegDefaultValue writes them). 1 done; 0
// when the registration cannot be created, the profile is not found or the defaults cannot be
// written.
int CreateDefaultRegistry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId,
                          const wchar_t* portName);

}  // namespace zev
