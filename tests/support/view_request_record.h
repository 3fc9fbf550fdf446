// View request records as a driver or another instance builds them for the status window: the
// header, the item table, the data area, then the items' UTF-16 texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zev::test {

// Items are (tag, text); the record's first word is its size.
std::vector<uint8_t> ViewRequestRecord(const std::vector<std::pair<uint32_t, std::u16string>>& items,
                                       const std::vector<uint8_t>& dataArea = {});

}  // namespace zev::test
