// Whether an address from a message names memory this process can read. A record pointer in a
// window message may come from any program on the desktop (SendMessage and PostMessage carry
// numbers, not memory): checked first, a bad one is refused instead of crashing the process that
// hosts the window.
#pragma once

#include <cstddef>

namespace zev {

// True when [address, address + bytes) is committed, readable memory of this process (no guard
// or no-access pages on the way). False for null or an empty span.
bool IsReadableMemory(const void* address, size_t bytes);

}  // namespace zev
