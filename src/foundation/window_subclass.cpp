#include "foundation/window_subclass.h"

#include <commctrl.h>

namespace zev {

bool WindowSubclass::Attach(HWND hwnd, void* owner, Handler handler) noexcept {
    if (!hwnd || !handler || m_hwnd) return false;
    m_owner = owner;
    m_handler = handler;
    // The object's address tells its subclass from other owners' on the same window.
    if (!::SetWindowSubclass(hwnd, Proc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this))) {
        return false;
    }
    m_hwnd = hwnd;
    return true;
}

void WindowSubclass::Detach() noexcept {
    if (!m_hwnd) return;
    ::RemoveWindowSubclass(m_hwnd, Proc, reinterpret_cast<UINT_PTR>(this));
    m_hwnd = nullptr;
}

LRESULT WindowSubclass::CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK WindowSubclass::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowSubclass*>(data);
    void* owner = self->m_owner;
    const Handler handler = self->m_handler;
    // The last message: out of the chain first, so that nothing reaches the owner after it.
    if (msg == WM_NCDESTROY) self->Detach();
    return handler(owner, hwnd, msg, wParam, lParam);
}

}  // namespace zev
