/*
 * Holds the installed source in one atomic pointer; CurrentTickCount calls whatever
 * SetTickCountSource last swapped in, GetTickCount at start.
 */
#include "foundation/tick_source.h"

#include <atomic>

namespace zev {
namespace {
std::atomic<TickCountSource> g_source{&::GetTickCount};
}

DWORD CurrentTickCount() noexcept {
    return g_source.load(std::memory_order_acquire)();
}

TickCountSource SetTickCountSource(TickCountSource source) noexcept {
    return g_source.exchange(source != nullptr ? source : &::GetTickCount, std::memory_order_acq_rel);
}

}  // namespace zev
