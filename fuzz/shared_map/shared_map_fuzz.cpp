// Runs the shared map operations on arbitrary record memory. The memory sits in an exactly sized
// heap buffer, so any read or write past the records given is caught.
#include "foundation/shared_map_records.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace zev::shared_map;

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

bool OddHandlesAreLive(uint32_t handle, const void*) {
    return (handle & 1u) != 0;
}

}  // namespace

// Input: operation, kind, key length, value (4 bytes), key units, then the map memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    const int operation = data[0] % 3;
    const int kind = static_cast<int>(data[1] % 6) - 1;
    const size_t keyUnits = data[2];
    uint32_t value;
    std::memcpy(&value, data + 3, 4);
    data += 7;
    size -= 7;
    if (size < keyUnits * 2) return 0;
    std::u16string key(keyUnits, u'\0');
    std::memcpy(key.data(), data, keyUnits * 2);
    data += keyUnits * 2;
    size -= keyUnits * 2;

    const size_t units = size / 2;
    std::unique_ptr<char16_t[]> memory(new char16_t[units == 0 ? 1 : units]);
    std::memcpy(memory.get(), data, units * 2);
    MapRecords map(memory.get(), units * 2);

    const MapPolicy policy{&EqualsIgnoringAsciiCase, &OddHandlesAreLive, nullptr};
    switch (operation) {
        case 0: {
            const CheckOutcome out = map.Check(key, kind, value, policy);
            if (out.result == kLiveWindow && !OddHandlesAreLive(out.window, nullptr)) __builtin_trap();
            break;
        }
        case 1: map.StoreWindow(key, kind, value, policy); break;
        default: map.Clear(key, kind, policy); break;
    }
    for (size_t i = 0; i < map.Count(); ++i) {
        if (map.Key(i).size() > kKeyUnits) __builtin_trap();
    }
    return 0;
}
