#include "controls/modeless_dialog.h"

namespace zev {

CModelessDialog::~CModelessDialog() {
    // Only when Run was left by an exception: the window must not outlive the object.
    if (HWND hwnd = m_hwnd.exchange(nullptr)) {
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        ::DestroyWindow(hwnd);
    }
}

INT_PTR CModelessDialog::Run() {
    m_thread = ::GetCurrentThreadId();
    m_claimed = false;
    m_result = 0;
    m_ending = false;
    // The owner is disabled before the dialog exists, so that nothing reaches it meanwhile.
    const bool ownerDisabled = m_disableOwner && m_owner && ::IsWindowEnabled(m_owner);
    if (ownerDisabled) ::EnableWindow(m_owner, FALSE);
    HWND hwnd = ::CreateDialogParamW(m_module, MAKEINTRESOURCEW(m_templateId), m_owner, Thunk,
                                     reinterpret_cast<LPARAM>(this));
    if (!hwnd) {
        m_hwnd = nullptr;
        if (ownerDisabled) ::EnableWindow(m_owner, TRUE);
        return kNoWindow;
    }

    MSG msg;
    while (!m_ending) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // Not ours to take: the caller's loop ends on it as well.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            EndAbnormally();
            break;
        }
        if (got == -1) {
            EndAbnormally();
            break;
        }
        HWND current = m_hwnd;
        if (!current || !::IsDialogMessageW(current, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    // The owner comes back before the dialog goes, so that activation returns to it.
    if (ownerDisabled) ::EnableWindow(m_owner, TRUE);
    // The derived dialog sees WM_DESTROY and WM_NCDESTROY; the thunk lets go of the window then.
    if (HWND still = m_hwnd.load()) ::DestroyWindow(still);
    m_hwnd = nullptr;
    return m_result;
}

void CModelessDialog::EndDialog(INT_PTR result) noexcept {
    bool expected = false;
    if (!m_claimed.compare_exchange_strong(expected, true)) return;
    // Everything this call needs from the object is read before the flag: once the loop sees
    // it, Run returns and the caller may free the object.
    m_result = result;
    const DWORD thread = m_thread.load();
    m_ending = true;
    // Wakes the loop (a wake-up lost in a nested modal loop does no harm: the loop checks the
    // flag before it waits again). When Run has not created the window yet, it sees the flag
    // before it waits.
    if (thread != 0) ::PostThreadMessageW(thread, WM_NULL, 0, 0);
}

void CModelessDialog::EndAbnormally() noexcept {
    bool expected = false;
    if (!m_claimed.compare_exchange_strong(expected, true)) return;
    m_result = kAbnormalEnd;
    m_ending = true;
}

INT_PTR CModelessDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK CModelessDialog::Thunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CModelessDialog*>(lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hwnd = hwnd;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CModelessDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!self) return FALSE;
    if (msg == WM_NCDESTROY) {
        // The last message the dialog sees. Destroyed by someone else while running, the loop
        // must not wait for an end that cannot come.
        const INT_PTR handled = self->DialogProc(msg, wParam, lParam);
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_hwnd = nullptr;
        self->EndAbnormally();
        return handled;
    }
    return self->DialogProc(msg, wParam, lParam);
}

}  // namespace zev
