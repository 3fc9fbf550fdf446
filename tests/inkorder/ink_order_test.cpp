// The ink order decision against the real registry, the driver's setup data and, through the
// launch seam or for real, the ordering program of the sample package.
#include "inkorder/ink_order.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/command_file.h"
#include "foundation/named_mark.h"
#include "foundation/param_file.h"
#include "foundation/reg_key.h"
#include "ink_order_test_driver.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::InkStatus;
using test::TakeCommandFile;

// Registry value names for ink i; only indexes 1 to 8 are written for order and last levels.
std::wstring LevelName(int i) {
    return L"InkOrderLevel_" + std::to_wstring(i);
}
std::wstring LastName(int i) {
    return L"InkOrderLast_" + std::to_wstring(i);
}

class InkOrderTest : public test::InkOrderTestBase {
protected:
    // Popups are switched on for the user so the decision tests reach the start. The count of
    // ZV_*.tmp files taken here lets the tests prove no command file is left behind.
    void SetUp() override {
        InkOrderTestBase::SetUp();
        if (HasFatalFailure()) return;
        SetTargetDword(L"IoEnablePopup", 1);
        m_before = test::CountFiles(TempFolder() + L"\\ZV_*.tmp");
    }

    // One decision with the recording starter; the command file of a start (or "" without one).
    std::string Decide(const StatusBuff& status) {
        // A start is seen by the count of recorded starts rising; one decision starts at most
        // once.
        const size_t before = m_starter.Starts().size();
        PopupInkOrder(m_printer, status);
        const auto starts = m_starter.Starts();
        if (starts.size() == before) return "";
        EXPECT_EQ(starts.size(), before + 1);
        // TakeCommandFile gives the file text of that start, which the tests compare with
        // OrderFile byte for byte.
        return TakeCommandFile(starts.back());
    }
    void SetOrderLevels(DWORD level) {
        for (int i = 1; i <= 8; ++i) SetTargetDword(LevelName(i).c_str(), level);
    }
    size_t CommandFiles() const { return test::CountFiles(TempFolder() + L"\\ZV_*.tmp"); }

    test::RecordingProgramStarter m_starter;
    // Declared after m_starter, so the seam is set up after the recorder exists and removed before
    // it is destroyed.
    ScopedSeam<ProgramStarter> m_useStarter{m_starter};
    size_t m_before = 0;
};

// The file text of a notice for the test printer.
std::string OrderFile(const char16_t* type, const char16_t* levels, const char16_t* colours, const char16_t* codes) {
    // The expected text, spacing and line breaks included: switches before /L start with a space
    // and the later ones do not. EncodeParamFile turns the text into the bytes of the file.
    std::u16string text = u" /A\n /T \"";
    text += type;
    text += u"\"\n /P \"ZV ink order test printer\"\n /D \"ZV ink order test\"\n /M \"ZVIOTEST\"\n /O \"LPT3:\"\n/L \"";
    text += levels;
    text += u"\"\n/N \"";
    text += colours;
    text += u"\"\n/IC \"";
    text += codes;
    text += u"\"\n";
    return EncodeParamFile(text);
}

TEST_F(InkOrderTest, SettingsOfTheDriver) {
    // The driver's defaults: borders 20, 10, 5 and 0, and the program ZVORDER.EXE in the driver
    // folder.
    CInkOrder order(m_printer);
    EXPECT_TRUE(order.IsEnabled());
    EXPECT_EQ(order.ProgramPath(), DriverDir() + L"\\ZVORDER.EXE");
    EXPECT_EQ(order.Borders().line, (std::array<uint32_t, 4>{20, 10, 5, 0}));
    SetMachineText(IoUrlKey(m_printer.driverName), L"BorderLine", L"30,15,8,2");
    EXPECT_EQ(CInkOrder(m_printer).Borders().line, (std::array<uint32_t, 4>{30, 15, 8, 2}));

    // A driver without "InkOrder\InkTankType": every operation does nothing.
    PrinterIdentity other = m_printer;
    CopyFixed(other.printerName, L"");
    CopyFixed(other.driverName, L"ZV no such driver");
    // Every call on a disabled order returns 0 or kNoOrderLevel and writes nothing. The values
    // keep the 0xDEADBEEF that TargetDword gives for one never written, as for InkOrderLast_9
    // below.
    CInkOrder off(other);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_EQ(off.GetOrderLevel(m_printer.targetKey), kNoOrderLevel);
    EXPECT_EQ(off.SetDisableState(m_printer.targetKey, 1), 0);
    EXPECT_EQ(off.InitOrderLevels(m_printer.targetKey), 0);
    EXPECT_EQ(TargetDword(L"InkOrderDisable"), 0xDEADBEEFu);
    EXPECT_EQ(TargetDword(LevelName(1).c_str()), 0xDEADBEEFu);
}

TEST_F(InkOrderTest, TheUsersChoiceComesBeforeTheDrivers) {
    struct Case {
        LONG user;     // -1: absent
        LONG machine;  // -1: absent
        int enabled;
    };
    // The user's IoEnablePopup wins when present, and only 1 enables, so 2 disables. Without it
    // the driver's EnablePopup decides, and with neither, popups are off.
    const Case cases[] = {
        {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, -1, 1}, {2, 1, 0},
    };
    for (const Case& c : cases) {
        CRegKey target(HKEY_CURRENT_USER, m_printer.targetKey, false, KEY_ALL_ACCESS);
        target.DeleteValue(L"IoEnablePopup");
        if (c.user >= 0) target.WriteDword(L"IoEnablePopup", static_cast<DWORD>(c.user));
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, IoUrlKey(m_printer.driverName).c_str());
        if (c.machine >= 0) SetMachineDword(IoUrlKey(m_printer.driverName), L"EnablePopup", static_cast<DWORD>(c.machine));
        EXPECT_EQ(CInkOrder(m_printer).IsPopupEnabled(), c.enabled) << c.user << " " << c.machine;
    }
}

TEST_F(InkOrderTest, RegistrationValues) {
    CInkOrder order(m_printer);
    const wchar_t* target = m_printer.targetKey;
    // An absent last level reads as 100 in an existing key but 0 when the key itself is missing.
    EXPECT_EQ(order.GetLastRemain(target, LastName(1).c_str()), 100u);
    EXPECT_EQ(order.GetLastRemain(L"Software\\ORVIK\\ZEVA\\ZEVTestNoSuchKey", LastName(1).c_str()), 0u);
    EXPECT_EQ(order.SetLastRemain(target, LastName(1).c_str(), 42), 1);
    EXPECT_EQ(order.GetLastRemain(target, LastName(1).c_str()), 42u);

    EXPECT_EQ(order.GetOrderLevel(target), kNoOrderLevel);
    SetTargetDword(LevelName(3).c_str(), 10);
    SetTargetDword(LevelName(5).c_str(), 0x80000000);  // compared as unsigned
    // The lowest stored order level wins; 0x80000000 is large as an unsigned value, so 10 stays
    // lowest.
    EXPECT_EQ(order.GetOrderLevel(target), 10u);
    // Only absent levels take the first border.
    SetMachineText(IoUrlKey(m_printer.driverName), L"BorderLine", L"25,12,6,1");
    EXPECT_EQ(order.InitOrderLevels(target), 1);
    EXPECT_EQ(TargetDword(LevelName(1).c_str()), 25u);
    EXPECT_EQ(TargetDword(LevelName(3).c_str()), 10u);
    EXPECT_EQ(TargetDword(LevelName(8).c_str()), 25u);
    // The reset picks the highest border not above the level: 11 lies between 6 and 12, so all
    // eight levels become 6.
    EXPECT_EQ(order.ResetOrderLevels(target, 11), 1);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(TargetDword(LevelName(i).c_str()), 6u) << i;

    EXPECT_EQ(order.IsOrderDisabled(target), 0);
    EXPECT_EQ(order.SetDisableState(target, 1), 1);
    EXPECT_EQ(order.IsOrderDisabled(target), 1);
}

TEST_F(InkOrderTest, OneNoticePerLevelWithTheExactCommandFile) {
    // A fresh registration: inks at half give no notice, and the order levels are set up.
    EXPECT_EQ(Decide(InkStatus({50, 50, 50, 50})), "");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(TargetDword(LevelName(i).c_str()), 20u) << i;
    EXPECT_EQ(TargetDword(LastName(1).c_str()), 50u);

    // Levels are hex per ink in the file, so 50, 19, 10 and 40 give 32130A28. The notice type
    // follows the stored order level of 20, not the lowest ink of 10.
    EXPECT_EQ(Decide(InkStatus({50, 19, 10, 40})), OrderFile(u"AUTO20", u"32130A28", u"01020304", u"01030405"));
    const ProgramStartRequest start = m_starter.Starts().back();
    EXPECT_EQ(start.application, DriverDir() + L"\\ZVORDER.EXE");
    // The start runs the driver's program with /FU and a quoted path of a ZV file in the temp
    // folder.
    EXPECT_EQ(start.commandLine.rfind(L"\"" + DriverDir() + L"\\ZVORDER.EXE\" /FU \"" + TempFolder() + L"\\ZV", 0), 0u)
        << ToUtf8(start.commandLine);
    EXPECT_EQ(TargetDword(LastName(2).c_str()), 19u);

    // The notice is shown again at the next check until the dialog moves the order level on.
    EXPECT_NE(Decide(InkStatus({50, 18, 10, 40})), "");
    SetOrderLevels(10);  // remind me later after the first border
    // With the order levels at 10, an ink at 10 is not below them; at 9 the AUTO10 notice follows.
    EXPECT_EQ(Decide(InkStatus({50, 15, 10, 40})), "");
    EXPECT_EQ(Decide(InkStatus({50, 15, 9, 40})), OrderFile(u"AUTO10", u"320F0928", u"01020304", u"01030405"));

    // Cancelled by the user, or the program still showing its notice: no start.
    SetTargetDword(L"InkOrderDisable", 1);
    EXPECT_EQ(Decide(InkStatus({50, 15, 3, 40})), "");
    SetTargetDword(L"InkOrderDisable", 0);
    {
        // Holding the mark the ordering export makes stands for a dialog still open, so no start
        // happens until the mark is released at the end of the block.
        NamedMark running(L"/P P0000000000000007/M ZVORDER.EXE");  // as the ordering export makes it
        ASSERT_TRUE(running.Claimed());
        EXPECT_EQ(Decide(InkStatus({50, 15, 3, 40})), "");
    }
    EXPECT_EQ(Decide(InkStatus({50, 15, 3, 40})), OrderFile(u"AUTO05", u"320F0328", u"01020304", u"01030405"));
    // Every command file of these starts has been taken, so the temp folder holds as many as
    // before.
    EXPECT_EQ(CommandFiles(), m_before);
}

TEST_F(InkOrderTest, AnEmptyInkRunsOutAtEveryCheck) {
    SetMachineText(IoUrlKey(m_printer.driverName), L"BorderLine", L"30,15,8,2");
    SetOrderLevels(0);
    // The fourth border is 2 here, yet an empty ink gives AUTO00 at each check, with no order
    // level moving on between them.
    EXPECT_EQ(Decide(InkStatus({0, 60})), OrderFile(u"AUTO00", u"003C", u"0102", u"0103"));
    EXPECT_EQ(Decide(InkStatus({0, 60})), OrderFile(u"AUTO00", u"003C", u"0102", u"0103"));
}

TEST_F(InkOrderTest, AReplacedInkResetsTheOrderLevels) {
    SetOrderLevels(5);
    SetTargetDword(LastName(1).c_str(), 12);
    for (int i = 2; i <= 4; ++i) SetTargetDword(LastName(i).c_str(), 40);
    // Ink 1 rose from 12 to 100, so the decision treats it as replaced. No notice is shown, all
    // eight order levels go back to 20, and the new last level is stored.
    EXPECT_EQ(Decide(InkStatus({100, 40, 40, 40})), "");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(TargetDword(LevelName(i).c_str()), 20u) << i;
    EXPECT_EQ(TargetDword(LastName(1).c_str()), 100u);
}

TEST_F(InkOrderTest, NineInksInTheFileAndEightLastLevels) {
    SetOrderLevels(20);
    // Nine levels, colours and codes reach the file, but only eight last levels are stored.
    const StatusBuff nine = InkStatus({90, 80, 70, 60, 50, 40, 30, 25, 4});
    EXPECT_EQ(Decide(nine), OrderFile(u"AUTO05", u"5A50463C32281E1904", u"010203040506080112",
                                      u"010304050607101115"));
    EXPECT_EQ(TargetDword(LastName(8).c_str()), 25u);
    EXPECT_EQ(TargetDword(L"InkOrderLast_9"), 0xDEADBEEFu);
}

TEST_F(InkOrderTest, FailedAndRefusedStartsLeaveNoFile) {
    SetOrderLevels(20);
    m_starter.succeed = false;
    // A start that fails returns 0 after one attempt and leaves no command file, and the new last
    // levels are still recorded.
    EXPECT_EQ(PopupInkOrder(m_printer, InkStatus({50, 19})), 0);
    EXPECT_EQ(m_starter.Starts().size(), 1u);
    EXPECT_EQ(CommandFiles(), m_before);
    EXPECT_EQ(TargetDword(LastName(2).c_str()), 19u) << "the last levels are kept";

    // Names the file form cannot carry: nothing is written or started.
    m_starter.succeed = true;
    PrinterIdentity quoted = m_printer;
    CopyFixed(quoted.modelId, L"ZVIO\"TEST");
    CopyFixed(quoted.portName, L"LPT3:\r\n/T \"AUTO00\"");
    EXPECT_EQ(PopupInkOrder(quoted, InkStatus({50, 18})), 0);
    // The starter's count stays at the one failed attempt from above.
    EXPECT_EQ(m_starter.Starts().size(), 1u);
    EXPECT_EQ(CommandFiles(), m_before);
}

TEST_F(InkOrderTest, NoProgramNoRegistrationNoNotice) {
    // The driver names no ordering program: nothing is started, and that counts as done.
    SetOrderLevels(20);
    CInkOrder bare(m_barePrinter);
    ASSERT_TRUE(bare.IsEnabled());
    EXPECT_EQ(bare.CallInkOrder(InkStatus({50, 19}), 20), 1);
    EXPECT_EQ(bare.CheckPopupState(m_barePrinter.targetKey), 0);
    EXPECT_TRUE(m_starter.Starts().empty());
    EXPECT_EQ(CommandFiles(), m_before);

    // Without its registration the decision has no memory: no notice at all.
    SetMachineDword(IoUrlKey(m_printer.driverName), L"EnablePopup", 1);
    PrinterIdentity unregistered = m_printer;
    CopyFixed(unregistered.targetKey, L"Software\\ORVIK\\ZEVA\\ZEVTestNoSuchKey\\P0000000000000001");
    // The target key does not exist, so even an empty ink gives 0 and no start.
    EXPECT_EQ(PopupInkOrder(unregistered, InkStatus({0, 19})), 0);
    EXPECT_TRUE(m_starter.Starts().empty());
}

}  // namespace
}  // namespace zev
