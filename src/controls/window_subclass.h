// Takes over the window procedure of an existing control for an object: the object is kept in
// the window's user data, the previous procedure handles what the object does not. Detach gives
// the previous procedure back (only while the window still runs ours), so that the window never
// calls into an object that is gone; owners detach in their destructor and at WM_NCDESTROY.
#pragma once

#include <windows.h>

namespace zev {

class WindowSubclass {
public:
    WindowSubclass() noexcept = default;
    ~WindowSubclass() { Detach(); }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    // Replaces hwnd's procedure with proc and stores owner in its user data. False for no window
    // or when another window is attached already.
    bool Attach(HWND hwnd, void* owner, WNDPROC proc) noexcept {
        if (!hwnd || m_hwnd) return false;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
        m_old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
        if (!m_old) {
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return false;
        }
        m_hwnd = hwnd;
        m_proc = proc;
        return true;
    }

    // Gives the window its previous procedure back and forgets it.
    void Detach() noexcept {
        if (!m_hwnd) return;
        if (::IsWindow(m_hwnd) &&
            ::GetWindowLongPtrW(m_hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(m_proc)) {
            ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old));
            ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        }
        m_hwnd = nullptr;
    }

    // The previous procedure's answer to a message.
    LRESULT CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) const noexcept {
        return m_old ? ::CallWindowProcW(m_old, hwnd, msg, wParam, lParam) : ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    HWND Window() const noexcept { return m_hwnd; }

    // The object stored by Attach, for the subclass procedure.
    template <typename T>
    static T* OwnerOf(HWND hwnd) noexcept {
        return reinterpret_cast<T*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }

private:
    HWND m_hwnd = nullptr;
    WNDPROC m_old = nullptr;
    WNDPROC m_proc = nullptr;
};

}  // namespace zev
