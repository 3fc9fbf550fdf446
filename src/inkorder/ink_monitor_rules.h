// The rules of the per-ink notices of the ink monitor program, without Win32: which notice a
// status calls for, the gate of a notice kind, the colour letters of an ink code, and the names
// that carry an ink slot (the per-ink record and the open-popup mark). Portable: no windows.h.
//
//   for (const zev::InkNotice& n : zev::InkMonitorNotices(status, inkCount)) ...   // "E" 0, "L" 2
//   if (zev::PopupAllowed(u"L", isPopup, popup)) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "status/status_buff.h"

namespace zev {

inline constexpr std::u16string_view kInkLowNotice = u"L";
inline constexpr std::u16string_view kInkEndNotice = u"E";

// "Popup" of a per-ink record: which notice was shown last.
inline constexpr uint32_t kPopupNone = 0;
inline constexpr uint32_t kPopupLow = 1;
inline constexpr uint32_t kPopupEnd = 2;

// Ink slots are written with two or three digits.
inline constexpr uint32_t kMaxInkSlot = 999;

// The printer's error code for an ink that ran out, and the warning codes of low inks
// (0x10 + slot).
inline constexpr uint8_t kInkEndError = 5;
inline constexpr uint8_t kInkLowWarningBase = 0x10;
inline constexpr uint8_t kInkLowWarningLast = 0x19;

// One notice the status calls for.
struct InkNotice {
    std::u16string_view kind;  // kInkEndNotice or kInkLowNotice
    uint32_t slot;
    friend bool operator==(const InkNotice&, const InkNotice&) = default;
};

// The notices of a status on a model with inkCount inks (at most kMaxInks count): an end notice
// for each empty ink while the printer reports the ink-end error, then a low notice for each
// low-ink warning of an ink slot below the ink count, in warning order.
std::vector<InkNotice> InkMonitorNotices(const StatusBuff& status, uint32_t inkCount);

// The gate of a per-ink record: isPopup blocks every kind; a low notice passes only when
// none was shown, an end notice unless an end notice was shown; an empty or any other kind passes.
bool PopupAllowed(std::u16string_view kind, uint32_t isPopup, uint32_t popup);

// "Popup" after a notice of kind was started: 1 for a low notice, 2 for any other.
uint32_t PopupAfterNotice(std::u16string_view kind);

// The colour letters of an ink code ("Y", "BK", "LC", "LM", "M", "C"); empty for any other code.
std::u16string_view InkColourLetters(uint32_t inkCode);

// A level byte that carries no level (253, 254, 255).
constexpr bool IsNoInkLevel(uint8_t level) {
    return level >= 253;
}

// The slot as at least two decimal digits ("03", "100"); empty for a slot above kMaxInkSlot.
std::u16string InkSlotText(uint32_t slot);

// "PopupInk" + the slot text, the per-ink record below "IC_JP"; empty for a slot too large.
std::u16string PopupInkKeyName(uint32_t slot);

// The open-popup mark of a printer's ink: the printer name and the slot text, without separator
// (the kernel-object name rule turns "\" into "/" when the mark is made); empty for a slot too
// large.
std::u16string InkMonitorMarkName(std::u16string_view printer, uint32_t slot);

}  // namespace zev
