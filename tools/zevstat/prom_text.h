// The metrics of one printer in the Prometheus text exposition format, for a metrics exporter's
// text-file collector: the printer's state with its standard keyword, the status number, every
// ink level with its colour, the maintenance tanks and the job. Names follow the exporter
// conventions: "zeva_" prefix, levels as "_ratio" in 0..1. Portable: no Windows types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zevstat {

struct PromInk {
    std::string name;    // UTF-8
    std::string colour;  // marker-colors value
    int32_t level = -2;  // marker-levels value: 0..100, or below 0 when unknown
    bool low = false;
};

struct PromSample {
    std::string printer;  // UTF-8
    bool up = false;      // the printer gave a status
    int32_t statusNo = 0;
    uint8_t printerState = 3;
    std::string reason;   // printer-state-reasons keyword
    std::vector<PromInk> inks;
    std::vector<int32_t> tanks;  // marker-levels values of the maintenance tanks
    uint32_t jobId = 0;
    int64_t timeMs = 0;   // when the status was read, ms since 1970 UTC
};

std::string PromText(const PromSample& s);

// A label value with the exposition format's escapes ("\\", "\"", "\n").
std::string PromLabelValue(const std::string& text);

// "zeva_<name>.prom" with every character outside letters, digits, "_", "-" and "." as "_".
std::string PromFileName(const std::string& printerUtf8);

}  // namespace zevstat
