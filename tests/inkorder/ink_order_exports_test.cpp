// The ink order dialog and the same-driver launch end to end: the sample package's ink-order
// program (the companion stand-in as ZVORDER.EXE, the driver's DepExe) calls the exports of the
// installed core library; the test reads the stand-ins' logs, drives the dialog in that process
// with messages and reads back its controls, the marks and the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ink_order_mark.h"
#include "foundation/ink_order_url.h"
#include "foundation/named_mark.h"
#include "foundation/param_file.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "inkorder/inkorder_ids.h"
#include "foundation/text_util.h"
#include "support/companion_log.h"
#include "support/machine_key.h"
#include "support/sample_printers.h"
#include "support/scoped_env.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace zev {
namespace {

// Widens each wchar_t to one char16_t; on Windows both are UTF-16 code units, so the text keeps
// its value unit for unit.
std::u16string U16(const std::wstring& s) {
    return std::u16string(s.begin(), s.end());
}

// Counts matches by resuming one position after each hit, so overlapping matches count too: "aaa"
// holds "aa" twice.
size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// One run of the ink-order program of the sample package with a log of its own.
class OrderProgram {
public:
    // Each object gets a log of its own, named from the process id and a run number, so the two
    // programs alive at once in the reminder test never share one. A log left from an earlier run
    // is deleted first, so WaitForEnds counts only lines of this run.
    OrderProgram(const std::wstring& driverDir, const wchar_t* call, const wchar_t* args)
        : m_program(driverDir + L"\\ZVORDER.EXE"),
          m_log(test::TempPath((L"zev_order_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                                std::to_wstring(++s_runs) + L".log")
                                   .c_str())),
          m_logEnv(L"ZEV_COMPANION_LOG", m_log),
          m_callEnv(L"ZEV_COMPANION_CALL", call),
          m_argsEnv(L"ZEV_COMPANION_ARGS", args) {
        ::DeleteFileW(m_log.c_str());
    }
    ~OrderProgram() { ::DeleteFileW(m_log.c_str()); }
    // True only says the program was started; the tests wait for its "end" lines to know it has
    // finished.
    bool Start(const ParamValues& values) const { return StartWithParamFile(m_program, WriteParamText(values)); }
    std::string Log() const { return test::ReadAll(m_log); }
    std::vector<test::CompanionStart> Starts() const { return test::CompanionStarts(m_log); }
    // Waits until the log holds count lines "end ..." (of this program and what it started).
    bool WaitForEnds(size_t count, DWORD limitMs = 20000) const {
        // Rereads the whole log at each poll. A line counts only after a line break, so a log
        // opening with "end " would be one short.
        return test::WaitFor([&] { return CountOf(Log(), "\r\nend ") >= count; }, limitMs);
    }
    const std::wstring& Program() const { return m_program; }

private:
    // Shared by all objects in the process and raised in the constructor, so run numbers never
    // repeat within one test run.
    static inline int s_runs = 0;
    std::wstring m_program;
    std::wstring m_log;
    test::ScopedEnv m_logEnv;
    test::ScopedEnv m_callEnv;
    test::ScopedEnv m_argsEnv;
};

// The ink order dialog of the ink-order program.
HWND FindInkOrderDialog() {
    // Searches other processes only: the dialog belongs to the started ZVORDER.EXE, not to this
    // test.
    return test::FindDialogWithControl(IDC_IO_REMIND_LATER, test::kAnyOtherProcess);
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

// Posted rather than sent, so the test never blocks while the dialog handles the click; lParam
// carries the button's handle as a real click does.
void Click(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

class InkOrderExports : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << ToUtf8(installed.error);
        // Keeps the address of the install record, returned by reference, so the tests can reach
        // the driver folder and the six-ink printer.
        m_installed = &installed;
        m_printer = installed.fourInk;
        m_inkOrder = std::make_unique<test::MachineKey>(InkOrderKeyPath(m_printer.driverName));
        m_inkOrder->Text(L"INK_OrderURL", L"shop.example/zv/order");
    }

    // Builds the values for the dialog export in the order kDialogArgs names them. Levels are
    // two-digit hex per ink, so "0A1E3250" is 10, 30, 50 and 80.
    ParamValues Notice(const wchar_t* type, const wchar_t* levels) const {
        ParamValues v;
        v.Set(ParamSwitch::P, U16(m_printer.printerName));
        v.Set(ParamSwitch::D, U16(m_printer.driverName));
        v.Set(ParamSwitch::O, U16(m_printer.portName));
        v.Set(ParamSwitch::M, U16(m_printer.modelId));
        v.Set(ParamSwitch::T, U16(type));
        v.Set(ParamSwitch::L, U16(levels));
        v.Set(ParamSwitch::N, u"01020304");
        v.Set(ParamSwitch::IC, u"01030405");
        return v;
    }
    std::wstring TargetKey() const {
        wchar_t key[kMaxText] = {};
        FindTargetKey(m_printer.printerName.c_str(), false, key, kMaxText);
        return key;
    }

    const test::SampleInstall* m_installed = nullptr;
    test::SamplePrinter m_printer;
    std::unique_ptr<test::MachineKey> m_inkOrder;
};

// The switches, in order, that the export call receives from the parameter file.
constexpr wchar_t kDialogArgs[] = L"P,D,O,M,T,L,N,IC";

// With the default borders 20, 10, 5 and 0, an AUTO10 notice moves every order level to the next
// border, 5, on Remind Me Later. Checking the notices box keeps IoEnablePopup at 1.
TEST_F(InkOrderExports, RemindMeLaterMovesTheOrderLevelsOnAndTheMarkKeepsASecondDialogOut) {
    OrderProgram first(m_installed->driverDir, L"PrSoraviPopUp", kDialogArgs);
    ASSERT_TRUE(first.Start(Notice(L"AUTO10", L"0A1E3250")));
    HWND dialog = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (dialog = FindInkOrderDialog()) != nullptr; }));

    EXPECT_EQ(ItemText(dialog, IDC_IO_TITLE), L"Ink is running low");
    const std::wstring message = ItemText(dialog, IDC_IO_MESSAGE);
    EXPECT_NE(message.find(m_printer.printerName + L": some ink is below 10%."), std::wstring::npos)
        << ToUtf8(message);
    EXPECT_NE(message.find(L"Remind Me Later"), std::wstring::npos);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_IO_REMIND_LATER)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_IO_BUY_NOW)));
    // Meters are numbered from IDC_IO_METER_FIRST, so a four-ink printer shows indexes 0 to 3 and
    // hides index 4.
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_IO_METER_FIRST + 3)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_IO_METER_FIRST + 4)));  // four inks

    // The program's mark, named as the status window names it, is there while the dialog is open.
    const std::wstring target = TargetKey();
    ASSERT_FALSE(target.empty());
    // The mark's name is built from the target key and the program path, the same pair that marks
    // a dialog as already open.
    EXPECT_TRUE(NamedMarkExists(InkOrderMarkName(target, first.Program())));

    // A second notice for the printer shows nothing and returns at once.
    {
        OrderProgram second(m_installed->driverDir, L"PrSoraviPopUp", kDialogArgs);
        ASSERT_TRUE(second.Start(Notice(L"AUTO10", L"0A1E3250")));
        // The second run ends on its own: its call returns 1 while the first dialog keeps the only
        // window.
        ASSERT_TRUE(second.WaitForEnds(1));
        EXPECT_NE(second.Log().find("call PrSoraviPopUp = 1"), std::string::npos);
        EXPECT_EQ(FindInkOrderDialog(), dialog);
    }

    ::CheckDlgButton(dialog, IDC_IO_NOTICES_WANTED, BST_CHECKED);
    Click(dialog, IDC_IO_REMIND_LATER);
    // One "end" in the first log means the program returned after the click, and its mark is gone
    // with it.
    ASSERT_TRUE(first.WaitForEnds(1));
    EXPECT_FALSE(NamedMarkExists(InkOrderMarkName(target, first.Program())));
    const CRegKey key(HKEY_CURRENT_USER, target.c_str());
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(key.ReadDword((L"InkOrderLevel_" + std::to_wstring(i)).c_str()), 5) << i;
    EXPECT_EQ(key.ReadDword(L"IoEnablePopup"), 1);
}

// Types ignore case, so "auto00" is the run-out notice. With an empty ink there is nothing to
// remind of, so Remind Me Later is disabled while Buy Now stays usable.
TEST_F(InkOrderExports, CancelStopsTheNoticesAndAnEmptyInkHasNoReminder) {
    OrderProgram program(m_installed->driverDir, L"PrSoraviPopUp", kDialogArgs);
    ASSERT_TRUE(program.Start(Notice(L"auto00", L"00NA1E14")));
    HWND dialog = nullptr;
    ASSERT_TRUE(test::WaitFor([&] { return (dialog = FindInkOrderDialog()) != nullptr; }));
    EXPECT_EQ(ItemText(dialog, IDC_IO_TITLE), L"Ink has run out");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_IO_REMIND_LATER)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_IO_BUY_NOW)));

    ::CheckDlgButton(dialog, IDC_IO_NOTICES_WANTED, BST_UNCHECKED);
    // Cancel with the box cleared both disables ordering for the printer and turns its popups off.
    Click(dialog, IDC_IO_CANCEL);
    ASSERT_TRUE(program.WaitForEnds(1));
    const CRegKey key(HKEY_CURRENT_USER, TargetKey().c_str());
    EXPECT_EQ(key.ReadDword(L"InkOrderDisable"), 1);
    EXPECT_EQ(key.ReadDword(L"IoEnablePopup"), 0);
}

// Each refused request ends with the call returning 1 and no dialog; the missing window, not the
// return value, shows the refusal.
TEST_F(InkOrderExports, RefusedRequestsShowNothing) {
    struct Case {
        const char* what;
        ParamValues values;
    };
    ParamValues quotedPort = Notice(L"AUTO20", L"0A");
    quotedPort.Set(ParamSwitch::O, u"LPT1:\" /X \"");
    ParamValues unknownType = Notice(L"AUTO15", L"0A");
    ParamValues otherPrinter = Notice(L"AUTO20", L"0A");
    otherPrinter.Set(ParamSwitch::P, u"ZV no such printer");
    const Case cases[] = {{"a quote in the port", quotedPort},
                          {"an unknown notice type", unknownType},
                          {"a printer of another driver", otherPrinter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderProgram program(m_installed->driverDir, L"PrSoraviPopUp", kDialogArgs);
        ASSERT_TRUE(program.Start(c.values));
        ASSERT_TRUE(program.WaitForEnds(1));
        EXPECT_NE(program.Log().find("call PrSoraviPopUp = 1"), std::string::npos);
        EXPECT_EQ(FindInkOrderDialog(), nullptr);
    }
}

// Only an upper-case MENU launches, and each printer of the driver then gets one start of
// ZVORDER.EXE. The log ends up with four "end" lines: the two runs plus one per printer.
TEST_F(InkOrderExports, TheMenuLaunchStartsTheProgramOncePerPrinterOfTheDriver) {
    const std::wstring second = L"ZV inkorder same driver";
    ASSERT_TRUE(test::AddSamplePrinter(second, m_printer, L"LPT3:"));
    ParamValues v;
    v.Set(ParamSwitch::D, U16(m_printer.driverName));
    v.Set(ParamSwitch::M, U16(m_printer.modelId));
    v.Set(ParamSwitch::S, u"menu");  // lower case: nothing
    OrderProgram program(m_installed->driverDir, L"PrSoravSameDrvs", L"D,M,S");
    ASSERT_TRUE(program.Start(v));
    ASSERT_TRUE(program.WaitForEnds(1));
    v.Set(ParamSwitch::S, u"MENU");
    ASSERT_TRUE(program.Start(v));
    ASSERT_TRUE(program.WaitForEnds(4));  // both runs and one start per printer of the driver
    // The second printer can go now: the log already holds the starts.
    test::DeleteSamplePrinter(second);

    const std::string log = program.Log();
    std::vector<std::string> cmdlines;
    // The four command lines are those of both runs and of the two started programs.
    for (const test::CompanionStart& start : program.Starts()) cmdlines.push_back(start.cmdline);
    ASSERT_EQ(cmdlines.size(), 4u) << log;
    const std::string quoted = "\"" + ToUtf8(program.Program()) + "\"";
    for (const auto& [printer, port] : {std::pair(m_printer.printerName, m_printer.portName),
                                         std::pair(second, std::wstring(L"LPT3:"))}) {
        // The exact command line of one start, compared byte for byte: the program path quoted,
        // then /A, the type, printer, port, driver and model.
        const std::string line = quoted + " /A /T \"MENU\" /P \"" + ToUtf8(printer) + "\" /O\"" + ToUtf8(port) +
                                 "\" /D \"" + ToUtf8(m_printer.driverName) + "\" /M \"" + ToUtf8(m_printer.modelId) +
                                 "\"";
        EXPECT_EQ(std::count(cmdlines.begin(), cmdlines.end(), line), 1) << line << "\n" << log;
    }
    // The six-ink printer belongs to another driver, so its quoted name must never appear in the
    // log.
    EXPECT_EQ(log.find(ToUtf8(m_installed->sixInk.printerName) + "\""), std::string::npos);
}

}  // namespace
}  // namespace zev
