// Records of the shared map on plain memory: portable, runs natively and under Wine. The
// cross-process behaviour on a real mapping is in shared_map_test.cpp.
#include "foundation/shared_map_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zev::shared_map {
namespace {

// Keys compare ignoring case; ASCII is enough for these tests.
bool AsciiEqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::set<uint32_t>& LiveWindows() {
    static std::set<uint32_t> live;
    return live;
}

bool IsLive(uint32_t handle, const void*) {
    return LiveWindows().count(handle) != 0;
}

constexpr MapPolicy kPolicy{&AsciiEqualsIgnoringCase, &IsLive};

class SharedMapRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LiveWindows().clear();
        m_memory.assign(kMapBytes / 2, 0);
        map().MarkNew();
    }

    MapRecords map() { return MapRecords(m_memory.data(), kMapBytes); }
    char16_t* Units(size_t record) { return reinterpret_cast<char16_t*>(m_memory.data()) + record * 527; }

    // Writes a record directly, as another process would.
    void Put(size_t record, std::u16string_view key, uint32_t status = 0, uint32_t prefs = 0, uint32_t tray = 0) {
        MapRecords m = map();
        std::memcpy(Units(record), key.data(), key.size() * 2);
        Units(record)[key.size()] = 0;
        m.SetSlot(record, kKindStatus, status);
        m.SetSlot(record, kKindPreferences, prefs);
        m.SetSlot(record, kKindTray, tray);
    }

    std::vector<uint16_t> m_memory;
};

TEST_F(SharedMapRecordsTest, FirstClaimTakesRecordZeroAndMovesTheEndMarker) {
    MapRecords m = map();
    const CheckOutcome out = m.Check(u"ZV Printer", kKindStatus, 0x1234, kPolicy);
    EXPECT_EQ(out.result, kRegistered);
    EXPECT_EQ(m.Key(0), u"ZV Printer");
    EXPECT_EQ(m.Slot(0, kKindStatus), 0x1234u);
    EXPECT_EQ(m.Slot(0, kKindPreferences), 0u);
    EXPECT_EQ(m.FirstUnit(1), kEndMarker);
    // The handle is stored as two units, low unit first, at units 521-522.
    EXPECT_EQ(Units(0)[521], 0x1234);
    EXPECT_EQ(Units(0)[522], 0x0000);
}

TEST_F(SharedMapRecordsTest, LiveWindowIsReportedDeadOneIsTakenOver) {
    MapRecords m = map();
    Put(0, u"ZV Printer", 0x100);
    Units(1)[0] = kEndMarker;

    LiveWindows().insert(0x100);
    CheckOutcome out = m.Check(u"zv printer", kKindStatus, 0x200, kPolicy);
    EXPECT_EQ(out.result, kLiveWindow);
    EXPECT_EQ(out.window, 0x100u);
    EXPECT_EQ(m.Slot(0, kKindStatus), 0x100u);

    LiveWindows().clear();
    out = m.Check(u"ZV PRINTER", kKindStatus2, 0x200, kPolicy);  // kind 2 shares the slot
    EXPECT_EQ(out.result, kRegistered);
    EXPECT_EQ(m.Slot(0, kKindStatus), 0x200u);
    EXPECT_EQ(m.FirstUnit(1), kEndMarker);  // no new record
}

TEST_F(SharedMapRecordsTest, TwoKindsShareARecordUntilBothAreCleared) {
    MapRecords m = map();
    ASSERT_EQ(m.Check(u"P", kKindTray, 0xFFFFFFFFu, kPolicy).result, kRegistered);
    ASSERT_EQ(m.Check(u"P", kKindPreferences, 0x300, kPolicy).result, kRegistered);
    EXPECT_EQ(m.FirstUnit(1), kEndMarker);

    EXPECT_EQ(m.Clear(u"p", kKindPreferences, kPolicy), 0);
    EXPECT_EQ(m.Key(0), u"P");  // the tray agent's slot keeps it claimed
    EXPECT_EQ(m.Slot(0, kKindPreferences), 0u);
    EXPECT_EQ(m.Clear(u"P", kKindTray, kPolicy), 0);
    EXPECT_EQ(m.FirstUnit(0), kFreeRecord);
    EXPECT_EQ(m.Clear(u"P", kKindTray, kPolicy), 1);

    // The freed record is reused before the end marker.
    ASSERT_EQ(m.Check(u"USB001", kKindTray, 0x400, kPolicy).result, kRegistered);
    EXPECT_EQ(m.Key(0), u"USB001");
    EXPECT_EQ(m.Slot(0, kKindTray), 0x400u);
    EXPECT_EQ(m.Slot(0, kKindPreferences), 0u);  // slots of the old record are cleared
    EXPECT_EQ(m.FirstUnit(1), kEndMarker);
}

TEST_F(SharedMapRecordsTest, PrinterKeyAndPortKeyAreDifferentRecords) {
    MapRecords m = map();
    ASSERT_EQ(m.Check(u"P", kKindTray, 0x10, kPolicy).result, kRegistered);
    ASSERT_EQ(m.Check(u"USB001", kKindTray, 0x20, kPolicy).result, kRegistered);
    EXPECT_EQ(m.Key(0), u"P");
    EXPECT_EQ(m.Key(1), u"USB001");
    EXPECT_EQ(m.Slot(1, kKindTray), 0x20u);
    EXPECT_EQ(m.FirstUnit(2), kEndMarker);
}

TEST_F(SharedMapRecordsTest, RecordsAfterTheEndMarkerAreNotSeen) {
    MapRecords m = map();
    Put(0, u"A", 0x1);
    Units(1)[0] = kEndMarker;
    Put(2, u"B", 0x2);  // stale data past the end
    LiveWindows().insert(0x2);
    EXPECT_EQ(m.StoreWindow(u"B", kKindStatus, 0x9, kPolicy), -2);
    const CheckOutcome out = m.Check(u"B", kKindStatus, 0x3, kPolicy);
    EXPECT_EQ(out.result, kRegistered);
    EXPECT_EQ(m.Key(1), u"B");
    EXPECT_EQ(m.Slot(1, kKindStatus), 0x3u);
    EXPECT_EQ(m.FirstUnit(2), kEndMarker);
    EXPECT_EQ(m.Clear(u"C", kKindStatus, kPolicy), 1);
}

TEST_F(SharedMapRecordsTest, StoreWindowReplacesThePlaceholder) {
    MapRecords m = map();
    ASSERT_EQ(m.Check(u"P", kKindTray, 0xFFFFFFFFu, kPolicy).result, kRegistered);
    EXPECT_EQ(m.StoreWindow(u"p", kKindTray, 0x4242, kPolicy), 0);
    EXPECT_EQ(m.Slot(0, kKindTray), 0x4242u);
    EXPECT_EQ(m.StoreWindow(u"Q", kKindTray, 0x1, kPolicy), -2);
}

TEST_F(SharedMapRecordsTest, FullMapRunsUnguardedAndEndMarkerStopsAtTheLastRecord) {
    MapRecords m = map();
    for (size_t i = 0; i < kRecordCount - 1; ++i) {
        // A distinct key per record: "K", a letter and two digits.
        const char16_t key[] = {u'K', static_cast<char16_t>(u'A' + i % 26), static_cast<char16_t>(u'0' + i / 26 % 10),
                                static_cast<char16_t>(u'0' + i / 260), u'\0'};
        ASSERT_EQ(m.Check(key, kKindStatus, static_cast<uint32_t>(i + 1), kPolicy).result, kRegistered) << i;
    }
    EXPECT_EQ(m.FirstUnit(kRecordCount - 1), kEndMarker);
    // The last record is claimed; no marker is written past the block.
    ASSERT_EQ(m.Check(u"LAST", kKindStatus, 0x77, kPolicy).result, kRegistered);
    EXPECT_EQ(m.Key(kRecordCount - 1), u"LAST");

    // Now every record is in use: nothing is stored, and the caller is not stopped.
    const CheckOutcome out = m.Check(u"ONE MORE", kKindStatus, 0x88, kPolicy);
    EXPECT_EQ(out.result, kRegistered);
    for (size_t i = 0; i < kRecordCount; ++i) ASSERT_NE(m.Key(i), u"ONE MORE");
    EXPECT_EQ(m.StoreWindow(u"ONE MORE", kKindStatus, 0x1, kPolicy), 1);
    EXPECT_EQ(m.Clear(u"ONE MORE", kKindStatus, kPolicy), 1);
    // Existing records are still found in the full map.
    EXPECT_EQ(m.StoreWindow(u"last", kKindStatus, 0x99, kPolicy), 0);
}

TEST_F(SharedMapRecordsTest, KeyWithoutTerminatorIsBoundedToItsUnits) {
    MapRecords m = map();
    for (size_t u = 0; u < kKeyUnits; ++u) Units(0)[u] = u'A';
    // The units after the key are handles: make them non-zero so that an unbounded read would
    // run on into them.
    Units(0)[520] = u'A';
    m.SetSlot(0, kKindStatus, 0x00410041);
    Units(1)[0] = kEndMarker;
    EXPECT_EQ(m.Key(0).size(), kKeyUnits);
    const std::u16string longKey(kMaxKeyLength, u'A');
    const CheckOutcome out = m.Check(longKey, kKindStatus, 0x5, kPolicy);
    EXPECT_EQ(out.result, kRegistered);
    EXPECT_EQ(m.Key(1), longKey);  // a new record: the unterminated key does not match
}

TEST_F(SharedMapRecordsTest, UnusableInputsAreRefused) {
    MapRecords m = map();
    EXPECT_EQ(m.Check(u"", kKindStatus, 0x1, kPolicy).result, kCheckError);
    EXPECT_EQ(m.Check(std::u16string(kKeyUnits, u'x'), kKindStatus, 0x1, kPolicy).result, kCheckError);
    EXPECT_EQ(m.Check(u"P", 4, 0x1, kPolicy).result, kCheckError);
    EXPECT_EQ(m.Check(u"P", -1, 0x1, kPolicy).result, kCheckError);
    EXPECT_EQ(m.FirstUnit(0), kEndMarker);  // nothing was claimed

    // A name starting with U+00FF would read as the end marker: it is never stored, and the
    // caller runs unguarded instead of hiding every later record.
    ASSERT_EQ(m.Check(u"A", kKindStatus, 0x1, kPolicy).result, kRegistered);
    EXPECT_EQ(m.Check(u"\u00FFprinter", kKindStatus, 0x2, kPolicy).result, kRegistered);
    EXPECT_EQ(m.Key(0), u"A");
    EXPECT_EQ(m.FirstUnit(1), kEndMarker);
    EXPECT_EQ(m.FirstUnit(2), kFreeRecord);
}

TEST_F(SharedMapRecordsTest, SmallerBlockIsWalkedOnlyAsFarAsItReaches) {
    // Two whole records and a part of a third.
    MapRecords small(m_memory.data(), kRecordBytes * 2 + 100);
    EXPECT_EQ(small.Count(), 2u);
    Put(0, u"A", 0x1);
    Put(1, u"B", 0x2);  // no end marker inside the block
    EXPECT_EQ(small.Check(u"C", kKindStatus, 0x3, kPolicy).result, kCheckError);
    EXPECT_EQ(small.StoreWindow(u"C", kKindStatus, 0x3, kPolicy), -1);
    EXPECT_EQ(small.Clear(u"C", kKindStatus, kPolicy), -1);
    EXPECT_EQ(small.Check(u"b", kKindStatus, 0x3, kPolicy).result, kRegistered);
    EXPECT_EQ(small.Slot(1, kKindStatus), 0x3u);

    MapRecords none(nullptr, kMapBytes);
    EXPECT_EQ(none.Count(), 0u);
    EXPECT_EQ(none.Check(u"A", kKindStatus, 0x1, kPolicy).result, kCheckError);
}

}  // namespace
}  // namespace zev::shared_map
