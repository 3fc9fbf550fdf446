/*
 * Keeps the rotating list of tip string-ID pairs: Load builds it from resource strings, Next, Tick
 * and Restart move the current index and countdown, and ApplyStatus adds or removes the two
 * optional pairs as each printer status arrives. The index is -1 or a valid position in m_tips,
 * and Next and Remove restore that after each change.
 */
#include "window/tip_list.h"

#include <algorithm>

#include "window/consumables_rules.h"

namespace zev {

namespace {

// Decimal value of a whole text of digits; nothing for an empty text, another character or a
// value beyond 32 bits.
std::optional<uint32_t> ParseDecimal(std::u16string_view text) {
    if (text.empty()) return std::nullopt;
    // Accumulated in 64 bits and checked after every digit, so a value past 32 bits is caught
    // before it can wrap; the largest step is 0xFFFFFFFF * 10 + 9.
    uint64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

void CTipList::Load(const LoadString& load) {
    m_tips.clear();
    m_lowInk.reset();
    m_nonGenuine.reset();
    uint32_t n = 0;
    // A missing or unparsable count counts as 0, which leaves the list empty with index -1.
    if (auto count = load(kTipCountString)) n = ParseDecimal(*count).value_or(0);
    if (n == 0) {
        Restart();
        return;
    }
    // The optional pairs are counted in the total; they are shown only when the status asks.
    const auto pairExists = [&](uint32_t text, uint32_t help) { return load(text) && load(help); };
    if (pairExists(kTipLowInkText, kTipLowInkHelp)) {
        m_lowInk = TipPair{kTipLowInkText, kTipLowInkHelp};
        // Example: a count of 6 with both optional pairs present leaves 4 regular pairs, text IDs
        // 2300-2303 with help IDs 2400-2403.
        if (n > 0) --n;
    }
    if (pairExists(kTipNonGenuineText, kTipNonGenuineHelp)) {
        m_nonGenuine = TipPair{kTipNonGenuineText, kTipNonGenuineHelp};
        if (n > 0) --n;
    }
    // Capped at 100, the room between the first text ID and the first help ID.
    n = std::min(n, kMaxTips);
    for (uint32_t i = 0; i < n; ++i) {
        // A missing pair is skipped without shifting the IDs of later ones, so the list can be
        // shorter than n.
        if (pairExists(kTipTextFirst + i, kTipHelpFirst + i)) m_tips.push_back({kTipTextFirst + i, kTipHelpFirst + i});
    }
    Restart();
}

std::optional<TipPair> CTipList::Current() const {
    if (m_index < 0 || static_cast<size_t>(m_index) >= m_tips.size()) return std::nullopt;
    return m_tips[static_cast<size_t>(m_index)];
}

void CTipList::Next() {
    if (m_tips.empty()) {
        m_index = -1;
        return;
    }
    ++m_index;
    if (m_index <= 0 || static_cast<size_t>(m_index) >= m_tips.size()) m_index = 0;
}

void CTipList::Restart() {
    Stop();
    Next();
    m_countdown = kTipTicks;
}

bool CTipList::Tick() {
    if (--m_countdown > 0) return false;
    m_countdown = kTipTicks;
    // With at most 14 known seconds left in the job, the countdown still restarts but the current
    // tip is held.
    if (m_remainingKnown && m_remainingSeconds <= kTipHoldSeconds) return false;
    Next();
    return true;
}

bool CTipList::Contains(uint32_t textId) const {
    return std::any_of(m_tips.begin(), m_tips.end(), [&](const TipPair& p) { return p.textId == textId; });
}

void CTipList::Remove(uint32_t textId) {
    auto it = std::find_if(m_tips.begin(), m_tips.end(), [&](const TipPair& p) { return p.textId == textId; });
    if (it == m_tips.end()) return;
    const int removed = static_cast<int>(it - m_tips.begin());
    m_tips.erase(it);
    // The current tip stays current when an entry before it goes; past the end means the last.
    if (removed < m_index) --m_index;
    // Example: tips A, B, C with C current (2): removing A gives index 1, still C; removing C
    // instead gives 1, now B. Emptying the list gives -1.
    if (m_index >= static_cast<int>(m_tips.size())) m_index = static_cast<int>(m_tips.size()) - 1;
}

bool HasLowInkWarning(uint64_t warningMask) noexcept { return (warningMask & 0x111111111ULL) != 0; }

bool CTipList::ApplyStatus(uint64_t inkStateMask, uint64_t warningMask, uint32_t data24, uint32_t jobId,
                           bool remainingKnown, uint32_t remainingSeconds) {
    bool changed = false;
    if (m_lowInk) {
        // Both masks zero drops the low-ink tip; a warning adds it at the end, and Next makes it
        // current only when no tip was current. Neither case reports a change.
        if (inkStateMask == 0 && warningMask == 0) {
            Remove(m_lowInk->textId);
        } else if (HasLowInkWarning(warningMask) && !Contains(m_lowInk->textId)) {
            m_tips.push_back(*m_lowInk);
            if (m_index < 0) Next();
        }
    }
    if (m_nonGenuine) {
        const bool wanted = HasNonGenuineCartridge(data24);
        const bool present = Contains(m_nonGenuine->textId);
        if (wanted && !present) {
            // The non-genuine tip goes first, and Restart makes it current with a full countdown.
            m_tips.insert(m_tips.begin(), *m_nonGenuine);
            Restart();
            changed = true;
        } else if (!wanted && present) {
            Remove(m_nonGenuine->textId);
            Restart();
            changed = true;
        }
    }
    // The first status only records the job; after that, a new nonzero job ID advances the tip.
    if (m_seenStatus && jobId != 0 && jobId != m_lastJobId) {
        Next();
        m_countdown = kTipTicks;
        changed = true;
    }
    m_seenStatus = true;
    m_lastJobId = jobId;
    m_remainingKnown = remainingKnown;
    m_remainingSeconds = remainingKnown ? remainingSeconds : 0;
    return changed;
}

int32_t ParseHelpContext(std::u16string_view text) noexcept {
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const std::u16string_view digits = text.substr(2);
        if (digits.size() > 8) return 0;
        uint32_t value = 0;
        for (char16_t c : digits) {
            uint32_t d;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
            else return 0;
            value = value * 16 + d;
        }
        // Taken as a 32-bit pattern, so "0xFFFFFFFF" returns -1; "0x" alone returns 0.
        return static_cast<int32_t>(value);
    }
    // Decimal with an optional sign; reading stops at the first other character.
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Any magnitude above 2147483647 returns 0 whatever the sign; an empty or non-numeric text
        // also gives 0.
        if (value > 0x7FFFFFFF) return 0;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace zev
