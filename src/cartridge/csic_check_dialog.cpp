/*
 * Passes the notices of the chip check's channel threads to its CCsicCheckRun while the invisible
 * dialog runs on the caller's thread. When the optional limit timer fires first, it marks the
 * check aborted and ends the dialog with kTimedOut.
 */
#include "cartridge/csic_check_dialog.h"

#include "cartridge/csic_check_run.h"
#include "comm/status_notify.h"

namespace zev {

namespace {
constexpr UINT_PTR kLimitTimer = 107;
}  // namespace

CCsicCheckDialog::CCsicCheckDialog(HMODULE module, HWND owner, CCsicCheckRun& check)
    : CModelessDialog(module, kCsicCheckTemplate, owner), m_check(check) {}

INT_PTR CCsicCheckDialog::Run(DWORD limitMs) {
    m_dwLimitMs = limitMs;
    return CModelessDialog::Run();
}

BOOL CCsicCheckDialog::OnInitDialog() {
    if (m_dwLimitMs != 0) ::SetTimer(GetSafeHwnd(), kLimitTimer, m_dwLimitMs, nullptr);
    // A check that fails to start ends the dialog at once with IDOK, which CCsicCheckRun::Run
    // turns into kRunDone; the derived check has already set its own result.
    if (m_check.OnInitDialog(GetSafeHwnd()) != 1) EndDialog(IDOK);
    return TRUE;
}

INT_PTR CCsicCheckDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_RESULT_BDSTCHANNEL:
        case WM_RESULT_BDSTATUS:
        case WM_RESULT_BDSENDREV:
        case WM_CSIC_THREAD_ENDED:
            // Once the dialog is ending, late notices from the threads are dropped, so the check
            // sees none after its end.
            if (!IsEnding()) m_check.OnNotice(msg, wParam, lParam);
            return TRUE;
        case WM_TIMER:
            if (wParam != kLimitTimer) return FALSE;
            ::KillTimer(GetSafeHwnd(), kLimitTimer);
            m_check.m_bAborted = true;
            EndDialog(kTimedOut);
            return TRUE;
        case WM_COMMAND:
            // Nothing on the dialog ends the check but the check itself.
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace zev
