/*
 * Holds the portable rules of per-ink notices as small tables and pure functions.
 * InkMonitorNotices reads the status for end and low notices. PopupAllowed and PopupAfterNotice
 * share one gate table, so a kind's pass limit and its after-start value stay paired. InkSlotText
 * formats the slot that both the record name and the mark name carry.
 */
#include "inkorder/ink_monitor_rules.h"

#include <algorithm>

namespace zev {

namespace {

struct ColourLettersRow {
    uint32_t inkCode;
    std::u16string_view letters;
};
// Searched in this order.
constexpr ColourLettersRow kColourLetters[] = {
    {5, u"Y"}, {1, u"BK"}, {6, u"LC"}, {7, u"LM"}, {4, u"M"}, {3, u"C"},
};

struct PopupGateRow {
    std::u16string_view kind;
    uint32_t highestShown;  // the notice passes while "Popup" is at most this
    uint32_t shownAfter;    // "Popup" once it was started
};
constexpr PopupGateRow kPopupGates[] = {
    {kInkLowNotice, kPopupNone, kPopupLow},
    {kInkEndNotice, kPopupLow, kPopupEnd},
};

// An unknown kind gives null: PopupAllowed lets it pass and PopupAfterNotice maps it to kPopupEnd.
const PopupGateRow* FindGate(std::u16string_view kind) {
    for (const PopupGateRow& row : kPopupGates) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

}  // namespace

std::vector<InkNotice> InkMonitorNotices(const StatusBuff& status, uint32_t inkCount) {
    const uint32_t inks = std::min<uint32_t>(inkCount, kMaxInks);
    std::vector<InkNotice> notices;
    if (status.byError == kInkEndError) {
        for (uint32_t slot = 0; slot < inks; ++slot) {
            // End notices are given only for slots at level 0, and only while the error equals
            // kInkEndError.
            if (status.byInkRemain[slot] == 0) notices.push_back({kInkEndNotice, slot});
        }
    }
    const size_t warnings = std::min<size_t>(status.byWarningCount, kMaxWarnings);
    for (size_t w = 0; w < warnings; ++w) {
        const uint8_t code = status.byWarning[w];
        // Warning 0x12 gives slot 2, kept only when 2 is below the ink count.
        if (code < kInkLowWarningBase || code > kInkLowWarningLast) continue;
        const uint32_t slot = code - kInkLowWarningBase;
        if (slot < inks) notices.push_back({kInkLowNotice, slot});
    }
    return notices;
}

bool PopupAllowed(std::u16string_view kind, uint32_t isPopup, uint32_t popup) {
    if (isPopup != 0) return false;
    const PopupGateRow* gate = FindGate(kind);
    // A low notice passes only at Popup 0. An end notice passes at 0 or 1 and is blocked once
    // Popup is 2.
    return gate == nullptr || popup <= gate->highestShown;
}

uint32_t PopupAfterNotice(std::u16string_view kind) {
    const PopupGateRow* gate = FindGate(kind);
    return gate != nullptr ? gate->shownAfter : kPopupEnd;
}

std::u16string_view InkColourLetters(uint32_t inkCode) {
    for (const ColourLettersRow& row : kColourLetters) {
        if (row.inkCode == inkCode) return row.letters;
    }
    return {};
}

std::u16string InkSlotText(uint32_t slot) {
    if (slot > kMaxInkSlot) return {};
    std::u16string text;
    do {
        // Digits are built from the end: slot 7 gives "7", then "07"; slot 100 stays "100".
        text.insert(text.begin(), static_cast<char16_t>(u'0' + slot % 10));
        slot /= 10;
    } while (slot != 0);
    if (text.size() < 2) text.insert(text.begin(), u'0');
    return text;
}

std::u16string PopupInkKeyName(uint32_t slot) {
    const std::u16string digits = InkSlotText(slot);
    return digits.empty() ? digits : u"PopupInk" + digits;
}

std::u16string InkMonitorMarkName(std::u16string_view printer, uint32_t slot) {
    const std::u16string digits = InkSlotText(slot);
    return digits.empty() ? digits : std::u16string(printer) + digits;
}

}  // namespace zev
