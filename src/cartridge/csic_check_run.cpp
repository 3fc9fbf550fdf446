#include "cartridge/csic_check_run.h"

#include "cartridge/csic_check_dialog.h"

namespace zev {

CCsicCheckRun::CCsicCheckRun(HMODULE module, HWND owner, DWORD limitMs)
    : m_module(module), m_owner(owner), m_dwLimitMs(limitMs), m_ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CCsicCheckRun::~CCsicCheckRun() = default;

int CCsicCheckRun::Run() {
    m_dwCallerThread = ::GetCurrentThreadId();
    if (m_ended) ::ResetEvent(m_ended.Get());
    if (m_bCreateWindow) {
        CCsicCheckDialog dialog(m_module, m_owner, *this);
        m_pDialog = &dialog;
        const INT_PTR end = dialog.Run(m_dwLimitMs);
        m_pDialog = nullptr;
        if (end != CModelessDialog::kNoWindow) {
            StopThreads(true);
            if (end == CCsicCheckDialog::kTimedOut) return kRunTimedOut;
            return (end == IDOK || end == IDCANCEL) ? kRunDone : kRunAbnormal;
        }
        // No template in the module (or no module): the check goes on windowless.
        m_bCreateWindow = false;
    }
    return RunWindowless();
}

int CCsicCheckRun::RunWindowless() {
    if (OnInitDialog(nullptr) != 1) {
        StopThreads(true);
        return kRunDone;
    }
    const DWORD wait = m_dwLimitMs != 0 ? m_dwLimitMs : INFINITE;
    const bool timedOut = m_ended && ::WaitForSingleObject(m_ended.Get(), wait) == WAIT_TIMEOUT;
    if (timedOut) {
        // Wakes a notice handler that pauses on a channel thread, so that the join below is short.
        m_bAborted = true;
        ::SetEvent(m_ended.Get());
    }
    StopThreads(true);
    return timedOut ? kRunTimedOut : kRunDone;
}

void CCsicCheckRun::EndCheck() {
    m_bAborted = true;
    // On a channel thread (windowless notices) the threads are only told to stop: the caller's
    // thread joins them once it wakes up.
    StopThreads(OnCallerThread());
    if (CCsicCheckDialog* dialog = m_pDialog.load()) dialog->EndDialog(IDOK);
    if (m_ended) ::SetEvent(m_ended.Get());
}

bool CCsicCheckRun::PauseOrEnded(DWORD ms) {
    if (!m_ended) {
        ::Sleep(ms);
        return Aborted();
    }
    return ::WaitForSingleObject(m_ended.Get(), ms) == WAIT_OBJECT_0;
}

void CALLBACK CCsicCheckRun::NoticeProc(UINT_PTR self, UINT message, WPARAM wParam, LPARAM lParam) {
    reinterpret_cast<CCsicCheckRun*>(self)->OnNotice(message, wParam, lParam);
}

}  // namespace zev
