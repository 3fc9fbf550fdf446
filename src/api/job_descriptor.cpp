/*
 * Parses a driver's job descriptor block. The header gives the claimed total size, the item
 * directory's offset, size and count, and the size of the flag bytes that follow the directory.
 * Every range is checked against the claimed total before it is read. The flag area decides
 * filePort, and the first item carrying a valid job identifier yields jobId.
 */
#include "api/job_descriptor.h"

#include <algorithm>

namespace zev {

namespace {

// Reads little-endian whatever the host's byte order or alignment.
uint32_t ReadWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// True when [offset, offset + size) lies inside a block of total bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t total) { return offset <= total && size <= total - offset; }

// Decimal UTF-16 text of at most chars characters, ended by a NUL or by its size. 0 when it is
// empty, holds anything but digits, or does not fit in 32 bits.
uint32_t ParseJobIdText(const uint8_t* text, size_t chars) {
    uint64_t value = 0;
    size_t digits = 0;
    for (size_t i = 0; i < chars; ++i) {
        const char16_t c = static_cast<char16_t>(text[2 * i] | (text[2 * i + 1] << 8));
        if (c == u'\0') break;
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        // Checked after every digit; 4294967296 gives 0.
        if (value > UINT32_MAX) return 0;
        ++digits;
    }
    return digits == 0 ? 0 : static_cast<uint32_t>(value);
}

}  // namespace

uint32_t JobDescriptorTotalSize(const uint8_t* data, size_t available) {
    if (data == nullptr || available < 4) return 0;
    return ReadWord(data);
}

JobDescriptorInfo ParseJobDescriptor(const uint8_t* data, size_t available) {
    JobDescriptorInfo info;
    if (data == nullptr || available < kJobHeaderBytes) return info;
    const uint32_t claimed = ReadWord(data);
    // The claimed size must lie between the header size and 64 KiB and within the bytes given.
    // Example: claimed 100 with 80 available is rejected.
    if (claimed < kJobHeaderBytes || claimed > kJobDescriptorMaxBytes || claimed > available) return info;
    const uint64_t total = claimed;

    const uint64_t itemOffset = ReadWord(data + 4);
    const uint64_t itemSize = ReadWord(data + 8);
    const uint64_t itemCount = ReadWord(data + 16);
    const uint64_t flagSize = ReadWord(data + 20);
    if (!Inside(itemOffset, itemSize, total)) return info;
    // Example: itemSize 40 holds two 16-byte entries, so a count of 3 is rejected.
    if (itemCount > itemSize / kJobItemBytes) return info;
    const uint64_t flagOffset = itemOffset + itemSize;
    if (!Inside(flagOffset, flagSize, total)) return info;
    info.valid = true;

    const uint8_t* flags = data + flagOffset;
    // Any flag byte equal to kJobFlagFilePort sets filePort.
    info.filePort = std::find(flags, flags + flagSize, kJobFlagFilePort) != flags + flagSize;

    // Stops at the first item that yields a non-zero jobId; later items are not read.
    for (uint64_t i = 0; i < itemCount && info.jobId == 0; ++i) {
        const uint8_t* entry = data + itemOffset + i * kJobItemBytes;
        if (ReadWord(entry + 8) != kJobItemJobId) continue;
        const uint64_t dataOffset = ReadWord(entry);
        const uint64_t dataSize = ReadWord(entry + 4);
        if (!Inside(dataOffset, dataSize, total)) continue;
        // The text is read as two-byte characters, so an odd data size drops its last byte.
        info.jobId = ParseJobIdText(data + dataOffset, static_cast<size_t>(dataSize / 2));
    }
    return info;
}

}  // namespace zev
