#include "foundation/job_descriptor.h"

#include <algorithm>

namespace zev {

namespace {

// The Windows LONG range: a value at either end stands for an overflow of the sender's parser.
constexpr int64_t kLongMax = 0x7FFFFFFF;
constexpr int64_t kLongMin = -kLongMax - 1;

uint32_t ReadWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// True when [offset, offset + size) lies inside a block of total bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t total) { return offset <= total && size <= total - offset; }

// Decimal UTF-16 text of at most chars characters (an odd last byte is not read), ended by a NUL
// or by its size, with an optional sign. False when it is empty, holds anything else, or reaches
// LONG_MAX or LONG_MIN (the value saturates there, as the sender's conversion does).
bool ParseItemNumber(const uint8_t* text, size_t chars, int64_t& value) {
    value = 0;
    size_t i = 0;
    bool negative = false;
    auto at = [text](size_t k) { return static_cast<char16_t>(text[2 * k] | (text[2 * k + 1] << 8)); };
    if (chars > 0 && (at(0) == u'-' || at(0) == u'+')) {
        negative = at(0) == u'-';
        i = 1;
    }
    size_t digits = 0;
    for (; i < chars; ++i) {
        const char16_t c = at(i);
        if (c == u'\0') break;
        if (c < u'0' || c > u'9') return false;
        value = std::min<int64_t>(value * 10 + (c - u'0'), kLongMax + 1);
        ++digits;
    }
    if (digits == 0) return false;
    if (negative) value = -value;
    return value > kLongMin && value < kLongMax;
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
    if (claimed < kJobHeaderBytes || claimed > kJobDescriptorMaxBytes || claimed > available) return info;
    const uint64_t total = claimed;

    const uint64_t itemOffset = ReadWord(data + 4);
    const uint64_t itemSize = ReadWord(data + 8);
    const uint64_t itemCount = ReadWord(data + 16);
    const uint64_t flagSize = ReadWord(data + 20);
    if (!Inside(itemOffset, itemSize, total)) return info;
    if (itemCount > itemSize / kJobItemBytes) return info;
    const uint64_t flagOffset = itemOffset + itemSize;
    if (!Inside(flagOffset, flagSize, total)) return info;
    info.valid = true;

    const uint8_t* flags = data + flagOffset;
    info.filePort = std::find(flags, flags + flagSize, kJobFlagFilePort) != flags + flagSize;
    info.noRequest = std::find(flags, flags + flagSize, kJobFlagNoRequest) != flags + flagSize;

    bool haveOption = false;
    for (uint64_t i = 0; i < itemCount; ++i) {
        const uint8_t* entry = data + itemOffset + i * kJobItemBytes;
        const uint32_t tag = ReadWord(entry + 8);
        const bool wanted = (tag == kJobItemJobId && info.jobId == 0) || (tag == kJobItemOption && !haveOption);
        if (!wanted) continue;
        const uint64_t dataOffset = ReadWord(entry);
        const uint64_t dataSize = ReadWord(entry + 4);
        if (dataOffset == 0 || !Inside(dataOffset, dataSize, total)) continue;
        int64_t value = 0;
        if (!ParseItemNumber(data + dataOffset, static_cast<size_t>(dataSize / 2), value)) continue;
        if (tag == kJobItemJobId) {
            if (value > 0) info.jobId = static_cast<uint32_t>(value);
        } else {
            info.option = static_cast<uint32_t>(value);
            haveOption = true;
        }
    }
    return info;
}

}  // namespace zev
