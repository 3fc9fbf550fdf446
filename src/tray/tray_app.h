// The tray agent's start: command line, printer identity, start delays and the main window, and
// the clean-up of its start-up entry when it is not to run again.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tray/main_frame.h"
#include "tray/tray_options.h"

namespace zev {

// Start delays: after a start from the machine's start-up list, before every other start, and more
// when another tray agent's window exists (it may be ending).
constexpr DWORD kMachineStartDelayMs = 2000;
constexpr DWORD kStartDelayMs = 100;
constexpr DWORD kRunningAgentDelayMs = 1500;

class CTrayIconApp {
public:
    // True when the agent keeps running (its window and icon exist); false when it has ended.
    bool InitInstance(HINSTANCE instance, const wchar_t* commandLine);
    // Runs the message loop; the exit code is the wParam of the last message retrieved.
    int Run();
    void ExitInstance();

    // Removes the user's start-up entry of the printer (by name), or, without a name, the first
    // entry whose data holds commandFile.
    static void DeleteStartupReg(const wchar_t* printerName, const wchar_t* commandFile);
    // Deletes the command file named by the user's start-up entry valueName ("/FU" path), when it
    // is one of this system's own temporary files.
    static void DelOldIconRegFile(const wchar_t* valueName);

private:
    std::unique_ptr<CMainFrame> m_frame;
    TrayOptions m_options;
};

}  // namespace zev
