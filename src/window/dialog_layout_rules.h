// Rules of the status window's layout that need no window: the dialog types, which sub-views each
// type shows and enables in which mode, the window frame per type, the two caption forms and the
// button types the main and sub buttons carry. CDialogView reads these tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "status/status_classifier.h"

namespace zev {

// Dialog (view) types of the status window.
constexpr int ZEV_DLGTYPE_POPUP = 1;
constexpr int ZEV_DLGTYPE_DETAIL = 2;
constexpr int ZEV_DLGTYPE_PROGRESS = 3;
constexpr int ZEV_DLGTYPE_HIDEPROGRESS = 4;

// Any other type is laid out like the detail type.
int NormaliseDialogType(int type) noexcept;

// The sub-views in their fixed order: initialised, laid out and given every status in this order.
enum SubViewIndex : size_t {
    kStatusView = 0,
    kProgressView = 1,
    kSupportView = 2,
    kInkTankView = 3,
    kMaintenanceTankView = 4,
    kButtonView = 5,
    kTipView = 6,
    kSubViewCount = 7,
};

// How one sub-view is configured for a dialog type. Mode 0: the view's mode is left as it is.
enum class ShowRule : uint8_t {
    kHidden,
    kShown,
    kShownWithInkViewState,  // shown only while the support view's ink-view state is on
};

struct SubViewConfig {
    int mode;
    ShowRule show;
    bool enabled;
    bool setButtonTexts;  // the button view writes its button texts
};

// Configuration of the seven sub-views for each dialog type 1..4 (row = type - 1).
inline constexpr SubViewConfig kSubViewConfig[4][kSubViewCount] = {
    // status, progress, support, ink tank, maintenance tank, button, tip
    {{1, ShowRule::kShown, true, false}, {0, ShowRule::kHidden, false, false},
     {1, ShowRule::kShown, true, false}, {1, ShowRule::kShown, true, false},
     {0, ShowRule::kShown, true, false}, {1, ShowRule::kShown, true, true},
     {0, ShowRule::kHidden, false, false}},
    {{2, ShowRule::kShown, true, false}, {0, ShowRule::kHidden, false, false},
     {2, ShowRule::kShown, true, false}, {2, ShowRule::kShown, true, false},
     {0, ShowRule::kShown, true, false}, {2, ShowRule::kShown, true, true},
     {0, ShowRule::kHidden, false, false}},
    {{1, ShowRule::kHidden, false, false}, {0, ShowRule::kShown, true, false},
     {3, ShowRule::kShown, true, false}, {1, ShowRule::kShownWithInkViewState, true, false},
     {0, ShowRule::kHidden, false, false}, {3, ShowRule::kHidden, false, false},
     {0, ShowRule::kShown, true, false}},
    {{1, ShowRule::kHidden, false, false}, {0, ShowRule::kShown, false, false},
     {4, ShowRule::kShown, false, false}, {4, ShowRule::kShown, false, false},
     {0, ShowRule::kHidden, false, false}, {4, ShowRule::kHidden, false, false},
     {0, ShowRule::kShown, false, false}},
};

// The configuration of one sub-view for a dialog type (any type outside 1..4 counts as 2).
const SubViewConfig& SubViewConfigFor(int type, size_t view) noexcept;
// Whether a sub-view is shown under its configuration with the given ink-view state.
bool IsShownBy(const SubViewConfig& config, bool inkViewState) noexcept;

// Button types (kButtonClose .. kButtonPrint of the status tables); 0 is no button.
constexpr int32_t kButtonNone = 0;

// Window frame of a dialog type.
struct FrameRule {
    bool closeEnabled;     // the system menu's close item
    bool minimizeEnabled;  // the system menu's minimize item
    bool minimizeBox;      // WS_MINIMIZEBOX in the window style
};

// Types 1 and 2: close only while the main button is the plain close button, no minimizing.
// Types 3 and 4: no close, minimizing allowed.
FrameRule FrameFor(int type, int32_t mainButtonType) noexcept;

struct ButtonTypes {
    int32_t main = kButtonClose;
    int32_t sub = kButtonNone;
    bool operator==(const ButtonTypes&) const = default;
};

// The button types of a status in dialog type 1 or 2. The cancel button (1606) counts only while
// the window holds a job to reset; otherwise the main button is the plain close button. In the
// detail type the stop buttons (1601, 1612) and the cancel button become the close button and a
// print sub button (1616) is dropped.
ButtonTypes MapButtonTypes(int type, int32_t statusMain, int32_t statusSub, bool hasJob) noexcept;

// Caption of the window. Progress type: printer name, " - " and the port name (the printer name
// and separator left out when empty). Other types: the title text (string 1100), " : " and the
// printer name, or the port name when the printer name is empty.
std::u16string MakeCaption(int type, const std::u16string& title, const std::u16string& printerName,
                           const std::u16string& portName);

// Whole percent of done of total in 64-bit arithmetic, 0..100; 0 when total is 0.
uint32_t PercentDone(uint32_t done, uint32_t total) noexcept;

// Caption of a minimized progress window: "(45%) " before the stored caption.
std::u16string PercentCaption(uint32_t percent, const std::u16string& caption);

}  // namespace zev
