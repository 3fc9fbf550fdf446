// Tray icon registration: the tray agent's start-up entries in the user's Run key and the starts
// of the tray agent, for the installer-side registration (PrIconInstall), the preferences after
// OK and the entry icon question.
//
// A Run entry is named by the printer (the port when there is no printer name); its data is
// "\"<tray agent>\" /FU \"<command file>\" /EF \"HKCU\"". An entry of that name is replaced or
// deleted only when it is ours: its data names the tray agent or "/EF". Its old command file is
// deleted first (only a command file of this system), so that files do not pile up.
//
// Re-running the registration (IconInstall) resets the user's tray and sound choices of every
// registered printer to the profile's defaults, as PrSetRegDefaultValue writes them.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// The lock that serialises registrations across processes.
constexpr wchar_t kIconInstallLockName[] = L"ZEVA StartCallingIcon /I";
// How long a registration waits for another one to finish before it goes on without the lock.
constexpr DWORD kIconInstallLockWaitMs = 60000;

// PrIconInstall: binds the driver's add-on library, takes the lock, runs StartCallingIcon and
// gives everything back. Always 1.
int IconInstall(const wchar_t* printerOption, const wchar_t* driverName, const wchar_t* modelId);

// Registers every printer of driverName that belongs to the calling program (IsMyTargetPrinter),
// or only the one printerOption names ("Printer A,LPT1:" counts as "Printer A"), writes its
// defaults, its Run entry and starts its tray agent with "/I" (and "/R" when its TrayIconEnable
// is 0). modelId may be empty: then the driver's ModelID. 1 done; 0 without a model ID or when a
// registration cannot be read back (the printers after it are left alone).
int StartCallingIcon(const wchar_t* printerOption, const wchar_t* driverName, const wchar_t* modelId);

// Registration form: writes the Run entry with a command file "/P", "/O", "/M". 1 written.
int RegStartupEntry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                    const wchar_t* modelId);
// Preferences form: with the icon on writes the Run entry (command file of the ordered writer);
// with it off deletes the entry and its command file. 1 done.
int RegStartupEntry(bool trayIconOn, const wchar_t* printerName, const wchar_t* driverName,
                    const wchar_t* portName, const wchar_t* modelId);

// Starts the tray agent with "/P", "/M", "/R" (TrayIconEnable 0) and "/I" (install) in a command
// file. 1 started.
int ExecuteIcon(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId,
                DWORD trayIconEnable, bool install);

// Starts the tray agent with "/P", "/O", "/M" and, when the icon is off, "/R" in a command file;
// when no command file can be written, with those switches on its command line. 1 started.
int StartTrayIconExe(bool trayIconOn, const wchar_t* printerName, const wchar_t* driverName,
                     const wchar_t* portName, const wchar_t* modelId);

// The spooler's name of the printer a printer option names: the name before its first comma, else
// its text after the last "\", else that name unchanged when the spooler knows neither.
std::wstring GetRealFriendlyName(const wchar_t* name);

// Waits until the driver's ink-order key HKEY_LOCAL_MACHINE\software\ORVIK\<driver> IO_URL opens
// (through the add-on library when one is bound): at most 3 retries 1000 ms apart. 1 when it opened.
int CheckInkOrderReg(const wchar_t* driverName);

}  // namespace zev
