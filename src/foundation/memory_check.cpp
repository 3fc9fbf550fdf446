#include "foundation/memory_check.h"

#include <windows.h>

#include <cstdint>

namespace zev {

namespace {
constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
}  // namespace

bool IsReadableMemory(const void* address, size_t bytes) {
    if (address == nullptr || bytes == 0) return false;
    auto at = reinterpret_cast<uintptr_t>(address);
    if (bytes - 1 > UINTPTR_MAX - at) return false;  // the span wraps around
    const uintptr_t last = at + (bytes - 1);
    // The span may cross regions of different protection: each must be readable.
    for (;;) {
        MEMORY_BASIC_INFORMATION info{};
        if (::VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info) != sizeof info) return false;
        if (info.State != MEM_COMMIT || (info.Protect & kReadable) == 0 ||
            (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) {
            return false;
        }
        const uintptr_t end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
        if (end == 0 || end - 1 >= last) return true;  // the region reaches past the span (or to the top)
        at = end;
    }
}

}  // namespace zev
