// Lets an object handle the messages of an existing window (a control of a dialog) ahead of its
// own procedure, through the system's subclass chain (SetWindowSubclass): any number of owners
// can sit on one window and leave it in any order without breaking the chain, and the window's
// user data stays the control's own. The owner's handler gets every message and passes on what
// it does not answer with CallPrevious. At WM_NCDESTROY the subclass leaves the chain by itself
// (before the handler sees the message); Detach leaves it earlier. Attach and Detach run on the
// window's thread.
//
//   class CThing {
//       static LRESULT OnMessage(void* self, HWND, UINT, WPARAM, LPARAM);
//       WindowSubclass m_subclass;  // m_subclass.Attach(control, this, OnMessage)
//   };
#pragma once

#include <windows.h>

namespace zev {

class WindowSubclass {
public:
    using Handler = LRESULT (*)(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    WindowSubclass() noexcept = default;
    ~WindowSubclass() { Detach(); }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;

    // Puts handler for owner on top of hwnd's chain. False for no window, when this object is
    // attached already, or when the system refuses (another thread's window).
    bool Attach(HWND hwnd, void* owner, Handler handler) noexcept;
    // Leaves the chain (wherever this subclass is in it) and forgets the window.
    void Detach() noexcept;

    HWND Window() const noexcept { return m_hwnd; }

    // The answer of the rest of the chain (ending with the window's own procedure).
    static LRESULT CallPrevious(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

    HWND m_hwnd = nullptr;
    void* m_owner = nullptr;
    Handler m_handler = nullptr;
};

}  // namespace zev
