/*
 * Runs the utility program behind a small wait dialog and closes the dialog when the program's
 * process ends. DoModal runs the dialog's loop. OnInitDialog builds the command line from the
 * launch data and the dialog's own window handle, starts the program and registers a one-shot
 * thread-pool wait on its process handle. When the process ends, OnProgramEnd ends the dialog with
 * IDOK from a pool thread; a failed start ends it with IDCANCEL at once. StopWaiting, called after
 * the loop and in the destructor, cancels the wait before the process handle or the object goes.
 */
#include "window/utility_launcher.h"

#include "foundation/driver_files.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/resource_text.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "window/trouble_dialog_ids.h"

namespace zev {

CUtilityLauncherDlg::CUtilityLauncherDlg(HINSTANCE resources, HWND owner, UtilityLaunch launch)
    : CModelessDialog(resources, IDD_UTILITY_WAIT, owner), m_launch(std::move(launch)) {
    SetDisableOwner(true);
}

CUtilityLauncherDlg::~CUtilityLauncherDlg() { StopWaiting(); }

INT_PTR CUtilityLauncherDlg::DoModal() {
    CTraceScope trace(L"CUtilityLauncherDlg::DoModal");
    const INT_PTR result = Run();
    // The wait goes before the process handle it watches.
    StopWaiting();
    m_process.Reset();
    // An abnormal end of the loop is reported as IDCANCEL, so a caller sees only IDOK, IDCANCEL or
    // the loop's own result.
    return result == kAbnormalEnd ? IDCANCEL : result;
}

BOOL CUtilityLauncherDlg::OnInitDialog() {
    HWND hwnd = GetSafeHwnd();
    std::wstring text;
    if (LoadResourceText(Module(), IDS_UTILITY_WAIT_TITLE, text)) ::SetWindowTextW(hwnd, text.c_str());
    if (LoadResourceText(Module(), IDS_UTILITY_WAIT_TEXT, text)) ::SetDlgItemTextW(hwnd, IDC_UTILITY_WAIT_TEXT, text.c_str());

    const ParamText line = UtilityProgramCommandLine(
        U16Text(m_launch.program), U16Text(m_launch.printerName), U16Text(m_launch.driverName), U16Text(m_launch.portName),
        U16Text(m_launch.modelId), U16Text(m_launch.options), static_cast<uint64_t>(reinterpret_cast<UINT_PTR>(hwnd)));
    m_commandLine = WideText(line.text);
    // The checks run in order and stop at the first failure: a bad command line or a program path
    // that is not a full path starts nothing, and a wait that cannot be registered also counts as
    // a failed start.
    const bool started = line.Ok() && IsFullPath(m_launch.program.c_str()) &&
                         CurrentSeam<ProgramStarter>().Start({m_launch.program, m_commandLine}, &m_process) &&
                         m_process &&
                         ::RegisterWaitForSingleObject(&m_wait, m_process.Get(), &CUtilityLauncherDlg::OnProgramEnd,
                                                       this, INFINITE, WT_EXECUTEONLYONCE);
    if (!started) {
        CTraceScope trace(L"CUtilityLauncherDlg::OnInitDialog");
        trace.Printf(L"not started: %s", m_launch.program.c_str());
        // Cleared so that StopWaiting unregisters nothing for a start that failed.
        m_wait = nullptr;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ::ShowWindow(hwnd, SW_SHOW);
    return TRUE;
}

void CALLBACK CUtilityLauncherDlg::OnProgramEnd(void* self, BOOLEAN) {
    // Runs on a pool thread; ending the dialog only posts to its loop.
    static_cast<CUtilityLauncherDlg*>(self)->EndDialog(IDOK);
}

void CUtilityLauncherDlg::StopWaiting() noexcept {
    // Waits for a callback that runs right now, so that it never sees a destroyed object.
    if (m_wait != nullptr) ::UnregisterWaitEx(m_wait, INVALID_HANDLE_VALUE);
    m_wait = nullptr;
}

}  // namespace zev
