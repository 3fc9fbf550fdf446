// Rules of the ink tank and maintenance tank views that need no window: the meter table and the
// commands each ink condition and warning sends, the level a status byte shows, the notices for
// non-genuine cartridges and separated chip remains, and what the maintenance tanks show. Ink
// positions are 0..8: meter 390 shows position 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "status/status_buff.h"

namespace zev {

constexpr size_t kInkSlots = 9;
constexpr size_t kMaintTanks = 3;

// Ink count and maintenance tank count of the profile, brought to the controls that exist.
int ClampInkCount(int inkColorNum) noexcept;          // 1..9
int ClampMaintenanceTankCount(int tankNum) noexcept;  // 0..3

// Ink meter operations sent by the ink tank view.
constexpr uint32_t kMeterOpOpaque = 26;
constexpr uint32_t kMeterOpInit = 28;      // colour command
constexpr uint32_t kMeterOpLevel = 29;     // level command
constexpr uint32_t kMeterOpWarning = 30;
constexpr uint32_t kMeterOpEmpty = 31;
constexpr uint32_t kMeterOpMarked = 32;
constexpr int32_t kMeterMaximum = 100;

// One row of the meter table: the meter control and the label with the ink's name.
struct InkMeterRow {
    int meterId;
    int nameLabelId;
};
inline constexpr InkMeterRow kInkMeterTable[kInkSlots] = {
    {390, 359}, {391, 360}, {392, 361}, {393, 362}, {394, 363},
    {395, 364}, {396, 365}, {397, 366}, {398, 367},
};

// Ink codes shown before the first status: black, cyan, magenta, yellow, then the light inks.
inline constexpr uint16_t kDefaultInkCodes[kInkSlots] = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0A, 0x0B, 0x0F};

// Level a remaining byte shows: 254 and 255 draw full, 253 empty, both without a level;
// anything else is the level, at most 100.
struct InkLevel {
    int32_t level;
    bool hasLevel;
    bool operator==(const InkLevel&) const = default;
};
InkLevel InkLevelFor(uint8_t remain) noexcept;

// A command the state or warning masks send to one meter. With data the two state words go into
// the meter record first and the record goes with the command; without, lParam is 0.
struct MeterCommand {
    size_t slot;  // 0..8
    uint32_t op;
    bool withData;
    int32_t state1;
    int32_t state2;
    bool operator==(const MeterCommand&) const = default;
};

// Commands of the masks in the order they are sent: the warning table (bit 4i+1 of every slot,
// then bit 4i) when the warning mask is not 0, then the ink state table (bits 4i+1, 4i+2, 4i,
// 4i+3) when the ink state mask is not 0; only slots below inkCount.
std::vector<MeterCommand> MaskCommands(uint64_t inkStateMask, uint64_t warningMask, int inkCount);

// Notice of the separated chip remains: a template (or plain string) and its value.
constexpr uint32_t kStringChipRemainAll = 30656;
constexpr uint32_t kStringChipRemainLow = 30657;   // template: the smallest remain
constexpr uint32_t kStringChipRemainEmpty = 34000; // + the first slot with 0
constexpr uint32_t kStringNonGenuine = 30695;
struct ChipRemainNotice {
    uint32_t stringId = 0;  // 0: empty notice
    int32_t value = 0;
    bool hasValue = false;
    bool operator==(const ChipRemainNotice&) const = default;
};
// Scans the slots in order: 0 gives "empty" (string 34000 + slot) and ends, -1 gives no notice and
// ends, 1..99 gives "low" and goes on, anything else leaves the state. "Low" takes the smallest
// of the 1..99 values.
ChipRemainNotice ChipRemainNoticeFor(const int8_t* remains, size_t count) noexcept;

// Whether the genuineness word marks any cartridge as not genuine (0xFFFFFFFF: no information).
bool HasNonGenuineCartridge(uint32_t data24) noexcept;

// Maintenance tank pictures.
constexpr uint16_t kMaintPictureNormal = 15111;
constexpr uint16_t kMaintPictureWarning = 15112;
constexpr uint16_t kMaintPictureError = 15113;

struct TankDisplay {
    bool valueShown = false;
    int32_t value = 0;     // percent, when shown
    bool warning = false;  // drawn in red
    bool failed = false;
    bool absent = false;
};

struct MaintenanceDisplay {
    bool matched = false;  // the record's tank count is the model's; otherwise everything is off
    uint16_t picture = kMaintPictureNormal;
    std::array<TankDisplay, kMaintTanks> tanks{};
};

// What the maintenance tanks show for a decoded record and the model's tank count. Only tanks
// below the count are read; warnings are read up to the record's warning count.
MaintenanceDisplay MaintenanceDisplayFor(const StatusBuff& buff, int tankCount) noexcept;

}  // namespace zev
