// Readable-memory checks of record addresses from window messages.
#include "foundation/memory_check.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace zev {
namespace {

TEST(MemoryCheck, OnlyWholeSpansOfCommittedReadableMemory) {
    // Three pages: the first stays read-write, the second becomes read-only and the third
    // no-access, so one block holds readable regions of two protections next to an unreadable one.
    auto* pages = static_cast<uint8_t*>(::VirtualAlloc(nullptr, 3 * 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(::VirtualProtect(pages + 4096, 4096, PAGE_READONLY, &old));
    ASSERT_TRUE(::VirtualProtect(pages + 8192, 4096, PAGE_NOACCESS, &old));
    // Freeing this page at once leaves an address that was committed a moment ago but no longer
    // is.
    void* gone = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);  // after the pages
    ASSERT_NE(gone, nullptr);
    ::VirtualFree(gone, 0, MEM_RELEASE);
    int local = 0;
    struct Case {
        const void* address;
        size_t bytes;
        bool readable;
    };
    // Null, a low address, a zero length and a span whose end wraps past the top of the address
    // space are all expected to be refused.
    const Case cases[] = {
        {&local, sizeof local, true},
        {pages, 4096, true},
        {pages + 4000, 1000, true},        // across two readable regions of other protections
        {pages + 8000, 100, false},        // into the no-access page
        {pages + 8192, 1, false},
        {gone, 1, false},                  // given back
        {reinterpret_cast<const void*>(0x10), 8, false},
        {nullptr, 8, false},
        {pages, 0, false},
        {reinterpret_cast<const void*>(UINTPTR_MAX - 3), 8, false},  // wraps around
    };
    for (const Case& c : cases) {
        // Streaming the address and length names the failing case.
        EXPECT_EQ(IsReadableMemory(c.address, c.bytes), c.readable) << c.address << " + " << c.bytes;
    }
    ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace zev
