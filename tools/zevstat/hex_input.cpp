/*
 * Turns command-line text into bytes and small integers, failing the whole input at the first
 * character that does not fit.
 */
#include "hex_input.h"

#include <cstdint>
#include <cwctype>

namespace zevstat {

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

bool ParseHex(const wchar_t* text, std::vector<uint8_t>& out) {
    int high = -1;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (std::iswspace(*p)) continue;
        const int v = HexValue(*p);
        if (v < 0) return false;
        if (high < 0) {
            high = v;
        } else {
            // The first digit of a pair is the high nibble, so "4f" and "4 f" both give 0x4F.
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    // A high digit still pending means the digit count was odd, so "4f0" fails.
    return high < 0 && !out.empty();
}

bool ParseInt(const wchar_t* text, int& out) {
    bool negative = false;
    if (*text == L'-') {
        negative = true;
        ++text;
    }
    if (*text == L'\0') return false;
    int64_t value = 0;
    for (const wchar_t* p = text; *p != L'\0'; ++p) {
        if (*p < L'0' || *p > L'9') return false;
        value = value * 10 + (*p - L'0');
        // Checked after each digit, so a magnitude above 1000000 fails before int64_t or the int
        // cast could overflow; a lone "-" fails at the empty check above.
        if (value > 1000000) return false;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

}  // namespace zevstat
