// Bytes as hexadecimal pairs separated by blanks ("40 42 44 "), the form the printer simulator's
// scenario files take for replies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zev::test {

inline std::string HexText(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

}  // namespace zev::test
