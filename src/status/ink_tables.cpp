/*
 * Lookups over the fixed ink and colour key tables. The nine-ink lookups scan kNineInkTable from
 * the front, stop at the sentinel row, and return the first match or 0 or null. ColourBitOfKey
 * scans the whole colour key table, which has no sentinel. ColourBitOfInkCode chains an ink-code
 * scan into that key lookup. JoinColourNames and MakeVerticalInkText turn colour bits and
 * data-file texts into display strings.
 */
#include "status/ink_tables.h"

namespace zev {

namespace {

// Position -1 marks the sentinel, so the nine-ink scans never read the sentinel's codes or any row
// after it.
bool IsEndRow(const InkTableRow& row) {
    return row.nPosition == -1;
}

}  // namespace

const char16_t* InkInfoKeyOfColourIndex(int colourIndex) {
    if (colourIndex < 0 || static_cast<size_t>(colourIndex) >= std::size(kInkInfoKeys)) {
        return nullptr;
    }
    // Indices 0..15 map in order to value names; for example, index 6 gives "LM".
    return kInkInfoKeys[colourIndex];
}

const InkTableRow* FindInkRow(uint8_t inkCode, int position) {
    for (const InkTableRow& row : kNineInkTable) {
        if (IsEndRow(row)) break;
        if (row.byInkCode == inkCode && row.nPosition == position) return &row;
    }
    return nullptr;
}

int32_t MeterColourOfInkCode(uint8_t inkCode) {
    for (const InkTableRow& row : kNineInkTable) {
        if (IsEndRow(row)) break;
        // Ink code 0x07 gives meter colour 6. An unknown code such as 0x02 reaches the sentinel
        // and gives 0.
        if (row.byInkCode == inkCode) return row.nMeterColour;
    }
    return 0;
}

int32_t MeterColourOfPosition(int position) {
    for (const InkTableRow& row : kNineInkTable) {
        if (IsEndRow(row)) break;
        // Position 8 gives 4, and position 9 reaches the sentinel and gives 0.
        if (row.nPosition == position) return row.nMeterColour;
    }
    return 0;
}

uint32_t ColourBitOfKey(int32_t colourKey) {
    for (const ColourKeyRow& row : kColourKeyTable) {
        // Key 99 has bit 0, so it answers the same as a key missing from the table.
        if (row.nKey == colourKey) return row.dwColourBit;
    }
    return 0;
}

uint32_t ColourBitOfInkCode(uint8_t inkCode) {
    for (const InkTableRow& row : kNineInkTable) {
        if (IsEndRow(row)) break;
        // Ink code 0x0F has colour key 12, which gives bit 0x1000.
        if (row.byInkCode == inkCode) return ColourBitOfKey(row.nColourKey);
    }
    return 0;
}

std::u16string JoinColourNames(uint32_t colourBits, const std::function<std::u16string(uint32_t)>& loadString) {
    std::u16string names;
    bool first = true;
    for (const ColourKeyRow& row : kColourKeyTable) {
        // Rows with bit 0 are skipped, and each matched bit is cleared so it is named once. Bits
        // 0x5 load names 34100 and 34102 and join them as "first/second".
        if (row.dwColourBit == 0 || (colourBits & row.dwColourBit) == 0) continue;
        colourBits &= ~row.dwColourBit;
        if (!first) names += u'/';
        names += loadString(row.dwNameId);
        first = false;
    }
    return names;
}

bool MakeVerticalInkText(std::u16string_view text, std::u16string& out) {
    out.clear();
    if (text.empty()) return false;
    for (char16_t c : text) {
        if (c == u'/') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    // The size counts expanded line ends, since each "/" adds one character. A 126-character text
    // with one slash gives 127 characters and fits; with two slashes it gives 128 and fails.
    if (out.size() >= kInkInfoTextChars) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace zev
