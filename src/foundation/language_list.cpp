/*
 * Turns the NUL-separated lines of a [Language] section into entries of a section name, a primary
 * id and a sub id, and picks one entry for a language id. ParseLanguageSection cuts the block into
 * lines and hands each to ParseLine, which splits at the first '=' and the commas after it and
 * reads both ids with ParseHexField. ChooseLanguageEntry then scans the finished vector once.
 */
#include "foundation/language_list.h"

#include "foundation/hex_digit.h"

namespace zev {

namespace {

constexpr uint32_t kNoId = 0xFFFFFFFFu;  // an id too large to match any language

// Non-hex characters are skipped, so "0x409" reads as 0x0409 and an empty field as 0. The check
// before each step keeps value at or below 0xFFFF, so value * 16 + d stays at most 0xFFFFF;
// "10000" reaches 0x10000 and gives kNoId.
uint32_t ParseHexField(std::u16string_view field) {
    uint32_t value = 0;
    for (char16_t c : field) {
        int d = HexDigitValue(c);
        if (d < 0) continue;
        if (value > 0xFFFFu) return kNoId;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value > 0xFFFFu ? kNoId : value;
}

// "Japanese=11,1" gives the name "Japanese", primary 0x11 and sub 1. Without a comma the sub field
// stays empty and reads as 0.
void ParseLine(std::u16string_view line, std::vector<LanguageEntry>& out) {
    size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos || eq == 0) return;
    std::u16string_view name = line.substr(0, eq);
    std::u16string_view ids = line.substr(eq + 1);

    size_t comma = ids.find(u',');
    std::u16string_view primary = ids.substr(0, comma);
    std::u16string_view sub;
    if (comma != std::u16string_view::npos) {
        sub = ids.substr(comma + 1);
        // Only the text up to a second comma is the sub id: "0c,01,xx" gives sub 0x01.
        sub = sub.substr(0, sub.find(u','));
    }
    LanguageEntry entry;
    entry.section.assign(name);
    entry.primary = ParseHexField(primary);
    entry.sub = ParseHexField(sub);
    out.push_back(std::move(entry));
}

}  // namespace

std::vector<LanguageEntry> ParseLanguageSection(std::u16string_view block) {
    std::vector<LanguageEntry> entries;
    size_t pos = 0;
    while (pos < block.size()) {
        size_t end = block.find(u'\0', pos);
        if (end == std::u16string_view::npos) end = block.size();
        // Two NULs in a row end the block even when more text follows.
        if (end == pos) break;  // the empty line that ends the block
        ParseLine(block.substr(pos, end - pos), entries);
        pos = end + 1;
    }
    return entries;
}

// For 0x0411 the primary is 0x11 and the sub is 1. An exact match returns at once. Otherwise the
// first primary match and the first English line are remembered in the same pass. A kNoId entry
// never matches, because PrimaryLanguageOf is at most 0x3FF.
int ChooseLanguageEntry(const std::vector<LanguageEntry>& entries, uint32_t langId) {
    if (entries.empty()) return -1;
    const uint32_t primary = PrimaryLanguageOf(langId);
    const uint32_t sub = SubLanguageOf(langId);
    int primaryMatch = -1;
    int english = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LanguageEntry& e = entries[i];
        if (e.primary == primary) {
            if (e.sub == sub) return static_cast<int>(i);
            if (primaryMatch < 0) primaryMatch = static_cast<int>(i);
        }
        if (english < 0 && e.primary == kEnglishPrimary) english = static_cast<int>(i);
    }
    if (primaryMatch >= 0) return primaryMatch;
    if (english >= 0) return english;
    // There is no primary match and no English line, so the first line is used.
    return 0;
}

}  // namespace zev
