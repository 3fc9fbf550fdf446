// A one-colour progress bar made of an ordinary static control of a dialog: Attach takes over
// the control's window procedure; the control's own procedure still paints first, the bar is
// drawn over it. The bar grows from one edge (orientation 0 left, 1 top, 2 right, 3 bottom).
#pragma once

#include <windows.h>

#include "controls/color_bar_layout.h"
#include "foundation/window_subclass.h"

namespace zev {

class CColorBar {
public:
    explicit CColorBar(int orientation) noexcept;
    // Gives the control its own procedure back when it still lives.
    ~CColorBar() { Detach(); }
    CColorBar(const CColorBar&) = delete;
    CColorBar& operator=(const CColorBar&) = delete;

    bool Attach(HWND control) noexcept;
    // Screen readers then read the plain control.
    void Detach() noexcept;
    HWND Window() const noexcept { return m_subclass.Window(); }

    void SetRange(int minimum, int maximum, bool redraw) noexcept;
    void SetPos(int value, bool redraw) noexcept;
    void SetBarColor(COLORREF colour, bool redraw) noexcept;
    void SetBkColor(COLORREF colour, bool redraw) noexcept;
    // The value in percent of the range (0 when empty, 100 when full), as screen readers read it.
    int Percent() const noexcept;

private:
    static LRESULT Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Layout(bool redraw) noexcept;
    void Paint(HDC dc) noexcept;

    WindowSubclass m_subclass;
    int m_value = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_orientation;
    COLORREF m_barColor;
    COLORREF m_bkColor;
    colorbar::Rect m_client{};
    colorbar::Layout m_layout{};
};

}  // namespace zev
