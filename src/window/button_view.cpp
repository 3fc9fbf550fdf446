/*
 * Keeps the status window's button row as a sub view over a range of dialog controls. Initialize
 * registers the four buttons and starts with a close-only main button. SetButtonTypes,
 * SetWhereToBuy, Show and Enable each store their part of the state and then call ShowButtons.
 * ShowButtons recomputes the visibility and enablement of all four buttons from the stored types,
 * the view's mode and its shown and enabled flags. The where-to-buy button is owner-drawn through
 * a highlight button object.
 */
#include "window/button_view.h"

#include "window/dialog_layout_rules.h"
#include "window/status_dialog_ids.h"
#include "window/where_to_buy.h"

namespace zev {

CButtonView::CButtonView() : CSubView(IDC_MARK_BUTTON_TOP, IDC_MARK_BUTTON_BOTTOM) {}

bool CButtonView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    // The main button is required: without it the window could not be closed.
    if (!CSubView::Initialize(dialog, setup) || !Item(IDOK)) return false;
    AddControls({IDOK, IDC_SUB_BTN, IDC_WHERE_TO_BUY_BTN, IDC_UTILITY_BTN});
    SetUpWhereToBuyButton(m_whereToBuyButton, Item(IDC_WHERE_TO_BUY_BTN), setup.resourceModule);
    m_mainType = kButtonClose;
    m_subType = kButtonNone;
    SetItemText(IDOK, LoadText(kButtonClose));
    return true;
}

void CButtonView::Release() { m_whereToBuyButton.Release(); }

bool CButtonView::ButtonUsable(int32_t type) const {
    // A type is a string ID. An ID whose string is missing or empty in the resources counts as
    // unusable, just like kButtonNone.
    return type != kButtonNone && !LoadText(static_cast<UINT>(type)).empty();
}

void CButtonView::ShowButtons() {
    // Buttons appear only in modes 1 and 2 while the view is shown. In any other mode all four are
    // hidden.
    const bool on = IsShown() && (Mode() == 1 || Mode() == 2);
    const bool main = on && ButtonUsable(m_mainType);
    const bool sub = on && ButtonUsable(m_subType);
    ShowItem(IDOK, main);
    ShowItem(IDC_SUB_BTN, sub);
    ShowItem(IDC_WHERE_TO_BUY_BTN, on && m_whereToBuy);
    ShowItem(IDC_UTILITY_BTN, on);
    EnableItem(IDOK, main && IsEnabled());
    EnableItem(IDC_SUB_BTN, sub && IsEnabled());
    // The where-to-buy and utility buttons follow only the view's enabled flag; when hidden they
    // cannot be clicked anyway.
    EnableItem(IDC_WHERE_TO_BUY_BTN, IsEnabled());
    EnableItem(IDC_UTILITY_BTN, IsEnabled());
}

void CButtonView::Show(bool show) {
    CSubView::Show(show);
    ShowButtons();
}

void CButtonView::Enable(bool enable) {
    CSubView::Enable(enable);
    ShowButtons();
}

void CButtonView::SetButtonTypes(int32_t mainType, int32_t subType) {
    m_mainType = mainType;
    m_subType = subType;
    // An unusable type keeps the button's previous text, and ShowButtons hides that button.
    if (ButtonUsable(mainType)) SetItemText(IDOK, LoadText(static_cast<UINT>(mainType)));
    if (ButtonUsable(subType)) SetItemText(IDC_SUB_BTN, LoadText(static_cast<UINT>(subType)));
    ShowButtons();
}

void CButtonView::SetWhereToBuy(bool available, const std::wstring& caption) {
    // Without the control in the template, the button is never shown, whatever the caller passes.
    m_whereToBuy = available && Item(IDC_WHERE_TO_BUY_BTN) != nullptr;
    SetWhereToBuyCaption(m_whereToBuyButton, caption);
    ShowButtons();
}

void CButtonView::SetDefaultFocus() {
    HWND main = Item(IDOK);
    // DM_SETDEFID and WM_NEXTDLGCTL are sent only to a visible, enabled main button, since focus
    // cannot go to a hidden or disabled control.
    if (!main || !::IsWindowVisible(main) || !::IsWindowEnabled(main)) return;
    ::SendMessageW(Dialog(), DM_SETDEFID, IDOK, 0);
    ::SendMessageW(Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(main), TRUE);
}

bool CButtonView::DrawItem(const DRAWITEMSTRUCT& item) {
    // Returning false for other controls leaves their drawing to the dialog.
    if (item.CtlID != IDC_WHERE_TO_BUY_BTN) return false;
    return m_whereToBuyButton.OnDrawItem(item);
}

}  // namespace zev
