// Reads arbitrary bytes as a bitmap resource; whatever layout comes back must lie inside them.
#include "controls/dib_resource.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto layout = zev::ReadDibLayout(data, size);
    if (!layout) return 0;
    if (layout->tableOffset + layout->colours * 4u > layout->bitsOffset) __builtin_trap();
    if (layout->bitsOffset + layout->bitsSize > size) __builtin_trap();
    if (layout->width <= 0 || layout->height <= 0) __builtin_trap();
    // Touch every byte the layout names, as a painter would.
    volatile uint8_t sum = 0;
    for (size_t i = layout->tableOffset; i < layout->bitsOffset + layout->bitsSize; ++i) sum = sum + data[i];
    return 0;
}
