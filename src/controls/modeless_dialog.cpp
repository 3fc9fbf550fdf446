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
    m_ending = false;
    m_result = 0;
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
    if (HWND still = m_hwnd.exchange(nullptr)) {
        ::SetWindowLongPtrW(still, DWLP_USER, 0);
        ::DestroyWindow(still);
    }
    return m_result;
}

void CModelessDialog::EndDialog(INT_PTR result) noexcept {
    bool expected = false;
    if (!m_ending.compare_exchange_strong(expected, true)) return;
    m_result = result;
    // Wakes the loop; when the window is not there yet, Run sees the flag before it waits.
    if (HWND hwnd = m_hwnd) ::PostMessageW(hwnd, WM_NULL, 0, 0);
}

void CModelessDialog::EndAbnormally() noexcept {
    bool expected = false;
    if (m_ending.compare_exchange_strong(expected, true)) m_result = kAbnormalEnd;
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
        // Destroyed by someone else while running: the loop must not wait for an end that
        // cannot come.
        ::SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_hwnd = nullptr;
        self->EndAbnormally();
        return FALSE;
    }
    return self->DialogProc(msg, wParam, lParam);
}

}  // namespace zev
