// The where-to-buy buttons of the button view (388) and the progress view (389): highlighted
// owner-drawn buttons in RGB(255, 204, 0) with a bold caption, string 31299 unless the driver
// names its own caption.
#pragma once

#include <windows.h>

#include <string>

#include "controls/highlight_button.h"

namespace zev {

constexpr UINT kStringWhereToBuy = 31299;
constexpr COLORREF kWhereToBuyColour = RGB(255, 204, 0);

// Takes over the button (when the template has it) with the look above.
void SetUpWhereToBuyButton(CHighlightButton& button, HWND control, HMODULE resourceModule);
// The caption the driver gives; an empty one keeps the caption there is.
void SetWhereToBuyCaption(CHighlightButton& button, const std::wstring& caption);

}  // namespace zev
