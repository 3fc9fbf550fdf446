// The button view of the status window: the main button (IDOK), the sub button, the where-to-buy
// button and the maintenance utility button. The main and sub buttons carry the text of their
// button type (a string ID that also names the action).
#pragma once

#include <windows.h>

#include <string>

#include "controls/highlight_button.h"
#include "window/sub_view.h"

namespace zev {

class CButtonView : public CSubView {
public:
    CButtonView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Release() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;

    // Shows the main and sub buttons with the texts of their types; a type of 0 or without text
    // hides and disables its button.
    void SetButtonTypes(int32_t mainType, int32_t subType);
    void SetWhereToBuy(bool available, const std::wstring& caption);
    // The main button takes the focus and is the default button.
    void SetDefaultFocus();

private:
    bool ButtonUsable(int32_t type) const;
    void ShowButtons();

    int32_t m_mainType = 0;
    int32_t m_subType = 0;
    bool m_whereToBuy = false;
    CHighlightButton m_whereToBuyButton;
};

}  // namespace zev
