// The standard names of a status in zevstat's JSON: the printer state and its reason keyword,
// and the marker attributes of the inks and maintenance tanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json_writer.h"

namespace zevstat {

struct MarkerInk {
    std::wstring name;
    uint8_t code = 0;
    uint8_t remain = 0;
};

// "printerState" and "printerStateReasons" of a status number.
void StateJson(JsonWriter& w, int32_t statusNo);
// "markers": names, levels, colors and types, inks first, then the maintenance tanks.
void MarkersJson(JsonWriter& w, const std::vector<MarkerInk>& inks, const std::vector<uint8_t>& tanks);

}  // namespace zevstat
