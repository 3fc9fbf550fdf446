// Cartridge names of the ink information file's "CSIC" section. Each value is hexadecimal text,
// one pair of digits per character code (0x40 stands for a text of the resource module), that
// decodes to "IC1,IC2,name" with the two ink codes in decimal. Keys "BLACK00".."BLACK99" and then
// "COLOR00".."COLOR99" are looked up in order until one is missing. Portable: the file is read
// through a callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zev::csic {

inline constexpr char16_t kCsicSection[] = u"CSIC";
// Key of the number of chip slots the model reports ("IInum").
inline constexpr char16_t kIInumKey[] = u"IInum";
// Resource string that the character code 0x40 stands for.
constexpr uint32_t kCsicAtStringId = 30696;
// A decoded value holds at most this many characters (as any name of the system).
constexpr size_t kMaxCsicText = 259;
// Keys per prefix: two decimal digits.
constexpr int kMaxCsicKeys = 100;

struct CsicEntry {
    uint16_t wIC1 = 0;
    uint16_t wIC2 = 0;
    std::u16string name;
};

// Decodes the hexadecimal text of a value; 0x40 becomes atText. An odd number of digits, a pair
// that is not hexadecimal, or a text that grows beyond kMaxCsicText gives an empty text.
std::u16string DecodeCsicText(std::u16string_view hex, std::u16string_view atText);

// Splits a decoded text into its three fields: false unless it has exactly "decimal,decimal,name"
// with both numbers within 16 bits.
bool SplitCsicEntry(std::u16string_view text, CsicEntry& out);

// Reads a key of the section: its value, empty when missing.
using CsicValueReader = std::function<std::u16string(std::u16string_view key)>;

// Kinds of entries: the keys "BLACK%02d" and "COLOR%02d".
constexpr int kCsicKindBlack = 0;
constexpr int kCsicKindColor = 1;

struct CartridgeMatch {
    bool found = false;
    int kind = kCsicKindBlack;
    int index = -1;  // the two digits of the key
    std::u16string name;
};

// The first entry of one kind whose ink codes both equal (ic1, ic2).
CartridgeMatch FindCartridgeOfKind(const CsicValueReader& read, std::u16string_view atText, int kind, uint16_t ic1,
                                   uint16_t ic2);

// The name of the first entry whose ink codes both equal (ic1, ic2), BLACK entries first; empty
// when none does.
std::u16string FindCartridgeName(const CsicValueReader& read, std::u16string_view atText, uint16_t ic1, uint16_t ic2);

}  // namespace zev::csic
