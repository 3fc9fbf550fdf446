// Rules of the progress view that need no window: which template the remaining time takes, the
// progress bar's range, the pause button's look and the document name fitted to a width.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "progress/progress_rules.h"

namespace zev {

// String IDs of the progress view.
constexpr uint32_t kStringPaperSizeLabel = 1560;
constexpr uint32_t kStringMediaTypeLabel = 1500;
constexpr uint32_t kStringPause = 1602;
constexpr uint32_t kStringResume = 1603;
constexpr uint32_t kStringPages = 1700;            // template: two sheet values
constexpr uint32_t kStringRemainingMinutes = 1702; // template: minutes
constexpr uint32_t kStringRemainingSeconds = 1703; // template: seconds

// Bitmap of the paused animation (32 x 32).
constexpr uint16_t kPausedAnimationBitmap = 640;

// The remaining-time text: a template and its value; stringId 0 for the empty text (the extra
// value was not read).
struct RemainingTimeText {
    uint32_t stringId = 0;
    uint32_t value = 0;
    bool operator==(const RemainingTimeText&) const = default;
};
RemainingTimeText RemainingTimeFor(bool extraRead, uint32_t seconds) noexcept;

// Range and position of the progress bar. The colour bar computes in signed 32 bits, so a total
// beyond that range is scaled down with its position.
struct ProgressBarState {
    int32_t maximum = 100;
    int32_t position = 0;
    bool operator==(const ProgressBarState&) const = default;
};
ProgressBarState ProgressBarFor(uint32_t done, uint32_t total) noexcept;

// Pause button: text and animation bitmap (0 = none) for a job status.
struct PauseButtonLook {
    uint32_t textId;
    uint16_t animationBitmap;
};
PauseButtonLook PauseButtonFor(uint32_t jobStatus) noexcept;

// Width of a text in pixels, or nothing when it cannot be measured.
using MeasureText = std::function<std::optional<int>(std::u16string_view)>;

// The text cut to fit a width: while it is not narrower than width, the last whole character
// (a surrogate pair counts as one) before the cut is removed and "..." appended, until it fits or
// nothing is left before the "...". A failed measurement gives the whole text.
std::u16string FitText(std::u16string_view text, int width, const MeasureText& measure);

}  // namespace zev
