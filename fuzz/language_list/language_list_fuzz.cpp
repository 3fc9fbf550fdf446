// Parses arbitrary text as a [Language] section and chooses a line for every kind of language id.
#include "foundation/language_list.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    uint16_t langId;
    std::memcpy(&langId, data, 2);
    const size_t units = (size - 2) / 2;
    std::u16string block(units, u'\0');
    std::memcpy(block.data(), data + 2, units * 2);

    const auto entries = zev::ParseLanguageSection(block);
    const int chosen = zev::ChooseLanguageEntry(entries, langId);
    if (entries.empty() != (chosen < 0)) __builtin_trap();
    if (chosen >= static_cast<int>(entries.size())) __builtin_trap();
    for (const auto& e : entries) {
        if (e.section.empty() || e.section.size() > block.size()) __builtin_trap();
    }
    return 0;
}
