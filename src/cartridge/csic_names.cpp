/*
 * Looks up a cartridge name by its two ink codes. Each key value fetched through the reader
 * callback is decoded from hex pairs by DecodeCsicText, split into numbers and name by
 * SplitCsicEntry, then compared; FindCartridgeName searches every BLACK key before any COLOR key.
 */
#include "cartridge/csic_names.h"

#include "foundation/hex_digit.h"

namespace zev::csic {

namespace {

constexpr char16_t kAtCode = 0x40;
inline constexpr const char16_t* kKeyPrefixes[] = {u"BLACK", u"COLOR"};

bool ParseDecimal16(std::u16string_view text, uint16_t& out) {
    // Five digits at most keeps value below 100000, so the uint32_t cannot overflow before the
    // 16-bit test; "65535" passes, while "65536", "", "+1" and " 7" fail.
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + static_cast<uint32_t>(c - u'0');
    }
    if (value > 0xFFFF) return false;
    out = static_cast<uint16_t>(value);
    return true;
}

std::u16string KeyName(const char16_t* prefix, int index) {
    std::u16string key(prefix);
    // Index 7 gives "BLACK07"; only 0..99 yields two digits.
    key += static_cast<char16_t>(u'0' + index / 10);
    key += static_cast<char16_t>(u'0' + index % 10);
    return key;
}

}  // namespace

std::u16string DecodeCsicText(std::u16string_view hex, std::u16string_view atText) {
    std::u16string text;
    if (hex.size() % 2 != 0) return text;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::u16string();
        const char16_t code = static_cast<char16_t>(high * 16 + low);
        if (code == kAtCode) {
            text += atText;
        } else {
            text += code;
        }
        // Checked after every append, so a long atText can push an otherwise short value past the
        // limit.
        if (text.size() > kMaxCsicText) return std::u16string();
    }
    return text;
}

bool SplitCsicEntry(std::u16string_view text, CsicEntry& out) {
    const size_t first = text.find(u',');
    if (first == std::u16string_view::npos) return false;
    const size_t second = text.find(u',', first + 1);
    if (second == std::u16string_view::npos) return false;
    CsicEntry entry;
    if (!ParseDecimal16(text.substr(0, first), entry.wIC1)) return false;
    if (!ParseDecimal16(text.substr(first + 1, second - first - 1), entry.wIC2)) return false;
    entry.name = std::u16string(text.substr(second + 1));
    // A name holding a further comma is refused, so the text has exactly two commas; an empty name
    // passes.
    if (entry.name.find(u',') != std::u16string::npos) return false;
    out = std::move(entry);
    return true;
}

CartridgeMatch FindCartridgeOfKind(const CsicValueReader& read, std::u16string_view atText, int kind, uint16_t ic1,
                                   uint16_t ic2) {
    CartridgeMatch match;
    if (kind != kCsicKindBlack && kind != kCsicKindColor) return match;
    for (int index = 0; index < kMaxCsicKeys; ++index) {
        const std::u16string value = read(KeyName(kKeyPrefixes[kind], index));
        // The first missing key ends the scan of this kind, while a value that fails to decode or
        // split is only skipped.
        if (value.empty()) break;
        CsicEntry entry;
        if (!SplitCsicEntry(DecodeCsicText(value, atText), entry)) continue;
        if (entry.wIC1 == ic1 && entry.wIC2 == ic2) {
            match.found = true;
            match.kind = kind;
            match.index = index;
            match.name = std::move(entry.name);
            return match;
        }
    }
    return match;
}

std::u16string FindCartridgeName(const CsicValueReader& read, std::u16string_view atText, uint16_t ic1, uint16_t ic2) {
    for (const int kind : {kCsicKindBlack, kCsicKindColor}) {
        CartridgeMatch match = FindCartridgeOfKind(read, atText, kind, ic1, ic2);
        if (match.found) return std::move(match.name);
    }
    return std::u16string();
}

}  // namespace zev::csic
