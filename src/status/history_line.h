// One line of a printer's status history: when the status changed, the status number with its
// standard keyword, the inks, the maintenance tanks and the job. Lines are plain text with a
// checksum, so that a reader can skip a line that was cut short by a killed writer or damaged
// on disk and still read every other line:
//
//   v1 <UTC ms> <status number> <keyword> <inks> <tanks> <job id> <CRC-32 of the text before it>
//
// inks: "-" or code:remain pairs ("01:80,03:26", code in hex); tanks: "-" or "40,41".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zev {

constexpr size_t kHistoryMaxInks = 10;
constexpr size_t kHistoryMaxTanks = 13;
constexpr size_t kHistoryMaxLine = 512;  // longer lines are not history lines

struct HistoryInk {
    uint8_t byCode = 0;
    uint8_t byRemain = 0;
    bool operator==(const HistoryInk&) const = default;
};

struct HistoryRecord {
    int64_t llTimeMs = 0;  // milliseconds since 1970-01-01 UTC
    int32_t nStatusNo = 0;
    std::string reason;    // printer-state-reasons keyword
    std::vector<HistoryInk> inks;
    std::vector<uint8_t> tanks;
    uint32_t dwJobId = 0;
    bool operator==(const HistoryRecord&) const = default;
};

// The line of a record, with its line end. Inks and tanks beyond the limits are left out; a
// keyword that is not lower-case letters, digits and "-" is written as "other".
std::string FormatHistoryLine(const HistoryRecord& record);
// Reads one line (without its line end; a trailing CR is allowed). False for anything that is
// not a whole, intact history line.
bool ParseHistoryLine(std::string_view line, HistoryRecord& out);

// The checksum of a line's text before its last field (CRC-32).
uint32_t HistoryLineChecksum(std::string_view body);

// ISO 8601 UTC form of a time ("2026-12-17T08:00:00.250Z").
std::string IsoUtcTime(int64_t timeMs);
// Reads "2026-12-17T08:00:00Z" (seconds and Z optional, fraction allowed) as UTC. False for
// anything else or a date before 1970.
bool ParseIsoUtcTime(std::string_view text, int64_t& outMs);

}  // namespace zev
