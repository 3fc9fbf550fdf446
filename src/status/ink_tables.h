// Fixed ink tables: the nine known inks in their canonical order (ink and colour codes, colour
// key, the ink's key in the driver's data file, name string and ink meter colour), the colour
// keys with their colour bits and name strings, and the colour indices of the data file's
// "InkInfo" section. The code that reads them is short and pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

namespace zev {

struct InkTableRow {
    int32_t nPosition;       // position in the canonical nine-ink order, -1 ends the table
    uint8_t byInkCode;       // ink code of a status reply
    uint8_t byColourCode;    // colour code of a status reply
    int32_t nColourKey;      // key into kColourKeyTable, -1 ends the table
    const char16_t* pszDriverKey;  // value name in the data file's "InkInfo" section
    uint32_t dwInkNameId;    // ink name string of the status monitor resource module
    int32_t nMeterColour;    // selector of the ink meter control; also the ink's order number
};

inline constexpr InkTableRow kNineInkTable[] = {
    {0, 0x07, 0x05, 5, u"LM", 4150, 6},
    {1, 0x0F, 0x0C, 12, u"LLK", 4151, 12},
    {2, 0x0B, 0x00, 8, u"MK", 4152, 1},
    {3, 0x0A, 0x08, 7, u"LK", 4153, 8},
    {4, 0x06, 0x04, 4, u"LC", 4154, 5},
    {5, 0x03, 0x01, 1, u"CY", 4155, 2},
    {6, 0x04, 0x02, 2, u"MA", 4156, 3},
    {7, 0x01, 0x00, 0, u"PK", 4157, 1},
    {8, 0x05, 0x03, 3, u"YE", 4158, 4},
    {-1, 0xFF, 0xFF, -1, u"", 0, 0},
};
static_assert(std::size(kNineInkTable) == 10);

struct ColourKeyRow {
    int32_t nKey;
    uint32_t dwColourBit;
    uint32_t dwNameId;  // colour name string of the status monitor resource module
};

inline constexpr ColourKeyRow kColourKeyTable[] = {
    {0, 0x1, 34100},    {1, 0x2, 34101},    {2, 0x4, 34102},    {3, 0x8, 34103},
    {4, 0x10, 34104},   {5, 0x20, 34105},   {6, 0x40, 34106},   {7, 0x80, 34107},
    {8, 0x100, 34108},  {9, 0x200, 34109},  {10, 0x400, 34110}, {11, 0x800, 34111},
    {12, 0x1000, 34112}, {13, 0x80000000, 34113}, {14, 0x2000, 34114}, {99, 0, 34199},
};
static_assert(std::size(kColourKeyTable) == 16);

// Section of the driver's data file with the ink texts, and its value names by colour index.
inline constexpr char16_t kInkInfoSection[] = u"InkInfo";
inline constexpr const char16_t* kInkInfoKeys[] = {
    u"BK", u"CL", u"CY", u"MA", u"YE", u"LC", u"LM", u"DY",
    u"PK", u"LK", u"MK", u"RD", u"BL", u"LLK", u"CB", u"OR",
};
static_assert(std::size(kInkInfoKeys) == 16);

// A text of the "InkInfo" section fills at most this many characters with its terminator.
constexpr size_t kInkInfoTextChars = 128;

// The value name of a colour index 0..15; null for any other index.
const char16_t* InkInfoKeyOfColourIndex(int colourIndex);

// The row with this ink code at this position; null when no row has both.
const InkTableRow* FindInkRow(uint8_t inkCode, int position);

// Meter colour of the first row with this ink code; 0 when none has it.
int32_t MeterColourOfInkCode(uint8_t inkCode);
// Meter colour of a position 0..8; 0 for any other position.
int32_t MeterColourOfPosition(int position);

// Colour bit of a colour key; 0 for a key not in the table.
uint32_t ColourBitOfKey(int32_t colourKey);
// Colour bit of the ink with this code; 0 when no row has it.
uint32_t ColourBitOfInkCode(uint8_t inkCode);

// Colour names of a set of colour bits: the name string of each key of the table, in table
// order, whose bit is in the set, joined by "/". loadString gives the text of a string ID.
std::u16string JoinColourNames(uint32_t colourBits, const std::function<std::u16string(uint32_t)>& loadString);

// A data-file ink text shown vertically: every "/" becomes a line end ("\r\n"). False when the
// text is empty or the result does not fit kInkInfoTextChars with its terminator.
bool MakeVerticalInkText(std::u16string_view text, std::u16string& out);

}  // namespace zev
