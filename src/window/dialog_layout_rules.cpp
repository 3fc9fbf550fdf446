/*
 * Works out layout decisions without touching a window: the sub-view configuration, frame, button
 * mapping, caption and progress percentage. Every function here that takes a dialog type, except
 * MakeCaption, passes it through NormaliseDialogType, so an unknown type follows the detail rules.
 */
#include "window/dialog_layout_rules.h"

#include <algorithm>

namespace zev {

int NormaliseDialogType(int type) noexcept {
    return (type >= ZEV_DLGTYPE_POPUP && type <= ZEV_DLGTYPE_HIDEPROGRESS) ? type : ZEV_DLGTYPE_DETAIL;
}

const SubViewConfig& SubViewConfigFor(int type, size_t view) noexcept {
    // The row is the normalised type minus 1, so type 7 reads row 1 (detail). A view index past
    // the end is clamped to the last column, the tip view.
    return kSubViewConfig[NormaliseDialogType(type) - 1][std::min<size_t>(view, kSubViewCount - 1)];
}

bool IsShownBy(const SubViewConfig& config, bool inkViewState) noexcept {
    switch (config.show) {
        case ShowRule::kShown: return true;
        case ShowRule::kShownWithInkViewState: return inkViewState;
        case ShowRule::kHidden: break;
    }
    // Reached for kHidden and for any value outside the enum.
    return false;
}

FrameRule FrameFor(int type, int32_t mainButtonType) noexcept {
    type = NormaliseDialogType(type);
    // Progress types: close off, minimize item on, minimize box on, whatever the main button is.
    if (type == ZEV_DLGTYPE_PROGRESS || type == ZEV_DLGTYPE_HIDEPROGRESS) return {false, true, true};
    return {mainButtonType == kButtonClose, false, false};
}

ButtonTypes MapButtonTypes(int type, int32_t statusMain, int32_t statusSub, bool hasJob) noexcept {
    ButtonTypes b{statusMain, statusSub};
    // This runs before the detail rule and for every type, so without a job a cancel button always
    // becomes close.
    if (b.main == kButtonCancel && !hasJob) b.main = kButtonClose;
    if (NormaliseDialogType(type) == ZEV_DLGTYPE_DETAIL) {
        if (b.main == kButtonStop || b.main == kButtonStopReset || b.main == kButtonCancel) b.main = kButtonClose;
        if (b.sub == kButtonPrint) b.sub = kButtonNone;
    }
    return b;
}

std::u16string MakeCaption(int type, const std::u16string& title, const std::u16string& printerName,
                           const std::u16string& portName) {
    // Compares the raw type, not the normalised one, so only exactly 3 gets the progress form.
    if (type == ZEV_DLGTYPE_PROGRESS) {
        if (printerName.empty()) return portName;
        return printerName + u" - " + portName;
    }
    return title + u" : " + (printerName.empty() ? portName : printerName);
}

uint32_t PercentDone(uint32_t done, uint32_t total) noexcept {
    if (total == 0) return 0;
    // Widening keeps done*100 from overflowing: 3,000,000,000 of 4,000,000,000 gives
    // 300,000,000,000 / 4,000,000,000 = 75.
    const uint64_t percent = uint64_t{done} * 100u / total;
    // Done beyond total is capped, so 150 of 100 gives 100.
    return static_cast<uint32_t>(std::min<uint64_t>(percent, 100));
}

std::u16string PercentCaption(uint32_t percent, const std::u16string& caption) {
    std::u16string out = u"(";
    // to_string gives ASCII digits only, so widening each char is exact; 45 gives "(45%) ".
    for (char c : std::to_string(percent)) out += static_cast<char16_t>(c);
    out += u"%) ";
    return out + caption;
}

}  // namespace zev
