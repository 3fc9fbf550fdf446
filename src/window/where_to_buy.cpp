/*
 * Gives the where-to-buy button its look and default caption, and later replaces the caption only
 * with a non-empty one from the driver.
 */
#include "window/where_to_buy.h"

#include "status/status_text.h"

namespace zev {

void SetUpWhereToBuyButton(CHighlightButton& button, HWND control, HMODULE resourceModule) {
    // Without the control in the template, the button is left untouched.
    if (!control) return;
    std::wstring caption;
    LoadResourceText(resourceModule, kStringWhereToBuy, caption);
    button.SetBackground(kWhereToBuyColour);
    button.SetCaption(caption);
    button.SetWeight(FW_BOLD);
    button.Attach(control);
    button.CreateButtonFont();
}

void SetWhereToBuyCaption(CHighlightButton& button, const std::wstring& caption) {
    if (!caption.empty()) button.SetCaption(caption);
}

}  // namespace zev
