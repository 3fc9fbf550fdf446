// Parses arbitrary bytes as a cartridge chip reply, into a slot chosen by the first byte. The
// reply sits in an exactly sized heap buffer so that any read past its end is caught; only the
// chosen slot's record may change, and its logo stays terminated inside the record.
#include "cartridge/csic_info.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int slot = static_cast<int>(data[0] % 11) - 1;  // -1 .. 9: outside slots included
    ++data;
    --size;
    std::unique_ptr<uint8_t[]> reply(new uint8_t[size + (size == 0 ? 1 : 0)]);
    if (size != 0) std::memcpy(reply.get(), data, size);

    using namespace zev::csic;
    CsicInfo records[kSlotCount];
    std::memset(records, 0xA5, sizeof(records));
    CsicInfo before[kSlotCount];
    std::memcpy(before, records, sizeof(records));
    const int result = AnalyzeInfomationData(reply.get(), static_cast<int32_t>(size), records, slot);
    if (result != kParsed && result != kRejected) std::abort();
    for (int i = 0; i < static_cast<int>(kSlotCount); ++i) {
        if (i == slot) continue;
        if (std::memcmp(&records[i], &before[i], sizeof(CsicInfo)) != 0) std::abort();
    }
    if (slot >= 0 && slot < static_cast<int>(kSlotCount) && std::memcmp(&records[slot], &before[slot], sizeof(CsicInfo)) != 0) {
        if (std::memchr(records[slot].szLogo, 0, kLogoBytes) == nullptr) std::abort();
        if (result == kParsed && size < kChipReplyHeaderLength + 7) std::abort();
    }
    if (result == kParsed && (slot < 0 || slot >= static_cast<int>(kSlotCount))) std::abort();
    return 0;
}
