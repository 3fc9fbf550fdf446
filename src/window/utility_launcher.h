// The launcher of the maintenance utility program (wait dialog template 111): a small modal dialog
// that starts the program with the printer's data and its own window handle, and closes when the
// program ends. Its message loop serves the whole thread while it waits, so the status window
// keeps painting and taking its posted messages, and a utility that sends to the launcher's
// window is answered.
//
//   CUtilityLauncherDlg launcher(resources, statusWindow, {utilityPath, printer, driver, port,
//                                model, L"/U \"4\""});
//   launcher.DoModal();
#pragma once

#include <windows.h>

#include <string>

#include "controls/modeless_dialog.h"
#include "foundation/scoped_handle.h"

namespace zev {

struct UtilityLaunch {
    std::wstring program;  // full path of the utility program
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring options;  // "/U \"4\"" and the like, or empty
};

class CUtilityLauncherDlg final : public CModelessDialog {
public:
    CUtilityLauncherDlg(HINSTANCE resources, HWND owner, UtilityLaunch launch);
    ~CUtilityLauncherDlg() override;

    // IDOK when the program ran and ended; IDCANCEL when it could not be started (the dialog
    // closes at once) or the dialog ended otherwise; -1 without a dialog.
    INT_PTR DoModal();

    // The command line of the last start (empty when it was refused).
    const std::wstring& CommandLine() const noexcept { return m_commandLine; }

protected:
    BOOL OnInitDialog() override;

private:
    static void CALLBACK OnProgramEnd(void* self, BOOLEAN timedOut);
    void StopWaiting() noexcept;

    UtilityLaunch m_launch;
    std::wstring m_commandLine;
    ScopedHandle m_process;
    HANDLE m_wait = nullptr;  // registered wait for the program's end
};

}  // namespace zev
