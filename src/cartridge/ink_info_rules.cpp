/*
 * Turns one cartridge slot's data into what the ink information dialog shows. It gives the control
 * ids of the slot's icon and its four text columns, and finds an ink code's icon resource by a
 * linear table search. It also picks the kind label string of a cartridge match and builds the
 * production date text and the genuine column. Each function is independent and keeps no state, so
 * the dialog can call them slot by slot in any order.
 */
#include "cartridge/ink_info_rules.h"

#include <algorithm>
#include <iterator>

#include "foundation/template_values.h"

namespace zev::csic {

namespace {

struct InkIconRow {
    uint16_t inkCode;
    uint16_t iconId;
};

// InkIconId scans this table from the top and the first row with the code wins. Several codes
// share one icon, and a code that appears twice would always get its first row's icon.
constexpr InkIconRow kInkIcons[] = {
    {1, 779},  {11, 779},  {0x1101, 779}, {0x1140, 779}, {0xB101, 779}, {10, 780},  {0xA140, 780},
    {3, 781},  {0x3202, 781}, {4, 782},   {0x4304, 782}, {6, 783},      {0x6210, 783}, {7, 784},
    {0x7320, 784}, {5, 785}, {0x5408, 785}, {9, 786},   {12, 787},     {13, 788},  {14, 789},
    {15, 790}, {16, 791},
};

// First text control of each slot: 30615 + 5 i for slots 0..5, 30850 + 5 (i - 6) for 6..8.
constexpr int kRowBaseLow = 30615;
constexpr int kRowBaseHigh = 30850;
constexpr int kLowRows = 6;
constexpr int kRowStep = 5;
// Offsets of the four columns from the row's base (base + 2 is not used).
constexpr int kColumnOffsets[kInkInfoColumns] = {0, 1, 3, 4};

// A chip record's year or month byte holding this value means the chip did not report it.
constexpr uint8_t kNoByte = 0xFF;

}  // namespace

// No range check here, unlike InkInfoTextId: slot 9 gives 429.
int InkInfoIconId(int slot) { return kInkInfoIconBase + slot; }

int InkInfoTextId(int slot, int column) {
    if (slot < 0 || slot >= static_cast<int>(kSlotCount) || column < 0 || column >= kInkInfoColumns) return 0;
    // Slot 2, column 1 gives 30615 + 10 + 1 = 30626. Slot 7, column 3 gives 30850 + 5 + 4 = 30859.
    const int base = slot < kLowRows ? kRowBaseLow + kRowStep * slot : kRowBaseHigh + kRowStep * (slot - kLowRows);
    return base + kColumnOffsets[column];
}

uint32_t InkIconId(uint16_t inkCode) {
    const auto it = std::find_if(std::begin(kInkIcons), std::end(kInkIcons),
                                 [inkCode](const InkIconRow& row) { return row.inkCode == inkCode; });
    // A code missing from the table gives 0, which means no icon.
    return it != std::end(kInkIcons) ? it->iconId : 0;
}

uint32_t KindLabelId(const CartridgeMatch& match) {
    // BLACK index 5 gives 30785. BLACK index 20 gives 0, because the BLACK labels stop before the
    // COLOR range at 30800. COLOR indexes are bounded by kMaxCsicKeys instead.
    if (!match.found || match.index < 0) return 0;
    if (match.kind == kCsicKindBlack) {
        return match.index < kBlackLabelCount ? kInkInfoBlackLabels + static_cast<uint32_t>(match.index) : 0;
    }
    return match.index < kMaxCsicKeys ? kInkInfoColorLabels + static_cast<uint32_t>(match.index) : 0;
}

std::optional<std::u16string> ProductionDateText(std::u16string_view templ, const CsicInfo& info) {
    if (info.byPDY == kNoByte || info.byPDM == kNoByte) return std::nullopt;
    // Year byte 123 becomes 23 and month 7 stays 7. Both go in as numbers for the template to
    // place, never as format text.
    return FillTemplateValues(templ, {info.byPDY % 100, info.byPDM % 100});
}

GenuineCell GenuineCellOf(const CsicInfo& info, int32_t logoResult, int slot, const std::string_view* brandTexts,
                          size_t brandCount) {
    GenuineCell cell;
    if (logoResult != -1) {
        uint32_t flags[kSlotCount] = {};
        // With a printer logo result, every slot's flags are decoded and only this slot's flag
        // decides. A slot outside 0..8 counts as not rejected, so it shows as genuine.
        CheckLOGOflagErr(static_cast<uint32_t>(logoResult), kAllSlots, flags, sizeof(flags));
        const bool rejected = slot >= 0 && slot < static_cast<int>(kSlotCount) && flags[slot] != 0;
        cell.stringId = rejected ? kInkInfoNotGenuine : kInkInfoGenuine;
        return cell;
    }
    const std::string_view logo(info.szLogo);
    for (size_t i = 0; i < brandCount; ++i) {
        // A logo marked as cut (bLogoCut nonzero) never matches a brand text, so its raw text is
        // shown instead.
        if (info.bLogoCut == 0 && logo == brandTexts[i]) {
            cell.stringId = kInkInfoGenuine;
            return cell;
        }
    }
    // The chip's own logo, byte by byte as the chip stores it.
    for (const char c : logo) cell.text += static_cast<char16_t>(static_cast<unsigned char>(c));
    return cell;
}

}  // namespace zev::csic
