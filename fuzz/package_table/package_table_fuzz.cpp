// Reads arbitrary bytes as an ink package table: the record found must be one that lies whole
// inside the bytes, before any end record.
#include <cstdint>
#include <cstring>

#include "inkorder/package_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint16_t wanted = data[0];
    const auto found = zev::FindInkPackage(data + 1, size - 1, wanted);
    if (!found) return 0;
    if (found->inkIndex == zev::kInkPackageEnd) __builtin_trap();
    bool seen = false;
    for (size_t offset = 0; offset + 6 <= size - 1 && !seen; offset += 6) {
        uint16_t words[3];
        std::memcpy(words, data + 1 + offset, sizeof words);
        if (words[0] == zev::kInkPackageEnd) break;
        seen = words[0] == found->inkIndex && words[1] == found->bitmapId && words[2] == found->stringId;
    }
    if (!seen) __builtin_trap();
    return 0;
}
