/*
 * Draws a dialog's static control as a progress bar by subclassing it: the control paints itself
 * first, then Paint fills the rest with the background colour and the filled part with the bar
 * colour. Each setter stores its value and recomputes m_layout through colorbar::ComputeLayout,
 * invalidating only when asked; WM_SIZE and Paint keep m_client current. Percent feeds screen
 * readers through DescribeBar, and SetRange and SetPos announce a change only when the whole
 * percentage moves.
 */
#include "controls/color_bar.h"

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "foundation/accessible_control.h"
#include "foundation/gdi_owners.h"

namespace zev {

namespace {

colorbar::Rect ClientOf(HWND hwnd) {
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    return colorbar::Rect{rc.left, rc.top, rc.right, rc.bottom};
}

void Fill(HDC dc, const colorbar::Rect& r, COLORREF colour) {
    // An empty or inverted rectangle draws nothing and creates no brush.
    if (r.right <= r.left || r.bottom <= r.top) return;
    const RECT rc{r.left, r.top, r.right, r.bottom};
    ScopedBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rc, brush.Get());
}

// A progress bar named by its label, its value in percent.
AccessibleFacts DescribeBar(HWND hwnd, const void* owner) {
    AccessibleFacts facts;
    facts.name = AccessibleLabelOf(hwnd);
    facts.role = ROLE_SYSTEM_PROGRESSBAR;
    facts.stateAdded = STATE_SYSTEM_READONLY;
    facts.value = std::to_wstring(static_cast<const CColorBar*>(owner)->Percent()) + L"%";
    facts.hasValue = true;
    return facts;
}

}  // namespace

CColorBar::CColorBar(int orientation) noexcept
    : m_orientation(orientation), m_barColor(::GetSysColor(COLOR_WINDOWTEXT)), m_bkColor(::GetSysColor(COLOR_WINDOW)) {}

bool CColorBar::Attach(HWND control) noexcept {
    if (!m_subclass.Attach(control, this, Proc)) return false;
    // The client size is read once here; later sizes come from WM_SIZE or Paint.
    m_client = ClientOf(control);
    Layout(true);
    return true;
}

void CColorBar::Detach() noexcept {
    ForgetAccessibleOwner(this);
    m_subclass.Detach();
}

void CColorBar::SetRange(int minimum, int maximum, bool redraw) noexcept {
    const int before = Percent();
    m_minimum = minimum;
    m_maximum = maximum;
    Layout(redraw);
    // A new range can change the percentage without the value moving, so it is compared here too.
    if (Window() && Percent() != before) NotifyAccessibleChange(Window(), AccessibleChange::Value);
}

void CColorBar::SetPos(int value, bool redraw) noexcept {
    const int before = Percent();
    m_value = value;
    Layout(redraw);
    // Changes within the same whole percent are not announced: with range 0..1000, moving from 3
    // to 4 stays at 0%.
    if (Window() && Percent() != before) NotifyAccessibleChange(Window(), AccessibleChange::Value);
}

int CColorBar::Percent() const noexcept {
    // An empty range, or a value at or below the minimum, gives 0; a value above the maximum
    // counts as the maximum, so 100.
    if (m_maximum <= m_minimum || m_value <= m_minimum) return 0;
    const long long done = std::min(m_value, m_maximum) - static_cast<long long>(m_minimum);
    // 64-bit arithmetic keeps a range like -2147483648..2147483647 from overflowing; range 0..200
    // at value 50 gives 50*100/200 = 25.
    return static_cast<int>(done * 100 / (static_cast<long long>(m_maximum) - m_minimum));
}

void CColorBar::SetBarColor(COLORREF colour, bool redraw) noexcept {
    m_barColor = colour;
    Layout(redraw);
}

void CColorBar::SetBkColor(COLORREF colour, bool redraw) noexcept {
    m_bkColor = colour;
    Layout(redraw);
}

void CColorBar::Layout(bool redraw) noexcept {
    m_layout = colorbar::ComputeLayout(m_orientation, m_client, m_value, m_minimum, m_maximum);
    if (redraw && Window()) ::InvalidateRect(Window(), nullptr, FALSE);
}

void CColorBar::Paint(HDC dc) noexcept {
    const colorbar::Rect client = ClientOf(Window());
    // A client that no longer matches the stored one is laid out again before drawing.
    if (!(client == m_client)) {
        m_client = client;
        Layout(false);
    }
    // An empty bar means only the background is filled, over the whole client.
    if (m_layout.empty) {
        Fill(dc, m_client, m_bkColor);
        return;
    }
    Fill(dc, m_layout.rest, m_bkColor);
    Fill(dc, m_layout.bar, m_barColor);
}

LRESULT CColorBar::Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CColorBar*>(owner);
    switch (msg) {
    case WM_SIZE:
        self->m_client = ClientOf(hwnd);
        self->Layout(true);
        break;
    case WM_PAINT: {
        ScopedPaint paint(hwnd);
        // The control paints itself into this DC first; the bar goes over it.
        WindowSubclass::CallPrevious(hwnd, WM_PAINT, reinterpret_cast<WPARAM>(paint.Get()), 0);
        self->Paint(paint.Get());
        // Returns 0 so that WM_PAINT is not passed on a second time.
        return 0;
    }
    case WM_GETOBJECT:
        if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, DescribeBar, self)) return answer;
        break;
    case WM_NCDESTROY:
        self->Detach();
        break;
    default:
        break;
    }
    return WindowSubclass::CallPrevious(hwnd, msg, wParam, lParam);
}

}  // namespace zev
