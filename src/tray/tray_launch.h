// What the tray menu's commands start: the status window program (status window or preferences),
// and the program, driver update or shell item of an extension id's menu value.
#pragma once

#include <windows.h>

#include <string>

#include "tray/tray_menu.h"

namespace zev {

// Commands 900 and 901: the status window program (driver key ZV_RUN) with a command file naming
// the printer, its port (refreshed from the spooler) and model, and "/E" for the preferences.
// False when the program is unknown or could not be started.
bool StartStatusProgram(TrayPrinter printer, bool preferences);

// An extension item that is not a utility call: below id 950 the driver update (opened through the
// shell) or a program started with a command file, from 950 a program opened through the shell.
// A program given by a bare file name is taken from the driver's install folder or the system
// folder; one that is neither there nor a full path is refused. False when nothing was started.
bool LaunchMenuValue(const TrayPrinter& printer, int id, const std::wstring& value);

// A notice of the agent in a message box.
void ShowTrayMessage(HWND owner, const wchar_t* text, const wchar_t* caption);

}  // namespace zev
