// The rotating tip list of the status window: pairs of string IDs (tip text, help context) read
// from the resource module, with the two optional pairs (low ink, non-genuine cartridges) that
// come and go with the printer's status, the rotation countdown and the help context of the
// current tip. No window: the tip view shows what this list says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

constexpr uint32_t kTipCountString = 2200;
constexpr uint32_t kTipLowInkText = 2201;
constexpr uint32_t kTipLowInkHelp = 2202;
constexpr uint32_t kTipTextFirst = 2300;
constexpr uint32_t kTipHelpFirst = 2400;
constexpr uint32_t kTipNonGenuineText = 2304;
constexpr uint32_t kTipNonGenuineHelp = 2404;
// Regular tips take text IDs below the first help ID.
constexpr uint32_t kMaxTips = kTipHelpFirst - kTipTextFirst;
// Ticks of the rotation timer a tip stays, and the remaining job time below which it stays on.
constexpr int kTipTicks = 5;
constexpr uint32_t kTipHoldSeconds = 14;

struct TipPair {
    uint32_t textId;
    uint32_t helpId;
};

class CTipList {
public:
    // A resource string, or nothing when the module has none.
    using LoadString = std::function<std::optional<std::u16string>(uint32_t)>;

    // Reads the list: the count in string 2200, the optional pairs that exist, then the regular
    // pairs that exist. Shows the first tip (index 0).
    void Load(const LoadString& load);

    const std::vector<TipPair>& Tips() const { return m_tips; }
    // Index of the current tip; -1 when stopped or the list is empty.
    int Index() const { return m_index; }
    // The current pair, or nothing.
    std::optional<TipPair> Current() const;

    // Next tip: index + 1, wrapping to 0; -1 stays -1 only for an empty list.
    void Next();
    void Stop() { m_index = -1; }

    // One rotation tick: true when the next tip was taken.
    bool Tick();

    // Status of the printer and the job (a valid progress record and a decoded reply). True when
    // the tip display changed and the current tip is to be shown again.
    bool ApplyStatus(uint64_t inkStateMask, uint64_t warningMask, uint32_t data24, uint32_t jobId,
                     bool remainingKnown, uint32_t remainingSeconds);

private:
    bool Contains(uint32_t textId) const;
    void Remove(uint32_t textId);
    void Restart();

    std::vector<TipPair> m_tips;
    int m_index = -1;
    int m_countdown = kTipTicks;
    std::optional<TipPair> m_lowInk;
    std::optional<TipPair> m_nonGenuine;
    bool m_seenStatus = false;
    uint32_t m_lastJobId = 0;
    bool m_remainingKnown = false;
    uint32_t m_remainingSeconds = 0;
};

// Whether a status reports a low warning on any ink slot.
bool HasLowInkWarning(uint64_t warningMask) noexcept;

// Help context of a help ID string: "0x" (any case) and hexadecimal digits, any other character
// making it 0; otherwise a decimal number. Values beyond 32 bits give 0.
int32_t ParseHelpContext(std::u16string_view text) noexcept;

}  // namespace zev
