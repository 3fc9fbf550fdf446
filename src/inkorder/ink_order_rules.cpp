/*
 * Decides whether an ink order notice is due. ApplyBorderLine sets the four descending borders
 * from a text. DecideInkOrder takes the lowest level and, through NoticeBorder and NoticeType,
 * finds the border and the notice text. ResetOrderLevel and InkReplaced serve the stored order
 * level after a cartridge change. No state is kept beyond the borders passed in.
 */
#include "inkorder/ink_order_rules.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace zev {

namespace {

// The notice type of each border line, first to fourth.
constexpr std::u16string_view kNoticeTypes[] = {u"AUTO20", u"AUTO10", u"AUTO05", u"AUTO00"};
// Keeps one notice type per border line, so the index in NoticeType cannot run past the table.
static_assert(std::size(kNoticeTypes) == std::tuple_size_v<decltype(InkBorders::line)>);

constexpr std::u16string_view kEmptyInkNotice = u"AUTO00";

// The decimal number at the start of part; digits past 32 bits wrap as the reader always did.
uint32_t ReadDecimal(std::u16string_view part) {
    // When the part is empty or all spaces, first is npos and the loop never runs, giving 0. For
    // example, " 12a" reads 12, and unsigned arithmetic wraps modulo 2^32.
    const size_t first = part.find_first_not_of(u' ');
    uint32_t n = 0;
    for (size_t i = first; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i) {
        n = n * 10 + static_cast<uint32_t>(part[i] - u'0');
    }
    return n;
}

}  // namespace

// Each border takes the text up to the next comma. Once the text runs out, the remaining borders
// read 0, so "30,15" gives 30, 15, 0, 0, and a fifth part is ignored.
void ApplyBorderLine(std::u16string_view text, InkBorders& borders) {
    if (text.empty()) return;
    for (uint32_t& line : borders.line) {
        const size_t comma = text.find(u',');
        line = ReadDecimal(text.substr(0, comma));
        text = comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1);
    }
}

// The step stops at the fourth border. With the defaults, lowest 12 passes 20 but not 10 and
// returns 10, while lowest 3 passes 20, 10 and 5 and returns 0.
uint32_t ResetOrderLevel(const InkBorders& borders, uint32_t lowest) {
    size_t step = 0;
    while (step + 1 < borders.line.size() && lowest < borders.line[step]) ++step;
    return borders.line[step];
}

// With borders 30, 15, 8, 2, level 10 gives 15 and level 1 gives 8. Level 2 also gives 8 from the
// loop, then 2 because the fourth border equals it.
uint32_t NoticeBorder(const InkBorders& borders, uint32_t level) {
    uint32_t notice = 0;
    for (size_t i = 0; i + 1 < borders.line.size(); ++i) {
        if (borders.line[i] > level) notice = borders.line[i];
    }
    if (borders.line.back() == level) notice = borders.line.back();
    return notice;
}

std::u16string_view NoticeType(const InkBorders& borders, uint32_t noticeLevel, uint32_t lowest) {
    if (lowest == 0) return kEmptyInkNotice;
    std::u16string_view type;
    for (size_t i = 0; i < borders.line.size(); ++i) {
        if (borders.line[i] == noticeLevel) type = kNoticeTypes[i];
    }
    return type;
}

uint32_t LowestLevel(std::span<const uint8_t> levels) {
    return levels.empty() ? 0xFF : *std::min_element(levels.begin(), levels.end());
}

// For example, last 5 and now 80 means a cartridge was changed. Inks past the shorter list, or
// past the eighth, are not compared.
bool InkReplaced(std::span<const uint8_t> levels, std::span<const uint32_t> lastLevels) {
    const size_t n = std::min({levels.size(), lastLevels.size(), kOrderLevelCount});
    for (size_t i = 0; i < n; ++i) {
        if (lastLevels[i] < levels[i]) return true;
    }
    return false;
}

// With the default borders, levels 40, 7, 60 and order level 20, lowest 7 is below 20. The notice
// level is then 10, and the notice is due as "AUTO10". With order level 5, nothing is due.
InkOrderDecision DecideInkOrder(const InkBorders& borders, std::span<const uint8_t> levels, uint32_t orderLevel) {
    InkOrderDecision d;
    if (levels.empty()) return d;
    d.lowest = LowestLevel(levels);
    if (d.lowest == 0) {
        d.due = true;
    } else if (d.lowest < orderLevel) {
        d.noticeLevel = NoticeBorder(borders, d.lowest);
        // A notice level of 0 for an ink that is not empty means no border lies above it.
        d.due = d.noticeLevel != 0;
    }
    if (d.due) d.noticeType = NoticeType(borders, d.noticeLevel, d.lowest);
    // A due notice needs a type to write into the file, so a missing type cancels it.
    d.due = d.due && !d.noticeType.empty();
    return d;
}

}  // namespace zev
