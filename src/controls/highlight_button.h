// The highlighted button: an owner-drawn push button of a dialog whose window procedure the view
// takes over. It is drawn in its own background colour with its own caption and font; the dialog
// hands it its WM_DRAWITEM requests (OnDrawItem). Release gives the button its own procedure and
// font back while the dialog lives on.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/accessible_control.h"
#include "foundation/window_subclass.h"
#include "foundation/gdi_owners.h"

namespace zev {

class CHighlightButton {
public:
    CHighlightButton() noexcept = default;
    ~CHighlightButton() { Release(); }
    CHighlightButton(const CHighlightButton&) = delete;
    CHighlightButton& operator=(const CHighlightButton&) = delete;

    bool Attach(HWND button) noexcept { return m_subclass.Attach(button, this, Proc); }
    // Gives the button its own procedure and, when it still uses ours, its previous font back.
    void Release() noexcept;
    HWND Window() const noexcept { return m_subclass.Window(); }

    void SetBackground(COLORREF colour) noexcept { m_background.Reset(::CreateSolidBrush(colour)); }
    void SetMargin(int pixels) noexcept { m_margin = pixels; }
    // The caption is also the button's window text: screen readers read it, and the dialog
    // finds its access key ("&" before a letter) there.
    void SetCaption(std::wstring text);
    void SetWeight(int weight) noexcept { m_weight = weight; }
    // Creates the button's font once (point size 9, "MS Sans Serif", the weight set) and gives
    // it to the button; Release takes it back.
    void CreateButtonFont() noexcept;
    HFONT Font() const noexcept { return m_font.Get(); }

    // Draws the item when it is this button's; false for another control.
    bool OnDrawItem(const DRAWITEMSTRUCT& item) noexcept;

private:
    static LRESULT Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static AccessibleFacts Describe(HWND hwnd, const void* owner);

    WindowSubclass m_subclass;
    ScopedBrush m_background;
    int m_margin = 0;
    std::wstring m_caption;
    ScopedFont m_font;
    HFONT m_previousFont = nullptr;  // the button's font before ours (not owned)
    int m_weight = FW_NORMAL;
    int m_pointSize = 9;
    const wchar_t* m_faceName = L"MS Sans Serif";
};

}  // namespace zev
