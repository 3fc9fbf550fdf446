// What the ink information dialog shows for one cartridge slot, as table logic: the icon of an ink
// code, the kind label of a cartridge entry, the production date and the genuine text of a chip
// record, and the control identifiers of the slot's row. Portable: no windows.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cartridge/csic_info.h"
#include "cartridge/csic_names.h"

namespace zev::csic {

// Strings of the resource module.
constexpr uint32_t kInkInfoNotAvailable = 30690;  // anything not available
constexpr uint32_t kInkInfoDateFormat = 30691;    // production date: year and month
constexpr uint32_t kInkInfoGenuine = 30692;
constexpr uint32_t kInkInfoNotGenuine = 30694;
constexpr uint32_t kInkInfoBlackLabels = 30780;   // + n: kind label of BLACK n
constexpr uint32_t kInkInfoColorLabels = 30800;   // + n: kind label of COLOR n
// BLACK labels stop before the COLOR range.
constexpr int kBlackLabelCount = 20;

// Controls of the dialog (template 106).
constexpr int kInkInfoTemplate = 106;
constexpr int kInkInfoIconBase = 420;  // + slot
constexpr int kInkInfoColumns = 4;
enum InkInfoColumn { kColumnDate = 0, kColumnName = 1, kColumnKind = 2, kColumnGenuine = 3 };

// The icon control of a slot (0..8).
int InkInfoIconId(int slot);
// The text control of a slot's column; 0 for a slot outside 0..8 or another column.
int InkInfoTextId(int slot, int column);

// Icon resource of an ink code (779..791); 0 for a code without an icon.
uint32_t InkIconId(uint16_t inkCode);

// Kind label of a matched entry; 0 when the entry has none (no match, or BLACK n beyond 19).
uint32_t KindLabelId(const CartridgeMatch& match);

// The production date of a record: the template (string 30691) filled with the year and the
// month, each modulo 100, as two numbers (never as a format); nothing when the record carries no
// year or no month (0xFF).
std::optional<std::u16string> ProductionDateText(std::u16string_view templ, const CsicInfo& info);

// The genuine column of a parsed record: without a logo result (-1) the chip's logo text, or
// string 30692 when it is a brand text (genuineId 30692, text set); with a logo result, 30694 for
// a rejected slot and 30692 for the others. An empty text with id 0 shows 30690.
struct GenuineCell {
    uint32_t stringId = 0;  // a string of the resource module, or 0 for the text
    std::u16string text;
};
GenuineCell GenuineCellOf(const CsicInfo& info, int32_t logoResult, int slot, const std::string_view* brandTexts,
                          size_t brandCount);

}  // namespace zev::csic
