/*
 * Implements the band bookkeeping that every sub-view shares: Initialize records the dialog, hides
 * the two markers and measures the band, AddControls collects the controls that move with it, and
 * the item helpers act on controls by ID, quietly skipping any the template lacks.
 */
#include "window/sub_view.h"

#include <algorithm>

#include "status/status_text.h"

namespace zev {

RECT ControlRect(HWND dialog, HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool CSubView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    m_dialog = dialog;
    m_setup = setup;
    m_controls.clear();
    HWND top = Item(m_topMarker);
    HWND bottom = Item(m_bottomMarker);
    if (!top || !bottom) return false;
    ::ShowWindow(top, SW_HIDE);
    ::ShowWindow(bottom, SW_HIDE);
    RECT client{};
    ::GetClientRect(dialog, &client);
    m_top = ControlRect(dialog, top).top;
    m_width = client.right - client.left;
    // A bottom marker above the top one gives a height of 0 rather than a negative one.
    m_height = std::max(0L, ControlRect(dialog, bottom).top - m_top);
    m_controls.push_back(top);
    m_controls.push_back(bottom);
    return true;
}

void CSubView::AddControls(std::initializer_list<int> ids) {
    for (int id : ids) {
        if (HWND h = Item(id)) m_controls.push_back(h);
    }
}

void CSubView::Enable(bool enable) { m_enabled = enable; }

void CSubView::Show(bool show) { m_shown = show; }

void CSubView::MoveTo(int y) {
    const int delta = y - m_top;
    // Each control keeps its size and moves by the same delta, markers included: moving from 40 to
    // 100 shifts everything down by 60.
    if (delta == 0) return;
    for (HWND h : m_controls) {
        const RECT r = ControlRect(m_dialog, h);
        ::SetWindowPos(h, nullptr, r.left, r.top + delta, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_top = y;
}

void CSubView::ShowItem(int id, bool show) const {
    if (HWND h = Item(id)) ::ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
}

void CSubView::EnableItem(int id, bool enable) const {
    if (HWND h = Item(id)) ::EnableWindow(h, enable ? TRUE : FALSE);
}

void CSubView::SetItemText(int id, const std::wstring& text) const {
    HWND h = Item(id);
    if (!h) return;
    const int length = ::GetWindowTextLengthW(h);
    std::wstring current(static_cast<size_t>(length) + 1, L'\0');
    current.resize(static_cast<size_t>(::GetWindowTextW(h, current.data(), length + 1)));
    // An unchanged text is not written again, so repeated status updates send no WM_SETTEXT.
    if (current != text) ::SetWindowTextW(h, text.c_str());
}

std::wstring CSubView::LoadText(UINT id) const {
    std::wstring text;
    LoadResourceText(m_setup.resourceModule, id, text);
    return text;
}

}  // namespace zev
