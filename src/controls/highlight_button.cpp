/*
 * Implements the owner-drawn highlight button. Attach subclasses the dialog's button so that Proc
 * sees its messages, and CreateButtonFont installs a font scaled to the window's DPI. The dialog
 * forwards WM_DRAWITEM to OnDrawItem, which paints a bevelled frame, the background, the centred
 * caption and the focus rectangle. Proc repaints on focus changes, answers accessibility queries
 * through Describe, and calls Release on WM_NCDESTROY, so that the font, the accessible owner and
 * the subclass are let go while the window still exists.
 */
#include "controls/highlight_button.h"

#include <oleacc.h>

#include "foundation/window_dpi.h"

namespace zev {

namespace {

void Frame(HDC dc, RECT rc, int colourIndex) { ::FrameRect(dc, &rc, ::GetSysColorBrush(colourIndex)); }

RECT Shrunk(const RECT& rc, int left, int top, int right, int bottom) {
    return RECT{rc.left + left, rc.top + top, rc.right - right, rc.bottom - bottom};
}

}  // namespace

void CHighlightButton::SetCaption(std::wstring text) {
    m_caption = std::move(text);
    // Without a window only the stored caption changes; OnDrawItem and Describe read it from
    // there.
    if (!Window()) return;
    ::SetWindowTextW(Window(), m_caption.c_str());
    NotifyAccessibleChange(Window(), AccessibleChange::Name);
}

AccessibleFacts CHighlightButton::Describe(HWND hwnd, const void* owner) {
    AccessibleFacts facts;
    // Access-key marks are stripped so the name is read as plain words; an empty caption falls
    // back to the label found for the window.
    facts.name = WithoutAccessKeyMarks(static_cast<const CHighlightButton*>(owner)->m_caption);
    if (facts.name.empty()) facts.name = AccessibleLabelOf(hwnd);
    facts.role = ROLE_SYSTEM_PUSHBUTTON;
    return facts;
}

void CHighlightButton::CreateButtonFont() noexcept {
    if (m_font) return;
    // The window's DPI (the screen's before the button is known).
    const int dpi = static_cast<int>(WindowDpi(Window()));
    // A negative height asks for the character height in pixels: at 96 DPI, 9 points gives
    // -MulDiv(9, 96, 72) = -12.
    m_font.Reset(::CreateFontW(-::MulDiv(m_pointSize, dpi, 72), 0, 0, 0, m_weight, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                               VARIABLE_PITCH | FF_SWISS, m_faceName));
    if (m_font && Window()) {
        // The font in use before ours is kept so that Release can hand it back.
        m_previousFont = reinterpret_cast<HFONT>(::SendMessageW(Window(), WM_GETFONT, 0, 0));
        ::SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), TRUE);
    }
}

void CHighlightButton::Release() noexcept {
    // The font dies with this object: a button that lives on must not draw with it.
    HWND button = Window();
    // The previous font is restored only while the button still uses ours; a font set on the
    // button since then is left in place.
    if (button && m_font && reinterpret_cast<HFONT>(::SendMessageW(button, WM_GETFONT, 0, 0)) == m_font.Get()) {
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_previousFont), FALSE);
    }
    m_previousFont = nullptr;
    ForgetAccessibleOwner(this);
    m_subclass.Detach();
}

bool CHighlightButton::OnDrawItem(const DRAWITEMSTRUCT& item) noexcept {
    if (!Window() || item.hwndItem != Window()) return false;
    HDC dc = item.hDC;
    const RECT rc = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;

    // A full or selection redraw paints everything; a focus-only change merely draws the focus
    // rectangle, which DrawFocusRect draws by XOR.
    if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const RECT inner = Shrunk(rc, 1, 1, 1, 1);
        ::FillRect(dc, &inner, m_background ? m_background.Get() : ::GetSysColorBrush(COLOR_BTNFACE));
        // The bevel is built in layers: inner shadow frame, outer highlight frame, then a dark
        // right column and bottom row over them.
        Frame(dc, Shrunk(rc, 0, 0, 1, 1), COLOR_BTNSHADOW);
        Frame(dc, rc, COLOR_BTNHIGHLIGHT);
        const RECT lastColumn{rc.right - 1, rc.top, rc.right, rc.bottom};
        const RECT lastRow{rc.left, rc.bottom - 1, rc.right, rc.bottom};
        ::FillRect(dc, &lastColumn, ::GetSysColorBrush(COLOR_3DDKSHADOW));
        ::FillRect(dc, &lastRow, ::GetSysColorBrush(COLOR_3DDKSHADOW));
        // Pressed draws a dark outer frame with a shadow inside; focused instead doubles the dark
        // edge on the right and bottom.
        if (pressed) {
            Frame(dc, rc, COLOR_3DDKSHADOW);
            Frame(dc, Shrunk(rc, 1, 1, 1, 1), COLOR_BTNSHADOW);
        } else if (focused) {
            Frame(dc, Shrunk(rc, 0, 0, 2, 2), COLOR_BTNSHADOW);
            Frame(dc, Shrunk(rc, 1, 1, 0, 0), COLOR_BTNHIGHLIGHT);
            Frame(dc, rc, COLOR_3DDKSHADOW);
            Frame(dc, Shrunk(rc, 0, 0, 1, 1), COLOR_3DDKSHADOW);
        }
        RECT text = Shrunk(rc, m_margin, 0, m_margin, 0);
        // The pressed caption moves 2 pixels right and down so that it looks pushed in.
        if (pressed) ::OffsetRect(&text, 2, 2);
        // Background mode and text colour are saved here and restored after drawing, leaving the
        // dialog's DC as it was.
        const int mode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF colour = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        {
            ScopedSelectObject font(dc, m_font.Get());
            ::DrawTextW(dc, m_caption.c_str(), static_cast<int>(m_caption.size()), &text,
                        DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
        ::SetTextColor(dc, colour);
        ::SetBkMode(dc, mode);
        if (focused) {
            const RECT focus = Shrunk(rc, 4, 4, 4, 4);
            ::DrawFocusRect(dc, &focus);
        }
    } else if ((item.itemAction & ODA_FOCUS) && focused) {
        const RECT focus = Shrunk(rc, 4, 4, 4, 4);
        ::DrawFocusRect(dc, &focus);
    }
    return true;
}

LRESULT CHighlightButton::Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CHighlightButton*>(owner);
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The previous procedure runs first so the focus state is current when the repaint comes;
        // FALSE keeps the background from being erased.
        const LRESULT result = WindowSubclass::CallPrevious(hwnd, msg, wParam, lParam);
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case WM_GETOBJECT:
        // A zero answer means the query was not served here, so it goes on to the previous
        // procedure.
        if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, Describe, self)) return answer;
        break;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the window's last message: the font and accessible owner are released
        // now, and the previous procedure still receives the message below.
        self->Release();
        break;
    default:
        break;
    }
    return WindowSubclass::CallPrevious(hwnd, msg, wParam, lParam);
}

}  // namespace zev
