/*
 * Keeps the support button and the ink tank view control button in step with the view's shown,
 * enabled and mode state and with the flags the window sets; most setters end in Update.
 */
#include "window/support_view.h"

#include "window/status_dialog_ids.h"

namespace zev {

CSupportView::CSupportView() : CSubView(IDC_MARK_SUPPORT_TOP, IDC_MARK_SUPPORT_BOTTOM) {}

bool CSupportView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup)) return false;
    AddControls({IDC_SUPPORT_BTN, IDC_INKVIEW_CTRL_BTN});
    SetInkTankViewCtrlButtonText();
    return true;
}

void CSupportView::Update() {
    ShowItem(IDC_SUPPORT_BTN, IsShown() && m_supportAvailable);
    // Enabling depends only on the .htm association, not on whether a source was found.
    EnableItem(IDC_SUPPORT_BTN, IsEnabled() && m_htmlAssociation);
    // The ink view button appears only in mode 3, and only when the model enables the control.
    ShowItem(IDC_INKVIEW_CTRL_BTN, IsShown() && m_inkViewControl && Mode() == 3);
    EnableItem(IDC_INKVIEW_CTRL_BTN, IsEnabled());
}

void CSupportView::Show(bool show) {
    CSubView::Show(show);
    Update();
}

void CSupportView::Enable(bool enable) {
    CSubView::Enable(enable);
    Update();
}

void CSupportView::SetMode(int mode) {
    CSubView::SetMode(mode);
    Update();
}

void CSupportView::SetSupportAvailable(bool available, bool htmlAssociation) {
    m_supportAvailable = available;
    m_htmlAssociation = htmlAssociation;
    Update();
}

void CSupportView::SetInkViewControl(bool control) {
    m_inkViewControl = control;
    m_bInkTankViewState = !control;
    SetInkTankViewCtrlButtonText();
    Update();
}

void CSupportView::ToggleInkTankViewState() {
    // Visibility does not depend on this state, so only the button text is renewed; true shows the
    // hide-levels text.
    m_bInkTankViewState = !m_bInkTankViewState;
    SetInkTankViewCtrlButtonText();
}

void CSupportView::SetInkTankViewCtrlButtonText() {
    SetItemText(IDC_INKVIEW_CTRL_BTN, LoadText(m_bInkTankViewState ? kStringHideInkLevels : kStringShowInkLevels));
}

}  // namespace zev
