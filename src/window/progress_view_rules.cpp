/*
 * Turns progress values into what the progress view shows: a string template with its value for
 * the remaining time, a bar range that fits signed 32 bits, the pause button's look, and a
 * document name shortened with "..." until a caller-supplied measure says it fits.
 */
#include "window/progress_view_rules.h"

#include <cstdint>
#include <limits>

namespace zev {

RemainingTimeText RemainingTimeFor(bool extraRead, uint32_t seconds) noexcept {
    if (!extraRead) return {};
    // Whole minutes are shown from 60 seconds on: 150 seconds gives the minutes template with 2,
    // and 59 gives the seconds template with 59.
    if (seconds / 60 != 0) return {kStringRemainingMinutes, seconds / 60};
    return {kStringRemainingSeconds, seconds};
}

ProgressBarState ProgressBarFor(uint32_t done, uint32_t total) noexcept {
    if (total == 0) return {100, 0};
    constexpr uint32_t kLimit = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    // Halving both keeps their ratio, so 3,000,000,000 of which 1,000,000,000 are done becomes
    // 1,500,000,000 and 500,000,000.
    while (total > kLimit) {
        total >>= 1;
        done >>= 1;
    }
    return {static_cast<int32_t>(total), static_cast<int32_t>(done > kLimit ? kLimit : done)};
}

PauseButtonLook PauseButtonFor(uint32_t jobStatus) noexcept {
    if (jobStatus & kJobStatusPaused) return {kStringResume, kPausedAnimationBitmap};
    return {kStringPause, 0};
}

namespace {
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

std::u16string FitText(std::u16string_view text, int width, const MeasureText& measure) {
    constexpr std::u16string_view kEllipsis = u"...";
    std::u16string kept(text);
    std::u16string shown(text);
    for (;;) {
        const std::optional<int> w = measure(shown);
        if (!w) return std::u16string(text);
        // Once kept is empty, "..." alone is returned even when it is still too wide; an empty
        // text returns empty at once.
        if (*w < width || kept.empty()) return shown;
        size_t cut = kept.size() - 1;
        if (cut > 0 && IsLowSurrogate(kept[cut]) && IsHighSurrogate(kept[cut - 1])) --cut;
        kept.erase(cut);
        shown = kept;
        shown += kEllipsis;
    }
}

}  // namespace zev
