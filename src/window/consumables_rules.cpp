/*
 * Turns decoded status values into what the ink and maintenance tank views show, with no window
 * access. Counts are clamped to the controls that exist, and remaining bytes become meter levels.
 * The ink state and warning bit masks become meter commands through two fixed row tables. A
 * maintenance record becomes one picture plus display flags for each tank. Each function depends
 * only on its arguments and the constant tables here.
 */
#include "window/consumables_rules.h"

#include <algorithm>

namespace zev {

// A count below 1 still gives one meter: 0 gives 1, and 12 gives 9.
int ClampInkCount(int inkColorNum) noexcept { return std::clamp(inkColorNum, 1, static_cast<int>(kInkSlots)); }

int ClampMaintenanceTankCount(int tankNum) noexcept {
    // A tank count may be 0 for a model without maintenance tanks; 5 gives 3.
    return std::clamp(tankNum, 0, static_cast<int>(kMaintTanks));
}

InkLevel InkLevelFor(uint8_t remain) noexcept {
    if (remain == 255 || remain == 254) return {100, false};
    if (remain == 253) return {0, false};
    // Values 0..252 are a level: 80 gives {80, true}, and 150 gives {100, true}.
    return {std::min<int32_t>(remain, kMeterMaximum), true};
}

namespace {

// One row of the state and warning tables: which bit of slot i, what it sends.
struct MaskRow {
    unsigned bit;  // bit 4i + bit
    uint32_t op;
    bool withData;
    int32_t state1;
    int32_t state2;
};

// The warning table: bit 4i+1 of every slot, then bit 4i.
constexpr MaskRow kWarningRows[] = {
    {1, kMeterOpWarning, true, 1, 0},
    {0, kMeterOpWarning, true, 1, 0},
};

// The ink state table: bit 4i+1 of every slot, then 4i+2, 4i and 4i+3.
constexpr MaskRow kInkStateRows[] = {
    {1, kMeterOpMarked, true, 1, 1},
    {2, kMeterOpMarked, true, 1, 1},
    {0, kMeterOpEmpty, false, 0, 0},
    {3, kMeterOpMarked, true, 0, 1},
};

// Rows form the outer loop, so every slot of one row is sent before the next row. With rows {1, 0}
// and two slots, mask bits 1, 5, 0 and 4 are tested in that order. Each slot owns four bits, so
// nine slots use bits 0..35.
template <size_t N>
void AppendMaskCommands(const MaskRow (&rows)[N], uint64_t mask, size_t slots, std::vector<MeterCommand>& out) {
    for (const MaskRow& row : rows) {
        for (size_t slot = 0; slot < slots; ++slot) {
            if (mask & (uint64_t{1} << (4 * slot + row.bit)))
                out.push_back({slot, row.op, row.withData, row.state1, row.state2});
        }
    }
}

}  // namespace

// Bits of slots at or above the clamped ink count are ignored. For example, warningMask 0x22 with
// 2 inks gives two kMeterOpWarning commands, for slot 0 and then slot 1.
std::vector<MeterCommand> MaskCommands(uint64_t inkStateMask, uint64_t warningMask, int inkCount) {
    std::vector<MeterCommand> out;
    const size_t slots = static_cast<size_t>(ClampInkCount(inkCount));
    if (warningMask != 0) AppendMaskCommands(kWarningRows, warningMask, slots, out);
    if (inkStateMask != 0) AppendMaskCommands(kInkStateRows, inkStateMask, slots, out);
    return out;
}

ChipRemainNotice ChipRemainNoticeFor(const int8_t* remains, size_t count) noexcept {
    // Example: remains {40, 100, 15} give the low notice with 15. Remains {40, 0, 15} stop at slot
    // 1 and give string 34001. A null pointer or a zero count scans nothing and gives the "all"
    // notice.
    int state = 1;
    int32_t smallest = 100;
    size_t emptySlot = 0;
    for (size_t i = 0; remains && i < count; ++i) {
        const int8_t v = remains[i];
        if (v == 0) {
            state = 3;
            emptySlot = i;
            break;
        }
        if (v == -1) {
            state = 0;
            break;
        }
        if (v >= 1 && v <= 99) {
            state = 2;
            smallest = std::min<int32_t>(smallest, v);
        }
    }
    switch (state) {
        case 1: return {kStringChipRemainAll, 0, false};
        case 2: return {kStringChipRemainLow, smallest, true};
        case 3: return {kStringChipRemainEmpty + static_cast<uint32_t>(emptySlot), 0, false};
        // State 0, reached only through a -1 remain, returns the default notice with string 0.
        default: return {};
    }
}

bool HasNonGenuineCartridge(uint32_t data24) noexcept {
    return data24 != 0xFFFFFFFFu && (data24 & 0x01FF01FFu) != 0;
}

namespace {

// Printer errors that stop the maintenance tanks: the error picture, and a tank to hide (-1 none).
struct MaintErrorRow {
    uint8_t error;
    int hiddenTank;
};
constexpr MaintErrorRow kMaintErrors[] = {
    {0x10, -1}, {0x2E, -1}, {0x39, -1}, {0x22, 0}, {0x2D, 2}, {0x3A, 1},
};

// Warnings of the tanks: the warning code of tank 1, 2, 3.
constexpr uint8_t kMaintWarnings[kMaintTanks] = {0x20, 0x24, 0x22};

}  // namespace

MaintenanceDisplay MaintenanceDisplayFor(const StatusBuff& buff, int tankCount) noexcept {
    MaintenanceDisplay d;
    const int count = ClampMaintenanceTankCount(tankCount);
    // A record whose tank count differs from the model's returns with every tank off, the normal
    // picture and matched false.
    if (buff.byMaintCount != count) return d;
    d.matched = true;
    for (int t = 0; t < count; ++t) {
        TankDisplay& tank = d.tanks[t];
        const uint8_t b = buff.byMaint[t];
        // A byte 0..100 is a percentage. 'i' marks a tank absent, and 'n', 'r' or 'w' mark it
        // failed. Any other byte leaves nothing shown for that tank.
        if (b <= 100) {
            tank.valueShown = true;
            tank.value = b;
        } else if (b == 'i') {
            tank.absent = true;
        } else if (b == 'n' || b == 'r' || b == 'w') {
            tank.failed = true;
            d.picture = kMaintPictureError;
        }
    }
    // Status 0 reads only the error table and returns before any warning is read. A row can also
    // hide one tank's value; for example, error 0x2D hides tank index 2.
    if (buff.byStatus == 0) {
        for (const MaintErrorRow& row : kMaintErrors) {
            if (buff.byError != row.error) continue;
            d.picture = kMaintPictureError;
            if (row.hiddenTank >= 0) d.tanks[row.hiddenTank].valueShown = false;
        }
        return d;
    }
    // The warning count is capped at kMaxWarnings, so a larger count in the record cannot read
    // past the array.
    const size_t warnings = std::min<size_t>(buff.byWarningCount, kMaxWarnings);
    for (size_t w = 0; w < warnings; ++w) {
        for (int t = 0; t < count; ++t) {
            TankDisplay& tank = d.tanks[t];
            // A failed or absent tank takes no warning. An error picture already set by a failed
            // tank is never lowered to the warning picture.
            if (buff.byWarning[w] != kMaintWarnings[t] || tank.failed || tank.absent) continue;
            tank.warning = true;
            if (d.picture != kMaintPictureError) d.picture = kMaintPictureWarning;
        }
    }
    return d;
}

}  // namespace zev
