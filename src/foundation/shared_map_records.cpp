/*
 * Walks the records of a mapped block from record 0 up to the end marker, comparing keys through
 * the caller's policy. Check finds or claims a record and either registers a handle or reports a
 * live one. StoreWindow fills a slot of an existing record, and Clear empties a slot and frees the
 * record. Each handle is split into two 16-bit units, low first. No walk goes past the records of
 * the view.
 */
#include "foundation/shared_map_records.h"

#include <algorithm>

namespace zev::shared_map {

bool IsValidKind(int kind) {
    return kind >= kKindPreferences && kind <= kKindTray;
}

bool IsStorableKey(std::u16string_view key) {
    return !key.empty() && key.size() <= kMaxKeyLength && key[0] != kEndMarker;
}

// Counts only whole records. For example, a view of 528384 bytes (129 pages of 4096) holds 501
// records and is capped to 500. A null base gives 0, so every walk stops at its first step.
MapRecords::MapRecords(void* base, size_t bytes)
    : m_records(static_cast<MapRecord*>(base)),
      m_count(base == nullptr ? 0 : std::min(bytes / kRecordBytes, kRecordCount)) {}

void MapRecords::MarkNew() {
    if (m_count > 0) Record(0)->key[0] = kEndMarker;
}

char16_t MapRecords::FirstUnit(size_t i) const {
    return Record(i)->key[0];
}

std::u16string_view MapRecords::Key(size_t i) const {
    const char16_t* key = Record(i)->key;
    size_t n = 0;
    while (n < kKeyUnits && key[n] != 0) ++n;
    return {key, n};
}

// Kinds 1 and 2 share one slot. Any other kind gives null, so Slot reads 0 and SetSlot writes
// nothing.
uint16_t* MapRecords::SlotUnits(size_t i, int kind) const {
    MapRecord* r = Record(i);
    switch (kind) {
        case kKindPreferences: return r->prefs;
        case kKindStatus:
        case kKindStatus2: return r->status;
        case kKindTray: return r->tray;
        default: return nullptr;
    }
}

uint32_t MapRecords::Slot(size_t i, int kind) const {
    const uint16_t* units = SlotUnits(i, kind);
    if (units == nullptr) return 0;
    // For example, units {0x5678, 0x1234} give 0x12345678.
    return static_cast<uint32_t>(units[0]) | (static_cast<uint32_t>(units[1]) << 16);
}

void MapRecords::SetSlot(size_t i, int kind, uint32_t value) {
    uint16_t* units = SlotUnits(i, kind);
    if (units == nullptr) return;
    units[0] = static_cast<uint16_t>(value & 0xFFFFu);
    units[1] = static_cast<uint16_t>(value >> 16);
}

// Called when Check meets the end marker. Because the scan starts again at record 0, a free record
// before the marker is reused ahead of the marker's own record.
CheckOutcome MapRecords::Claim(std::u16string_view key, int kind, uint32_t value) {
    for (size_t j = 0; j < m_count; ++j) {
        const char16_t first = FirstUnit(j);
        if (first != kFreeRecord && first != kEndMarker) continue;
        MapRecord* r = Record(j);
        // The first unit goes in last, and the next end marker before it, so that a reader in
        // another process never meets a half-written record or a map without its end.
        std::fill(r->key + key.size(), r->key + kKeyUnits, u'\0');
        std::copy(key.begin() + 1, key.end(), r->key + 1);
        r->unused = 0;
        r->status[0] = r->status[1] = 0;
        r->prefs[0] = r->prefs[1] = 0;
        r->tray[0] = r->tray[1] = 0;
        SetSlot(j, kind, value);
        if (first == kEndMarker && j + 1 < m_count) Record(j + 1)->key[0] = kEndMarker;
        r->key[0] = key[0];
        return {kRegistered, 0};
    }
    return {kCheckError, 0};
}

CheckOutcome MapRecords::Check(std::u16string_view key, int kind, uint32_t value, const MapPolicy& policy) {
    if (!IsValidKind(kind) || key.empty() || policy.keyEquals == nullptr || policy.isLiveWindow == nullptr)
        return {kCheckError, 0};
    if (key.size() > kMaxKeyLength) return {kCheckError, 0};
    // A key that would read as the end marker cannot be kept in the map: run unguarded.
    if (!IsStorableKey(key)) return {kRegistered, 0};

    // Records whose first unit is 0 are skipped rather than ending the walk, so keys stored after
    // a freed record are still found.
    for (size_t i = 0; i < kRecordCount; ++i) {
        if (i >= m_count) return {kCheckError, 0};
        const char16_t first = FirstUnit(i);
        if (first == kEndMarker) return Claim(key, kind, value);
        if (first == kFreeRecord) continue;
        if (!policy.keyEquals(Key(i), key)) continue;
        const uint32_t held = Slot(i, kind);
        // A held value of 0 is an empty slot. A handle that fails the live-window test is
        // overwritten by the new value.
        if (held != 0 && policy.isLiveWindow(held, policy.context)) return {kLiveWindow, held};
        SetSlot(i, kind, value);
        return {kRegistered, 0};
    }
    // Reached only when the view holds all 500 records and none of them is the end marker.
    return {kRegistered, 0};  // full map: nothing stored
}

int MapRecords::StoreWindow(std::u16string_view key, int kind, uint32_t value, const MapPolicy& policy) {
    // StoreWindow never claims a record. A key that cannot be stored is reported like a missing
    // one.
    if (!IsValidKind(kind) || policy.keyEquals == nullptr || !IsStorableKey(key)) return 1;
    for (size_t i = 0; i < kRecordCount; ++i) {
        if (i >= m_count) return -1;
        const char16_t first = FirstUnit(i);
        if (first == kEndMarker) return -2;
        if (first == kFreeRecord || !policy.keyEquals(Key(i), key)) continue;
        SetSlot(i, kind, value);
        return 0;
    }
    return 1;
}

int MapRecords::Clear(std::u16string_view key, int kind, const MapPolicy& policy) {
    if (!IsValidKind(kind) || policy.keyEquals == nullptr || !IsStorableKey(key)) return 1;
    const int slotKinds[] = {kKindPreferences, kKindStatus, kKindTray};
    const int own = kind == kKindStatus2 ? kKindStatus : kind;
    for (size_t i = 0; i < kRecordCount; ++i) {
        if (i >= m_count) return -1;
        const char16_t first = FirstUnit(i);
        if (first == kEndMarker) return 1;
        if (first == kFreeRecord || !policy.keyEquals(Key(i), key)) continue;
        bool othersEmpty = true;
        for (int k : slotKinds) {
            if (k != own && Slot(i, k) != 0) othersEmpty = false;
        }
        // Freeing writes only the first unit and leaves the other slots as they are; Claim zeroes
        // every slot when it reuses the record.
        if (othersEmpty) Record(i)->key[0] = kFreeRecord;
        SetSlot(i, own, 0);
        return 0;
    }
    return 1;
}

}  // namespace zev::shared_map
