// The ink monitor pop-up launch and the per-ink records of the status window's pass, against the
// real registry, the driver's setup data and the launch seam.
#include "inkorder/ink_monitor.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/command_file.h"
#include "foundation/named_mark.h"
#include "foundation/param_file.h"
#include "foundation/reg_key.h"
#include "ink_order_test_driver.h"
#include "inkorder/ink_monitor_data.h"
#include "support/recording_seams.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::InkStatus;
using test::TakeCommandFile;

// m_before counts the ZV_*.tmp command files present at start, so tests can show that none were
// left behind.
class InkMonitorTest : public test::InkOrderTestBase {
protected:
    void SetUp() override {
        InkOrderTestBase::SetUp();
        if (HasFatalFailure()) return;
        m_before = CommandFiles();
    }

    std::wstring Record(DWORD slot) const {
        wchar_t digits[8];
        // "%.2u" gives at least two digits: slot 3 gives "03" and slot 100 gives "100".
        swprintf(digits, 8, L"%.2u", static_cast<unsigned>(slot));
        return std::wstring(m_printer.targetKey) + L"\\IC_JP\\PopupInk" + digits;
    }
    void SetRecord(DWORD slot, DWORD isPopup, DWORD popup) const {
        CRegKey record(HKEY_CURRENT_USER, Record(slot).c_str(), true);
        ASSERT_TRUE(record.WriteDword(L"IsPopup", isPopup));
        ASSERT_TRUE(record.WriteDword(L"Popup", popup));
    }
    DWORD RecordDword(DWORD slot, const wchar_t* name) const {
        // 0xDEADBEEF is returned when the value is absent, so a missing value is told apart from
        // zero.
        return CRegKey(HKEY_CURRENT_USER, Record(slot).c_str()).ReadDword(name, 0xDEADBEEF);
    }
    std::wstring RecordText(DWORD slot, const wchar_t* name) const {
        return CRegKey(HKEY_CURRENT_USER, Record(slot).c_str()).ReadText(name, L"<absent>");
    }
    int Exec(const wchar_t* kind, DWORD slot, const PrinterIdentity* printer = nullptr) {
        const PrinterIdentity& p = printer ? *printer : m_printer;
        // A fresh monitor for each call, so anything that carries over between calls lives in the
        // registry or in named marks.
        CInkMonitor monitor(p.targetKey);
        return monitor.InkMonitorExec(p.printerName, p.driverName, p.portName, p.modelId, kind, slot);
    }
    // The command files of the starts since the last call, in order.
    std::vector<std::string> NewFiles() {
        std::vector<std::string> files;
        const auto starts = m_starter.Starts();
        // Starts from m_taken, so each call returns only the starts made since the previous call.
        for (size_t i = m_taken; i < starts.size(); ++i) files.push_back(TakeCommandFile(starts[i]));
        m_taken = starts.size();
        return files;
    }
    size_t CommandFiles() const { return test::CountFiles(TempFolder() + L"\\ZV_*.tmp"); }
    // The machine-wide switches that let the status window's pass run.
    void EnableNotices(DWORD disable = 0) const {
        // Initialize 0 and Disable 0 let the status window's pass run; the driver-switch test
        // shows the effect of other values.
        SetMachineDword(IcJpKey(m_printer.driverName), L"Initialize", 0);
        SetMachineDword(IcJpKey(m_printer.driverName), L"Disable", disable);
    }

    test::RecordingProgramStarter m_starter;
    // Routes program starts to m_starter for the fixture's lifetime. It is declared after
    // m_starter, so it is destroyed first.
    ScopedSeam<ProgramStarter> m_useStarter{m_starter};
    size_t m_taken = 0;
    size_t m_before = 0;
};

std::string MonitorFile(const char16_t* kind, const char16_t* slot) {
    // The expected command file: /PPOP, then printer, driver, port and model, the kind after /PS
    // and the slot after /X, encoded by EncodeParamFile.
    std::u16string text =
        u"/PPOP\n /p\"ZV ink order test printer\"\n /d\"ZV ink order test\"\n /o\"LPT3:\"\n /m\"ZVIOTEST\"\n /PS \"";
    text += kind;
    text += u"\"\n /X \"";
    text += slot;
    text += u"\"\n";
    return EncodeParamFile(text);
}

TEST_F(InkMonitorTest, TheRecordGatesEachKind) {
    CInkMonitor monitor(m_printer.targetKey);
    // Without a record PopupCheck returns 0. With IsPopup 0 and Popup 0 it allows L, and an empty
    // printer name is refused. Popup 1 blocks L but still allows E, and IsPopup 1 blocks every
    // kind.
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"L", 1), 0) << "no record";
    SetRecord(1, 0, 0);
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"L", 1), 1);
    EXPECT_EQ(monitor.PopupCheck(L"", L"L", 1), 0);
    SetRecord(1, 0, 1);
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"L", 1), 0);
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"E", 1), 1);
    SetRecord(1, 1, 0);
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"E", 1), 0);
    EXPECT_EQ(monitor.PopupCheck(m_printer.printerName, L"", 1), 0);
}

TEST_F(InkMonitorTest, OneStartPerInkAndKindWithTheExactCommandFile) {
    SetRecord(2, 0, 0);
    EXPECT_EQ(Exec(L"L", 2), 1);
    EXPECT_EQ(NewFiles(), std::vector<std::string>{MonitorFile(u"L", u"02")});
    const ProgramStartRequest start = m_starter.Starts().back();
    EXPECT_EQ(start.application, DriverDir() + L"\\ZVINKMON.EXE");
    EXPECT_EQ(start.commandLine.rfind(L"\"" + DriverDir() + L"\\ZVINKMON.EXE\" /FU \"", 0), 0u);
    // A started L notice sets Popup to 1 and an E notice sets it to 2, so each kind starts once
    // per ink.
    EXPECT_EQ(RecordDword(2, L"Popup"), 1u);
    EXPECT_EQ(Exec(L"L", 2), 0);
    EXPECT_EQ(Exec(L"E", 2), 1);
    EXPECT_EQ(NewFiles(), std::vector<std::string>{MonitorFile(u"E", u"02")});
    EXPECT_EQ(RecordDword(2, L"Popup"), 2u);
    EXPECT_EQ(Exec(L"E", 2), 0);
    EXPECT_EQ(Exec(L"L", 3), 0) << "no record for the ink";
    EXPECT_EQ(m_starter.Starts().size(), 2u);

    // A slot of three digits names its record, its mark and its line with three.
    SetRecord(100, 0, 0);
    EXPECT_EQ(Exec(L"E", 100), 1);
    EXPECT_EQ(NewFiles(), std::vector<std::string>{MonitorFile(u"E", u"100")});
    EXPECT_EQ(RecordDword(100, L"Popup"), 2u);
}

TEST_F(InkMonitorTest, AnOpenPopupHoldsBackItsInkOnly) {
    SetRecord(1, 0, 0);
    SetRecord(2, 0, 0);
    {
        // The held mark of printer name plus "01" stands for an open pop-up of ink 1. Only ink 1
        // is held back, and its Popup value is left untouched.
        NamedMark open(std::wstring(m_printer.printerName) + L"01");
        ASSERT_TRUE(open.Claimed());
        EXPECT_EQ(Exec(L"L", 1), 0);
        EXPECT_EQ(Exec(L"L", 2), 1);
    }
    EXPECT_EQ(RecordDword(1, L"Popup"), 0u);
    EXPECT_EQ(Exec(L"L", 1), 1);
    EXPECT_EQ(NewFiles().size(), 2u);
}

TEST_F(InkMonitorTest, MissingOrUnsafeNamesAndNoProgramWriteNoFile) {
    SetRecord(0, 0, 0);
    struct Case {
        const char* what;
        const wchar_t* port;
        const wchar_t* model;
    };
    const Case cases[] = {
        {"no port", L"", L"ZVIOTEST"},
        {"no model", L"LPT3:", L""},
        {"quote in the model", L"LPT3:", L"ZVIO\"TEST"},
        {"line break in the port", L"LPT3:\n /X \"07\"", L"ZVIOTEST"},
    };
    for (const Case& c : cases) {
        PrinterIdentity p = m_printer;
        CopyFixed(p.portName, c.port);
        CopyFixed(p.modelId, c.model);
        // An empty port or model, a quote, or a line break in a name that goes into the command
        // file refuses the call before any file is written.
        EXPECT_EQ(Exec(L"L", 0, &p), 0) << c.what;
    }
    // The driver names no ink monitor program.
    EXPECT_EQ(Exec(L"L", 0, &m_barePrinter), 0);
    EXPECT_TRUE(m_starter.Starts().empty());
    EXPECT_EQ(CommandFiles(), m_before);
    EXPECT_EQ(RecordDword(0, L"Popup"), 0u);

    // A failed start deletes its file and leaves the gate open.
    m_starter.succeed = false;
    // A failed start is tried once, deletes its file and leaves Popup at 0, so the next call may
    // try again.
    EXPECT_EQ(Exec(L"L", 0), 0);
    EXPECT_EQ(m_starter.Starts().size(), 1u);
    EXPECT_EQ(CommandFiles(), m_before);
    EXPECT_EQ(RecordDword(0, L"Popup"), 0u);
}

TEST_F(InkMonitorTest, TheWindowsPassKeepsOneRecordPerInk) {
    // Without the driver's machine-wide switches nothing is kept.
    EXPECT_EQ(PopupInkMonitor(m_printer, nullptr, 4), 0);
    // Before the switches are set, the pass returns 0 and does not even create the IC_JP key.
    const StatusBuff status = InkStatus({40, 30, 20, 10});
    EXPECT_EQ(PopupInkMonitor(m_printer, &status, 4), 0);
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, (std::wstring(m_printer.targetKey) + L"\\IC_JP").c_str()).IsOpen());

    EnableNotices();
    EXPECT_EQ(PopupInkMonitor(m_printer, &status, 4), 0);
    const wchar_t* letters[] = {L"BK", L"C", L"M", L"Y"};
    const DWORD levels[] = {40, 30, 20, 10};
    for (DWORD slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(RecordText(slot, L"Color"), letters[slot]);
        EXPECT_EQ(RecordDword(slot, L"InkRemain"), levels[slot]);
        EXPECT_EQ(RecordDword(slot, L"Popup"), 0u);
        EXPECT_EQ(RecordDword(slot, L"IsPopup"), 0u);
    }
    // A drop keeps the gate, a rise opens it, a level without value is left alone.
    SetRecord(0, 0, 1);
    SetRecord(1, 0, 1);
    SetRecord(2, 0, 1);
    const StatusBuff next = InkStatus({30, 100, 254, 10});
    PopupInkMonitor(m_printer, &next, 4);
    EXPECT_EQ(RecordDword(0, L"Popup"), 1u);
    EXPECT_EQ(RecordDword(0, L"InkRemain"), 30u);
    EXPECT_EQ(RecordDword(1, L"Popup"), 0u);
    EXPECT_EQ(RecordDword(1, L"InkRemain"), 100u);
    EXPECT_EQ(RecordDword(2, L"Popup"), 1u);
    EXPECT_EQ(RecordDword(2, L"InkRemain"), 20u);
    // Another ink in a slot resets its record.
    SetRecord(3, 1, 2);
    // Ink code 6 in slot 3 changes its colour to LC, which resets IsPopup and Popup and stores the
    // new level.
    const StatusBuff swapped = InkStatus({30, 100, 20, 60}, {1, 3, 4, 6});
    PopupInkMonitor(m_printer, &swapped, 4);
    EXPECT_EQ(RecordText(3, L"Color"), L"LC");
    EXPECT_EQ(RecordDword(3, L"IsPopup"), 0u);
    EXPECT_EQ(RecordDword(3, L"Popup"), 0u);
    EXPECT_EQ(RecordDword(3, L"InkRemain"), 60u);
    EXPECT_TRUE(m_starter.Starts().empty());
}

TEST_F(InkMonitorTest, TheWindowsPassStartsOneNoticePerInk) {
    EnableNotices();
    const StatusBuff ended = InkStatus({0, 20, 0, 50}, {}, 5, {0x11, 0x1C});
    // Returns the number of starts. Ink-end notices come first, for slots 0 and 2, then the low
    // notice for slot 1 from warning 0x11; 0x1C is passed over.
    EXPECT_EQ(PopupInkMonitor(m_printer, &ended, 4), 3);
    EXPECT_EQ(NewFiles(), (std::vector<std::string>{MonitorFile(u"E", u"00"), MonitorFile(u"E", u"02"),
                                                    MonitorFile(u"L", u"01")}));
    EXPECT_EQ(RecordDword(0, L"Popup"), 2u);
    EXPECT_EQ(RecordDword(1, L"Popup"), 1u);
    EXPECT_EQ(RecordDword(2, L"Popup"), 2u);
    // The same status again: every notice was shown.
    EXPECT_EQ(PopupInkMonitor(m_printer, &ended, 4), 0);

    // An ink code without letters in slot 1 stops the pass after slot 0: no notice at all.
    const StatusBuff unknown = InkStatus({5, 0, 0, 0}, {1, 2, 4, 5}, 5);
    // Slot 2 is reopened so that an ink-end notice could start, showing that the stop prevents
    // even that.
    CRegKey(HKEY_CURRENT_USER, Record(2).c_str(), false, KEY_ALL_ACCESS).WriteDword(L"Popup", 0);
    EXPECT_EQ(PopupInkMonitor(m_printer, &unknown, 4), 0);
    EXPECT_EQ(RecordDword(0, L"InkRemain"), 5u);
    EXPECT_EQ(RecordDword(1, L"InkRemain"), 20u) << "slot 1 is not updated";
}

TEST_F(InkMonitorTest, TheDriversSwitchesStopAndRebuild) {
    EnableNotices(1);
    const StatusBuff low = InkStatus({40, 5, 40, 40}, {}, 0, {0x11});
    EXPECT_EQ(PopupInkMonitor(m_printer, &low, 4), 0);
    EnableNotices(0);
    EXPECT_EQ(PopupInkMonitor(m_printer, &low, 4), 1);
    EXPECT_EQ(RecordDword(1, L"Popup"), 1u);

    // A rebuild request: the records go once (and come back from the status), the request stays.
    SetMachineDword(IcJpKey(m_printer.driverName), L"Initialize", 1);
    // Initialize 1 deletes the records, which come back from the status with Popup 0, so the low
    // notice fires again. The rebuild happens only once, yet the HKLM request is not cleared.
    EXPECT_EQ(PopupInkMonitor(m_printer, &low, 4), 1) << "the rebuilt record opens the gate again";
    EXPECT_EQ(PopupInkMonitor(m_printer, &low, 4), 0) << "rebuilt once only";
    EXPECT_EQ(CRegKey(HKEY_LOCAL_MACHINE, IcJpKey(m_printer.driverName).c_str()).ReadDword(L"Initialize", 9), 1u);
    EXPECT_EQ(NewFiles().size(), 2u);
}

}  // namespace
}  // namespace zev
