// The rules of the ink order decision, without Win32: the four border lines and the notice they
// give, the order level after an ink replacement and the decision itself on one status.
// Portable: no windows.h.
//
//   zev::InkBorders borders;                                  // 20, 10, 5, 0
//   zev::ApplyBorderLine(u"30,15,8,2", borders);
//   zev::InkOrderDecision d = zev::DecideInkOrder(borders, levels, lastLevels, orderLevel);
//   if (d.due) ... start the ink-order program with d.noticeType ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zev {

// Last levels and order levels are kept for inks 1 to 8 ("InkOrderLast_1", "InkOrderLevel_1", ...).
inline constexpr size_t kOrderLevelCount = 8;
// The ink-order program's file carries at most this many inks.
inline constexpr size_t kOrderFileInks = 9;
// The order level when none is stored.
inline constexpr uint32_t kNoOrderLevel = 0xFFFFFFFF;
// A last level that was never stored.
inline constexpr uint32_t kDefaultLastLevel = 100;

// The four border lines, first (highest) to fourth.
struct InkBorders {
    std::array<uint32_t, 4> line{20, 10, 5, 0};
};

// A "BorderLine" text: when not empty, cut at each "," into four decimal numbers, a missing or
// unreadable part counting as 0; an empty text leaves the borders as they were.
void ApplyBorderLine(std::u16string_view text, InkBorders& borders);

// The border written into all order levels after an ink replacement: the first border, stepping
// down one border for each border the lowest level is below (first, second, third).
uint32_t ResetOrderLevel(const InkBorders& borders, uint32_t lowest);

// The notice level for a level: 0, or the last of the first three borders that lies above it,
// or the fourth when it equals the level. With the default borders 0 gives 0, 1-4 give 5, 5-9
// give 10, 10-19 give 20 and 20 and above give 0.
uint32_t NoticeBorder(const InkBorders& borders, uint32_t level);

// The notice type of the ink-order program's file: an empty ink always gives "AUTO00"; otherwise
// the border the notice level equals ("AUTO20", "AUTO10", "AUTO05", "AUTO00" for the first to
// fourth, the last match winning); empty when none matches, and then no notice is given.
std::u16string_view NoticeType(const InkBorders& borders, uint32_t noticeLevel, uint32_t lowest);

// What one status check decides.
struct InkOrderDecision {
    uint32_t lowest = 0xFF;  // the lowest current level
    bool due = false;        // a notice is due (before the disabled state and the running mark)
    uint32_t noticeLevel = 0;
    std::u16string_view noticeType;
};

// The lowest of the levels; 0xFF for none.
uint32_t LowestLevel(std::span<const uint8_t> levels);

// True when an ink of the first kOrderLevelCount rose above its last level.
bool InkReplaced(std::span<const uint8_t> levels, std::span<const uint32_t> lastLevels);

// The decision on the current levels (every ink of the status) and the stored order level. A
// notice is due for an empty ink, or when the lowest level is below the order level and a border
// lies above it (a level at or above every border gives no notice, whatever the order level).
// No inks: nothing is due.
InkOrderDecision DecideInkOrder(const InkBorders& borders, std::span<const uint8_t> levels, uint32_t orderLevel);

}  // namespace zev
