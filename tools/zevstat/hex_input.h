// Captured bytes given on the command line as hexadecimal text, and small numbers of options.
#pragma once

#include <cstdint>
#include <vector>

namespace zevstat {

// Value of a hexadecimal digit; -1 for any other character.
int HexValue(wchar_t c);

// Pairs of hexadecimal digits; white space between them is ignored. False for anything else, an
// odd digit count or no bytes at all.
bool ParseHex(const wchar_t* text, std::vector<uint8_t>& out);

// A small decimal number, optionally negative.
bool ParseInt(const wchar_t* text, int& out);

}  // namespace zevstat
