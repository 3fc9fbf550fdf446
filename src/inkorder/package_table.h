// The data of the ink package pop-up without windows: the colour codes of the per-ink settings,
// the kind text shown for an ink status, and the ink package table (RCDATA of the resource
// library: records of three 16-bit little-endian words - ink index, bitmap ID, string ID of the
// ink name - ended by a record whose ink index is 0xFFFF). The table is outside input: it is read
// within the resource's size only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zev {

struct InkColourCode {
    std::u16string_view code;
    uint16_t inkIndex;
    uint16_t bitmapId;
};

// The ink index (package table) and bitmap ID (first dialog version) of a colour code, compared
// exactly; an unknown code gives black's (0, 31200) and known == false.
InkColourCode LookUpInkColour(std::u16string_view code, bool* known = nullptr);

// The kind text of an ink status ("L", "LH" or anything else) for the dialog version (1 or 2).
std::u16string_view PackageKindText(std::u16string_view inkStatus, int version);

struct InkPackageRecord {
    uint16_t inkIndex = 0;
    uint16_t bitmapId = 0;
    uint16_t stringId = 0;
};

constexpr uint16_t kInkPackageEnd = 0xFFFF;

// The first record for inkIndex before the end record (or the end of the data); when none
// matches, the first record. None when the table holds no record before its end.
std::optional<InkPackageRecord> FindInkPackage(const uint8_t* data, size_t size, uint16_t inkIndex);

}  // namespace zev
