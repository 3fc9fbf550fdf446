// Records of the shared map: an array of 500 records of 527 UTF-16 units, one per printer (or
// port), each holding the 32-bit window handle of a status window, a preferences dialog and a
// tray agent. This file works on the raw memory of the block; mapping it is the caller's part.
// Every read stays inside the memory given, whatever other processes wrote into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zev::shared_map {

// Layout of one record. Handles are two units each, low unit first (little-endian 32 bits).
struct MapRecord {
    char16_t key[520];    // printer or port name with terminator; [0] = 0 free, 0x00FF end marker
    uint16_t unused;      // cleared when the record is claimed
    uint16_t status[2];   // kinds 1 and 2: status window
    uint16_t prefs[2];    // kind 0: preferences dialog
    uint16_t tray[2];     // kind 3: tray agent
};

inline constexpr size_t kRecordBytes = 1054;
inline constexpr size_t kRecordCount = 500;
inline constexpr size_t kMapBytes = kRecordBytes * kRecordCount;
inline constexpr size_t kKeyUnits = 520;
inline constexpr size_t kMaxKeyLength = kKeyUnits - 1;
inline constexpr char16_t kFreeRecord = 0;
inline constexpr char16_t kEndMarker = 0x00FF;

static_assert(sizeof(MapRecord) == kRecordBytes);
static_assert(kMapBytes == 527000);
static_assert(offsetof(MapRecord, unused) == 520 * 2);
static_assert(offsetof(MapRecord, status) == 521 * 2);
static_assert(offsetof(MapRecord, prefs) == 523 * 2);
static_assert(offsetof(MapRecord, tray) == 525 * 2);

// Window kinds.
inline constexpr int kKindPreferences = 0;
inline constexpr int kKindStatus = 1;
inline constexpr int kKindStatus2 = 2;  // shares the status window slot
inline constexpr int kKindTray = 3;

bool IsValidKind(int kind);

// Results of Check.
inline constexpr int kRegistered = 0;  // the value is stored (or the map is full: nothing stored)
inline constexpr int kLiveWindow = 1;  // a live window of the kind is registered
inline constexpr int kCheckError = 2;

// What the caller supplies: case-insensitive key comparison and the test for a live window of the
// kind being checked (given context).
struct MapPolicy {
    bool (*keyEquals)(std::u16string_view a, std::u16string_view b) = nullptr;
    bool (*isLiveWindow)(uint32_t handle, const void* context) = nullptr;
    const void* context = nullptr;
};

struct CheckOutcome {
    int result = kCheckError;
    uint32_t window = 0;  // the live window when result is kLiveWindow
};

// View on the records of a mapped block of `bytes` bytes (records that do not fit whole are
// outside the view; at most kRecordCount). base must be 2-byte aligned.
class MapRecords {
public:
    MapRecords(void* base, size_t bytes);

    size_t Count() const { return m_count; }

    // Marks a block that was just created: record 0 is the end marker.
    void MarkNew();

    // The key of record i up to its terminator, at most kKeyUnits units.
    std::u16string_view Key(size_t i) const;
    char16_t FirstUnit(size_t i) const;
    uint32_t Slot(size_t i, int kind) const;
    void SetSlot(size_t i, int kind, uint32_t value);

    // Finds the record of key, walking up to the end marker; registers value in the kind's slot
    // unless a live window is there. A claim reuses the first free record, or takes the end
    // marker's record and moves the marker one record on. A walk that passes the records of the
    // view gives kCheckError; a full map (no end marker) gives kRegistered without storing.
    CheckOutcome Check(std::u16string_view key, int kind, uint32_t value, const MapPolicy& policy);

    // Stores value in the kind's slot of key's record: 0 stored; -1 the walk passes the view;
    // -2 the end marker comes first; 1 not in the full map.
    int StoreWindow(std::u16string_view key, int kind, uint32_t value, const MapPolicy& policy);

    // Clears the kind's slot of key's record and frees the record when the other slots are
    // empty: 0 cleared; 1 not found; -1 the walk passes the view.
    int Clear(std::u16string_view key, int kind, const MapPolicy& policy);

private:
    MapRecord* Record(size_t i) const { return m_records + i; }
    uint16_t* SlotUnits(size_t i, int kind) const;
    CheckOutcome Claim(std::u16string_view key, int kind, uint32_t value);

    MapRecord* m_records;
    size_t m_count;
};

// A key that can be stored: non-empty, at most kMaxKeyLength units, and not starting with the
// end marker's unit (such a record would read as the end of the map).
bool IsStorableKey(std::u16string_view key);

}  // namespace zev::shared_map
