/*
 * Builds a view request record in one byte vector. The header, item table and data area are sized
 * first. Each item's UTF-16 text is then appended, and its table entry points at it by offset from
 * the start of the record.
 */
#include "support/view_request_record.h"

#include <cstring>

#include "foundation/job_descriptor.h"

namespace zev::test {

std::vector<uint8_t> ViewRequestRecord(const std::vector<std::pair<uint32_t, std::u16string>>& items,
                                       const std::vector<uint8_t>& dataArea) {
    const uint32_t tableSize = static_cast<uint32_t>(items.size() * kJobItemBytes);
    uint32_t textAt = static_cast<uint32_t>(kJobHeaderBytes + tableSize + dataArea.size());
    std::vector<uint8_t> block(textAt, 0);
    auto put = [&block](size_t at, uint32_t v) { std::memcpy(block.data() + at, &v, 4); };
    put(4, kJobHeaderBytes);
    put(8, tableSize);
    put(16, static_cast<uint32_t>(items.size()));
    put(20, static_cast<uint32_t>(dataArea.size()));
    if (!dataArea.empty()) std::memcpy(block.data() + kJobHeaderBytes + tableSize, dataArea.data(), dataArea.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // Each UTF-16 unit takes two bytes: items "ab" and "c" get lengths 4 and 2, and the second
        // text starts 4 bytes after the first.
        const uint32_t bytes = static_cast<uint32_t>(items[i].second.size() * 2);
        put(kJobHeaderBytes + i * kJobItemBytes, textAt);
        put(kJobHeaderBytes + i * kJobItemBytes + 4, bytes);
        put(kJobHeaderBytes + i * kJobItemBytes + 8, items[i].first);
        const size_t at = block.size();
        block.resize(at + bytes);
        if (bytes != 0) std::memcpy(block.data() + at, items[i].second.data(), bytes);
        textAt += bytes;
    }
    // The size is written last, once every text has been appended.
    put(0, static_cast<uint32_t>(block.size()));
    return block;
}

}  // namespace zev::test
