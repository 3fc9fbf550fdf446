// A dialog from a template that runs its own message loop on the calling thread until it ends.
//
// Run creates the dialog (modeless, so that it can serve as the window that communication
// threads post their notices to), pumps messages (the dialog's keyboard handling included) until
// EndDialog is called from the dialog's thread or from any other thread, destroys the window and
// returns the end value. A WM_QUIT that the loop takes ends it abnormally and is posted again,
// so that the caller's own loop still sees it. A dialog window destroyed by someone else (its
// owner going away, for example) ends the loop abnormally too.
//
// Derived dialogs override OnInitDialog and DialogProc; DialogProc sees every message up to and
// including WM_DESTROY and WM_NCDESTROY, with GetSafeHwnd still the window. After Run returns,
// the window is gone.
#pragma once

#include <windows.h>

#include <atomic>

namespace zev {

class CModelessDialog {
public:
    // Run's value when the dialog could not be created (missing template, no module).
    static constexpr INT_PTR kNoWindow = -1;
    // Run's value when the loop ended without EndDialog: a WM_QUIT, or the window was destroyed.
    static constexpr INT_PTR kAbnormalEnd = -2;

    CModelessDialog(HINSTANCE module, UINT templateId, HWND owner) noexcept
        : m_module(module), m_templateId(templateId), m_owner(owner) {}
    virtual ~CModelessDialog();
    CModelessDialog(const CModelessDialog&) = delete;
    CModelessDialog& operator=(const CModelessDialog&) = delete;

    // While the dialog runs, its owner is disabled (and enabled again after, when it was enabled
    // before). Off by default.
    void SetDisableOwner(bool disable) noexcept { m_disableOwner = disable; }

    // Creates the dialog and runs its loop until it ends; the end value, kNoWindow or kAbnormalEnd.
    INT_PTR Run();

    // Ends the loop with this value. Safe from any thread; the first call while running counts.
    // A call before Run starts is forgotten by Run.
    void EndDialog(INT_PTR result) noexcept;

    // The dialog window while it exists, else nullptr.
    HWND GetSafeHwnd() const noexcept { return m_hwnd.load(); }
    // Whether the dialog has been asked to end (callers of nested loops check it before going on).
    bool IsEnding() const noexcept { return m_ending.load(); }
    HINSTANCE Module() const noexcept { return m_module; }
    HWND Owner() const noexcept { return m_owner; }

protected:
    // WM_INITDIALOG; the value is WM_INITDIALOG's (TRUE: the system sets the focus).
    virtual BOOL OnInitDialog() { return TRUE; }
    // Every other message. The default ends the dialog with IDOK (1) on WM_COMMAND IDOK and with
    // IDCANCEL (2) on WM_COMMAND IDCANCEL (which closing the dialog sends); FALSE leaves a
    // message to the system.
    virtual INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static INT_PTR CALLBACK Thunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void EndAbnormally() noexcept;

    HINSTANCE m_module;
    UINT m_templateId;
    HWND m_owner;
    bool m_disableOwner = false;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<DWORD> m_thread{0};        // the thread that runs the loop, for its wake-up
    std::atomic<bool> m_claimed{false};    // the first end (EndDialog or abnormal) took it
    std::atomic<INT_PTR> m_result{0};
    std::atomic<bool> m_ending{false};     // set last: the loop may end and the object go
};

}  // namespace zev
