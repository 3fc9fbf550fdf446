// Decodes arbitrary bytes as a status reply. The reply sits in an exactly sized heap buffer so
// that any read past its end is caught, and the record sits between two guard areas that must
// stay untouched.
#include "status/status_info.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardSize = 64;

struct GuardedRecord {
    uint8_t before[kGuardSize];
    zev::StatusBuff record;
    uint8_t after[kGuardSize];
};

bool GuardIntact(const uint8_t* guard) {
    for (size_t i = 0; i < kGuardSize; ++i) {
        if (guard[i] != kGuard) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static_assert(sizeof(zev::StatusBuff) == 256);
    std::unique_ptr<uint8_t[]> reply(new uint8_t[size]);
    if (size != 0) std::memcpy(reply.get(), data, size);

    auto guarded = std::make_unique<GuardedRecord>();
    std::memset(guarded.get(), kGuard, sizeof(GuardedRecord));
    const int result = zev::CStatusInfo::ConvertStatusInfo(&guarded->record, reply.get(), size);
    if (result != 0 && result != 1) std::abort();
    if (!GuardIntact(guarded->before) || !GuardIntact(guarded->after)) std::abort();

    // Counts never claim more entries than their arrays hold.
    const zev::StatusBuff& b = guarded->record;
    if (b.byInkCount > zev::kMaxInks || b.byWarningCount > zev::kMaxWarnings ||
        b.byInkCodeCount > 2 * zev::kMaxInks || b.byMaintCount > zev::kMaintSize) {
        std::abort();
    }
    return 0;
}
