// The [Language] section of a driver profile: one line "name=primary,sub" per language, the ids
// in hexadecimal. Parsing and the choice of a line for a user language id; no file access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

struct LanguageEntry {
    std::u16string section;  // name of the language section
    uint32_t primary = 0;    // primary language id
    uint32_t sub = 0;        // sub-language id
};

// Parses a section block as the profile reader returns it: lines separated by NUL, the block
// ending with an empty line (or at the end of the view). Lines without "=" or with an empty name
// are skipped. In each id field only the hexadecimal digits count; other characters are skipped,
// fields after the second comma are ignored, and an id that overflows 16 bits matches nothing.
std::vector<LanguageEntry> ParseLanguageSection(std::u16string_view block);

// Primary and sub-language parts of a language id (LANGID layout).
constexpr uint32_t PrimaryLanguageOf(uint32_t langId) {
    return langId & 0x3FFu;
}
constexpr uint32_t SubLanguageOf(uint32_t langId) {
    return (langId >> 10) & 0x3Fu;
}

constexpr uint32_t kEnglishPrimary = 0x09;
constexpr uint32_t kEnglishUnitedStates = 0x0409;  // 1033

// Index of the line chosen for langId: the first whose primary and sub ids both match, else the
// first whose primary id matches, else the first English line (primary 9), else the first line.
// -1 when the list is empty.
int ChooseLanguageEntry(const std::vector<LanguageEntry>& entries, uint32_t langId);

}  // namespace zev
