// The per-user ink notice switches of a printer registration, filled from the driver's
// machine-wide switches the first time they are needed.
#include "api/ic_jp_flag.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"

namespace zev {
namespace {

// Each test gets its own registration key under HKEY_CURRENT_USER and its own machine-wide key
// under HKEY_LOCAL_MACHINE. Both names carry the process ID, so runs in separate processes never
// see each other's switches.
class IcJpFlagTest : public ::testing::Test {
protected:
    // Only the registration key is created here, and neither IC_JP key exists yet. Each test
    // starts from that state and decides for itself which IC_JP key to make.
    void SetUp() override {
        const std::wstring pid = std::to_wstring(::GetCurrentProcessId());
        m_driver = L"ZV icjp test driver " + pid;
        m_target = L"Software\\ORVIK\\ZEVA\\ZEVTestIcJp_" + pid;
        m_perUser = m_target + L"\\IC_JP";
        // The machine-wide key is named after the driver with an " IC_JP" suffix. SetMachine only
        // changes what CheckIniFlagIC_JP sees because the function reads this same path, as the
        // tests expect.
        m_machine = L"software\\ORVIK\\" + m_driver + L" IC_JP";
        CRegKey target(HKEY_CURRENT_USER, m_target.c_str(), true);
        ASSERT_TRUE(target.IsOpen());
    }
    // Deleting the whole registration tree also removes the per-user IC_JP key and any PopupInk
    // records below it, so nothing carries over into the next test.
    void TearDown() override {
        DeleteKeyTree(m_target.c_str());
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_machine.c_str());
    }

    // The machine-wide key is created if it is missing. An ASSERT failing inside this void helper
    // only returns from the helper, so a test calling it keeps running.
    void SetMachine(DWORD initialize, DWORD disable) {
        CRegKey machine(HKEY_LOCAL_MACHINE, m_machine.c_str(), true);
        ASSERT_TRUE(machine.IsOpen());
        ASSERT_TRUE(machine.WriteDword(L"Initialize", initialize));
        ASSERT_TRUE(machine.WriteDword(L"Disable", disable));
    }

    std::wstring m_driver, m_target, m_perUser, m_machine;
};

// Once the per-user key exists, the call returns 1 and answers from that key alone.
TEST_F(IcJpFlagTest, ExistingPerUserKeyIsReadAlone) {
    {
        CRegKey perUser(HKEY_CURRENT_USER, m_perUser.c_str(), true);
        ASSERT_TRUE(perUser.IsOpen());
    }
    // No machine-wide key exists: reading it would fail the call.
    DWORD envCheck = 7;
    EXPECT_EQ(1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), &envCheck));
    // With an empty per-user key, an absent EnvCheck reads as 1.
    EXPECT_EQ(1u, envCheck);
    {
        CRegKey perUser(HKEY_CURRENT_USER, m_perUser.c_str(), true);
        ASSERT_TRUE(perUser.WriteDword(L"EnvCheck", 0));
        // Reading the per-user key adds no Initialize value to it.
        EXPECT_FALSE(perUser.HasValue(L"Initialize"));
    }
    EXPECT_EQ(1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), &envCheck));
    EXPECT_EQ(0u, envCheck);
    // A null output pointer is accepted, and the return value still reports the per-user key.
    EXPECT_EQ(1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), nullptr));
}

// With no per-user key, the call returns 0 and builds the key from the machine-wide switches.
TEST_F(IcJpFlagTest, PerUserKeyIsCreatedFromTheMachineWideSwitches) {
    SetMachine(0, 1);
    DWORD envCheck = 7;
    EXPECT_EQ(0, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), &envCheck));
    EXPECT_EQ(1u, envCheck);
    CRegKey perUser(HKEY_CURRENT_USER, m_perUser.c_str());
    ASSERT_TRUE(perUser.IsOpen());
    // The default of 9 tells an absent value apart from a written 0 or 1. Here Initialize is 0,
    // Disable is copied as 1, and EnvCheck is written as 1.
    EXPECT_EQ(0u, perUser.ReadDword(L"Initialize", 9));
    EXPECT_EQ(1u, perUser.ReadDword(L"Disable", 9));
    EXPECT_EQ(1u, perUser.ReadDword(L"EnvCheck", 9));
    // From now on the per-user key answers.
    EXPECT_EQ(1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), &envCheck));
}

// A machine-wide Initialize of 1 reaches the new per-user key as 0, while the machine-wide value
// stays 1. The second call then returns 1 from the per-user key.
TEST_F(IcJpFlagTest, MachineWideResetIsTakenOnceAndStaysMachineWide) {
    SetMachine(1, 0);
    EXPECT_EQ(0, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), nullptr));
    CRegKey perUser(HKEY_CURRENT_USER, m_perUser.c_str());
    EXPECT_EQ(0u, perUser.ReadDword(L"Initialize", 9));
    CRegKey machine(HKEY_LOCAL_MACHINE, m_machine.c_str());
    EXPECT_EQ(1u, machine.ReadDword(L"Initialize", 9));
    EXPECT_EQ(1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), nullptr));
}

// SyncIcJpSwitches is tested against a per-user key that already exists, holding one PopupInk00
// record and a user EnvCheck of 0.
TEST_F(IcJpFlagTest, AnExistingPerUserKeyFollowsTheMachineWideSwitches) {
    SetMachine(0, 0);
    ASSERT_EQ(0, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), nullptr));
    const std::wstring record = m_perUser + L"\\PopupInk00";
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, record.c_str(), true).IsOpen());
    {
        // The key is opened without creation, so it must be the one the first call built.
        CRegKey perUser(HKEY_CURRENT_USER, m_perUser.c_str(), false, KEY_ALL_ACCESS);
        ASSERT_TRUE(perUser.WriteDword(L"EnvCheck", 0));  // the user's choice is kept
    }

    SetMachine(1, 1);
    IcJpSwitches switches;
    // The machine-wide Disable of 1 is taken over, while the user's EnvCheck of 0 survives. The
    // Initialize of 1 deletes the per-user records.
    EXPECT_EQ(1, SyncIcJpSwitches(m_driver.c_str(), m_target.c_str(), &switches));
    EXPECT_TRUE(switches.machineWide);
    EXPECT_EQ(1u, switches.disable);
    EXPECT_EQ(0u, switches.envCheck);
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, record.c_str()).IsOpen()) << "the rebuild request removed the records";

    // The request is taken once for this registration; the machine-wide value stays for others.
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, record.c_str(), true).IsOpen());
    // With the machine-wide Initialize unchanged at 1, the rebuilt record is kept.
    EXPECT_EQ(1, SyncIcJpSwitches(m_driver.c_str(), m_target.c_str(), &switches));
    EXPECT_TRUE(CRegKey(HKEY_CURRENT_USER, record.c_str()).IsOpen());
    EXPECT_EQ(1u, CRegKey(HKEY_LOCAL_MACHINE, m_machine.c_str()).ReadDword(L"Initialize", 9));
    EXPECT_EQ(0u, CRegKey(HKEY_CURRENT_USER, m_perUser.c_str()).ReadDword(L"Initialize", 9));

    // Cleared and set again: a new request.
    SetMachine(0, 0);
    // A Sync while the machine-wide Initialize is 0 copies Disable 0 and leaves the record alone.
    EXPECT_EQ(1, SyncIcJpSwitches(m_driver.c_str(), m_target.c_str(), &switches));
    EXPECT_EQ(0u, switches.disable);
    EXPECT_TRUE(CRegKey(HKEY_CURRENT_USER, record.c_str()).IsOpen());
    SetMachine(1, 0);
    // Initialize going from 0 back to 1, after a Sync saw the 0, counts as a new request and
    // removes the record again.
    EXPECT_EQ(1, SyncIcJpSwitches(m_driver.c_str(), m_target.c_str(), &switches));
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, record.c_str()).IsOpen());
}

// With neither IC_JP key present, the call returns -1, leaves the output at 7, and creates no
// per-user key.
TEST_F(IcJpFlagTest, MissingKeysFailWithoutCreatingAnything) {
    DWORD envCheck = 7;
    EXPECT_EQ(-1, CheckIniFlagIC_JP(m_driver.c_str(), m_target.c_str(), &envCheck));
    EXPECT_EQ(7u, envCheck);
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, m_perUser.c_str()).IsOpen());

    // Without a registration key the switches would land at the root of the user's hive.
    SetMachine(0, 0);
    // An empty or null registration key fails even though the machine-wide key exists.
    EXPECT_EQ(-1, CheckIniFlagIC_JP(m_driver.c_str(), L"", &envCheck));
    EXPECT_EQ(-1, CheckIniFlagIC_JP(m_driver.c_str(), nullptr, &envCheck));
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, L"IC_JP").IsOpen());
    // An empty driver name fails as well.
    EXPECT_EQ(-1, CheckIniFlagIC_JP(L"", m_target.c_str(), &envCheck));
}

}  // namespace
}  // namespace zev
