/*
 * Switches a printer's sharing agent on or off behind a wait window that the user cannot close.
 * Run shows the dialog only when the texts module has its template; OnInitDialog shows the window
 * and sets a 100 ms start timer. That timer calls SetSAgentEx, then either arms a limit timer or
 * ends the dialog at once. A completion message or the limit timer ends the dialog through Finish,
 * and Run returns what SetSAgentEx gave.
 */
#include "settings/wait_dialog.h"

#include "foundation/command_file.h"
#include "foundation/driver_files.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/trace_scope.h"
#include "settings/agent_setup_command.h"
#include "settings/settings_ids.h"

namespace zev {

namespace {

// The agent control library's mode for a requested state.
int AgentMode(int state) {
    // State 0 uninstalls, 1 installs and starts, and any other value only installs.
    switch (state) {
        case 0: return kSAgentActionUninstall;
        case 1: return kSAgentActionInstallAndStart;
        default: return kSAgentActionInstall;
    }
}

}  // namespace

CWaitDlg::CWaitDlg(HWND owner, CResourceModules::Snapshot modules, std::wstring driverName, std::wstring printerName)
    : CModelessDialog(modules ? modules->Texts() : nullptr, kWaitDialogTemplate, owner),
      m_modules(std::move(modules)),
      m_driverName(std::move(driverName)),
      m_printerName(std::move(printerName)) {
    // Prepare runs once here; only a return of 1 lets SetSAgentEx use the agent control library
    // later.
    m_agentReady = m_agent.Prepare(m_driverName.c_str(), m_printerName.c_str()) == 1;
    SetDisableOwner(true);
}

int CWaitDlg::Run(int state) {
    CTraceScope trace(L"CWaitDlg::Run");
    // m_result is reset, so a dialog that ends before the start timer fires returns 0.
    m_state = state;
    m_result = 0;
    const HMODULE texts = m_modules ? m_modules->Texts() : nullptr;
    // With no texts module or no template, the change runs without a window and without waiting.
    if (texts == nullptr || ::FindResourceW(texts, MAKEINTRESOURCEW(kWaitDialogTemplate), RT_DIALOG) == nullptr) {
        return SetSAgentEx(state);
    }
    // The change also runs directly when the dialog window could not be made.
    if (CModelessDialog::Run() == kNoWindow) return SetSAgentEx(state);
    // This is the result set by the start timer; reaching the limit does not change it.
    return m_result;
}

int CWaitDlg::SetSAgentEx(int state) {
    CTraceScope trace(L"CWaitDlg::SetSAgentEx");
    if (m_agentReady) {
        HWND window = GetSafeHwnd();
        // With no window the completion message is 0, so the library has no one to report to.
        const int started = m_agent.RunAction(AgentMode(state), window, window ? WM_AGENTCONTROL_DONE : 0);
        // 0: started on the worker, which reports to the window; 1: done at once (no window).
        return started == 0 || started == 1 ? 1 : 0;
    }
    // Without the library, only states 0 and 1 are supported.
    if (state != 0 && state != 1) return 0;
    return StartSetupProgram(state);
}

int CWaitDlg::StartSetupProgram(int state) {
    // Without a known install folder nothing is started: a bare program name would be looked up
    // in the current folder.
    CRegKey info(HKEY_LOCAL_MACHINE, kBdApiInfoKey);
    // A closed key or a missing value leaves folder empty.
    const std::wstring folder = info.IsOpen() ? info.ReadText(kBdApiInstallDirValue) : std::wstring();
    if (folder.empty()) return 0;
    const std::wstring program = WideText(AgentSetupProgramPath(U16Text(folder)));
    // The window handle is passed as a number, so the setup program can post WM_BDAPISETUP_DONE
    // back to this dialog.
    const ParamText line = AgentSetupCommandLine(U16Text(program),
                                                 static_cast<uint64_t>(reinterpret_cast<UINT_PTR>(GetSafeHwnd())),
                                                 WM_BDAPISETUP_DONE, state);
    if (!line.Ok() || !IsFullPath(program.c_str())) return 0;
    return CurrentSeam<ProgramStarter>().Start({program, WideText(line.text)}, nullptr) ? 1 : 0;
}

BOOL CWaitDlg::OnInitDialog() {
    HWND hwnd = GetSafeHwnd();
    // Close and move are greyed and the minimize box is removed, so the wait cannot be dismissed
    // or hidden.
    if (HMENU menu = ::GetSystemMenu(hwnd, FALSE)) {
        ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        ::EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
    }
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, ::GetWindowLongPtrW(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MINIMIZEBOX));
    std::wstring text;
    // m_modules is non-null here: Run only shows the dialog after finding the template in its
    // texts module.
    if (m_modules->LoadText(kEnvTitleString, text)) ::SetWindowTextW(hwnd, text.c_str());
    if (m_modules->LoadText(kWaitTextString, text)) ::SetDlgItemTextW(hwnd, kWaitText, text.c_str());
    ::SetTimer(hwnd, kStartTimer, kStartDelayMs, nullptr);
    ::ShowWindow(hwnd, SW_SHOW);
    // The change itself starts 100 ms later, from the start timer, after the window has been
    // shown.
    return TRUE;
}

void CWaitDlg::Finish() {
    // Both timers are killed, so neither can fire again after the dialog ends.
    HWND hwnd = GetSafeHwnd();
    ::KillTimer(hwnd, kStartTimer);
    ::KillTimer(hwnd, kLimitTimer);
    EndDialog(IDOK);
}

INT_PTR CWaitDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER:
            if (wParam == kStartTimer) {
                ::KillTimer(GetSafeHwnd(), kStartTimer);
                m_result = SetSAgentEx(m_state);
                // Started and not already ending: wait up to m_limitMs for a completion message. A
                // failed start ends the dialog at once.
                if (m_result == 1 && !IsEnding()) {
                    ::SetTimer(GetSafeHwnd(), kLimitTimer, m_limitMs, nullptr);
                } else {
                    Finish();
                }
            } else if (wParam == kLimitTimer) {
                Finish();
            }
            return TRUE;
        case WM_BDAPISETUP_DONE:
        // Either completion source ends the wait; the result stays as SetSAgentEx reported it.
        case WM_AGENTCONTROL_DONE:
            Finish();
            return TRUE;
        case WM_COMMAND:
            return TRUE;  // no buttons; Escape and Enter do not end the wait
        default:
            return CModelessDialog::DialogProc(msg, wParam, lParam);
    }
}

}  // namespace zev
