// The dialog of the colour bar, picture, highlighted button and sector graph tests, run on a UI
// thread of its own. Its procedure hands WM_DRAWITEM to the highlighted button under test.
#pragma once

#include <windows.h>

#include <atomic>

#include "controls/highlight_button.h"
#include "controls_test_ids.h"
#include "support/window_test.h"

namespace zev::test {

class WidgetsDialog {
public:
    WidgetsDialog() {
        m_dialog = m_ui.Call([] {
            HWND d = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_WIDGETS), nullptr, Proc, 0);
            if (d) ::SetWindowPos(d, HWND_TOP, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            return d;
        });
    }
    ~WidgetsDialog() {
        s_button = nullptr;
        if (m_dialog) m_ui.Run([d = m_dialog] { ::DestroyWindow(d); });
    }
    HWND Dialog() const { return m_dialog; }
    HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }
    // Sizes a control's window in pixels.
    void Size(int id, int width, int height) {
        m_ui.Run([&] { ::SetWindowPos(Item(id), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER); });
    }
    Image Capture(int id) { return m_ui.CaptureClient(Item(id)); }
    UiThread& Ui() { return m_ui; }

    static inline std::atomic<CHighlightButton*> s_button{nullptr};

private:
    static INT_PTR CALLBACK Proc(HWND, UINT msg, WPARAM, LPARAM lParam) {
        if (msg == WM_DRAWITEM) {
            CHighlightButton* button = s_button;
            return button && button->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        }
        return FALSE;  // WM_INITDIALOG: no focus, never activated (see ink_meter_test.cpp)
    }

    UiThread m_ui;
    HWND m_dialog = nullptr;
};

}  // namespace zev::test
