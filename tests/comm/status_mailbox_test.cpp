/*
 * Exercises the registry mailbox that passes a communication status per printer or per network
 * port. A ComStatus DWORD under a registration key is read as a poll result and becomes 2 once
 * taken. Reply bytes and a channel are written and read back, and a named file mapping is checked
 * for existence. The fixture gives two registrations under HKEY_CURRENT_USER: m_local, found by
 * the printer name, and m_network, found by the port name.
 */
#include "comm/status_mailbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comm/status_poll_rule.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/two_registrations_test.h"

namespace zev {
namespace {

constexpr wchar_t kPrinter[] = L"ZevCommTest Mailbox Printer";
constexpr wchar_t kPort[] = L"ZevCommTestMailboxPort_10.1.2.3";

class StatusMailbox : public test::TwoRegistrationsTest {
protected:
    StatusMailbox() : TwoRegistrationsTest(kPrinter, kPort) {}

    // Writes a raw value of any type, so tests can store values the mailbox must reject. A missing
    // key fails the test.
    static void SetValue(const wchar_t* target, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        CRegKey key(HKEY_CURRENT_USER, target, false, KEY_SET_VALUE);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_EQ(::RegSetValueExW(key.Handle(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    static void SetComStatus(const wchar_t* target, DWORD value) {
        SetValue(target, kMailboxComStatus, REG_DWORD, &value, sizeof value);
    }
};

TEST_F(StatusMailbox, ComStatusIsReadByPrinterNameOrByPortName) {
    // Missing value: nothing new.
    EXPECT_EQ(GetComStatusResult(kPrinter, kPort), 0);
    // Each stored value reads back as ComStatusToPollResult maps it.
    for (DWORD value : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) {
        SetComStatus(m_local, value);
        EXPECT_EQ(GetComStatusResult(kPrinter, L""), ComStatusToPollResult(value)) << value;
    }
    // The port is used only when the printer name is empty, and then among the network targets.
    SetComStatus(m_local, 3);
    SetComStatus(m_network, 5);
    // When a printer name is given, the port is ignored, so 3 from the printer's key wins over 5
    // from the port's.
    EXPECT_EQ(GetComStatusResult(kPrinter, kPort), -2);
    // An empty or null printer name falls to the port's key, which holds 5.
    EXPECT_EQ(GetComStatusResult(L"", kPort), -4);
    EXPECT_EQ(GetComStatusResult(nullptr, kPort), -4);
    // A printer name passed as the port is not found among the network targets.
    EXPECT_EQ(GetComStatusResult(L"", kPrinter), kComStatusNoTargetResult);
    // No registration: a new status is assumed.
    EXPECT_EQ(GetComStatusResult(L"ZevCommTest Unknown Printer", kPort), kComStatusNoTargetResult);
    EXPECT_EQ(GetComStatusResult(L"", L""), kComStatusNoTargetResult);
    // A value of another type reads as missing.
    SetValue(m_local, kMailboxComStatus, REG_SZ, L"3", 4);
    // A REG_SZ value gives 0, just like a missing one.
    EXPECT_EQ(GetComStatusResult(kPrinter, L""), 0);
}

TEST_F(StatusMailbox, TakingAStatusWritesTwo) {
    SetComStatus(m_local, 1);
    EXPECT_EQ(GetComStatusResult(kPrinter, L""), 1);
    // Taking the status stores 2, which reads as 0: nothing new until another status is written.
    EXPECT_TRUE(MarkStatusTaken(kPrinter, L""));
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER, m_local).ReadDword(kMailboxComStatus, 99), 2u);
    EXPECT_EQ(GetComStatusResult(kPrinter, L""), 0);
    EXPECT_TRUE(MarkStatusTaken(L"", kPort));
    EXPECT_EQ(CRegKey(HKEY_CURRENT_USER, m_network).ReadDword(kMailboxComStatus, 99), 2u);
    // With no registration, taking fails.
    EXPECT_FALSE(MarkStatusTaken(L"ZevCommTest Unknown Printer", L""));
}

TEST_F(StatusMailbox, StatusAndChannelRoundTrip) {
    // The embedded zero bytes must survive the round trip.
    const std::vector<uint8_t> reply = {'@', 'B', 'D', 'C', 0x00, 0x0d, 0xff, 0x00};
    ASSERT_TRUE(WriteMailboxStatus(m_network, reply.data(), static_cast<DWORD>(reply.size()), 0x10000005));
    std::vector<uint8_t> read;
    DWORD channel = 0;
    // Returns 1 on success. The port's key is used because the printer name is empty.
    ASSERT_EQ(ReadMailboxStatus(L"", kPort, read, &channel), 1);
    EXPECT_EQ(read, reply);
    EXPECT_EQ(channel, 0x10000005u);
    // Writing the status leaves the mailbox state alone.
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, m_network).HasValue(kMailboxComStatus));
    EXPECT_FALSE(WriteMailboxStatus(L"Software\\ZevCommTestMissingKey", reply.data(), 1, 4));
}

TEST_F(StatusMailbox, BadStatusValuesFailTheRead) {
    struct Case {
        const char* what;
        DWORD type;
        std::vector<uint8_t> data;
    };
    const Case kCases[] = {
        {"empty", REG_BINARY, {}},
        {"text", REG_SZ, {'A', 0, 0, 0}},
        {"too large", REG_BINARY, std::vector<uint8_t>(kMaxMailboxStatusBytes + 1, 0x41)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SetValue(m_local, kMailboxStatus, c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        std::vector<uint8_t> read = {1, 2, 3};
        // Returns -1 and leaves the caller's vector as it was.
        EXPECT_EQ(ReadMailboxStatus(kPrinter, L"", read, nullptr), -1);
        EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3}));
    }
    // The largest accepted reply, without a "Channel" value.
    const std::vector<uint8_t> largest(kMaxMailboxStatusBytes, 0x42);
    SetValue(m_local, kMailboxStatus, REG_BINARY, largest.data(), static_cast<DWORD>(largest.size()));
    std::vector<uint8_t> read;
    DWORD channel = 77;
    EXPECT_EQ(ReadMailboxStatus(kPrinter, L"", read, &channel), 1);
    EXPECT_EQ(read.size(), largest.size());
    // A missing Channel value reads as 0, overwriting the 77.
    EXPECT_EQ(channel, 0u);

    CRegKey(HKEY_CURRENT_USER, m_local, false, KEY_SET_VALUE).DeleteValue(kMailboxStatus);
    EXPECT_EQ(ReadMailboxStatus(kPrinter, L"", read, nullptr), -1);
    // No Status value, or no registration, gives -1.
    EXPECT_EQ(ReadMailboxStatus(L"ZevCommTest Unknown Printer", L"", read, nullptr), -1);
}

TEST(MonitorMapFile, ExistsOnlyWhileSomeoneHoldsIt) {
    const std::wstring name = MonitorMapFileName(L"\\\\ZevCommTestSrv\\Mapped");
    // The name is "ZV_MONS_" followed by the path with each backslash turned into a forward slash.
    EXPECT_EQ(name, L"ZV_MONS_//ZevCommTestSrv/Mapped");
    EXPECT_EQ(CheckMonitorMapFile(name), 0);
    {
        // A named mapping exists while a handle to it is open. Closing the last handle at the end
        // of the block removes it, so the check goes back to 0.
        ScopedHandle map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, name.c_str()));
        ASSERT_TRUE(map.Valid());
        EXPECT_EQ(CheckMonitorMapFile(name), 1);
        EXPECT_EQ(CheckMonitorMapFile(name), 1);  // the check does not keep it alive or use it up
    }
    EXPECT_EQ(CheckMonitorMapFile(name), 0);
}

}  // namespace
}  // namespace zev
