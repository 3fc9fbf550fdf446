// The monitoring preferences as a user meets them: the real dialogs from the sample resource
// module, driven from the test thread, and the registry read back afterwards.
#include <windows.h>
#include <commctrl.h>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/seam.h"
#include "foundation/target_printer.h"
#include "settings/env_dialog2.h"
#include "settings/preferences.h"
#include "settings/settings_ids.h"
#include "settings_fixture.h"
#include "support/recording_seams.h"
#include "support/test_files.h"

namespace zev {
namespace {

using test::Click;
using test::IsChecked;
using test::ModalCall;
using test::SetCheck;
using test::WaitForDialog;

// Each test names its printer through UsePrinter, opens the preferences dialog on a worker thread
// and drives it from the test thread, then reads the registry. While the fixture lives, program
// starts are recorded instead of run, so the tests can inspect the command lines and remove their
// command files.
class PreferencesTest : public test::SettingsPrinterTest {
protected:
    // WaitForDialog finds the window by this title, so the text must equal the dialog's caption
    // for the current printer.
    std::wstring Title() const { return L"Monitoring Preferences : " + m_name; }

    // Opens the preferences on a worker thread and waits for the dialog.
    HWND Open(std::unique_ptr<ModalCall>& call, const PreferencesRequest& request) {
        // The dialog is modal, so it must run off the test thread for the test to keep control.
        // The request is captured by value because the worker may outlive the caller's copy. A
        // null window means the dialog never appeared.
        call = std::make_unique<ModalCall>([request] { return StatusMonitorSetting(request); });
        return WaitForDialog(Title());
    }
    // Rows of the notification list: text and check state.
    static std::vector<std::pair<std::wstring, bool>> Rows(HWND dialog) {
        HWND list = ::GetDlgItem(dialog, kEnvNotifyList);
        std::vector<std::pair<std::wstring, bool>> rows;
        const int count = ListView_GetItemCount(list);
        // Each row's text is read into a 128-character buffer, so longer texts are cut off.
        for (int row = 0; row < count; ++row) {
            wchar_t text[128] = {};
            ListView_GetItemText(list, row, 0, text, 128);
            rows.emplace_back(text, ListView_GetCheckState(list, row) != 0);
        }
        return rows;
    }
    static void CheckRow(HWND dialog, const std::wstring& text, bool on) {
        HWND list = ::GetDlgItem(dialog, kEnvNotifyList);
        const auto rows = Rows(dialog);
        for (size_t row = 0; row < rows.size(); ++row) {
            // Every row whose text matches exactly is set. A text that matches no row changes
            // nothing.
            if (rows[row].first == text) ListView_SetCheckState(list, static_cast<int>(row), on);
        }
    }
    // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand and the dialog
    // reacts as if the user had chosen. An index of -1 clears the selection.
    static void ChooseIcon(HWND dialog, int index) {
        ::SendDlgItemMessageW(dialog, kEnvIconChooser, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kEnvIconChooser, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, kEnvIconChooser)));
    }
    // A registration with the profile's defaults, before any dialog.
    void Register() {
        // Writes the profile defaults before a test overwrites single values, and the call must
        // return 1.
        ASSERT_EQ(1, CreateDefaultRegistry(m_name.c_str(), m_model.driverName.c_str(), m_model.modelId.c_str(),
                                           m_model.portName.c_str()));
    }

    test::RecordingProgramStarter m_starter;
    // Declared after m_starter, so it is destroyed first and the seam stops pointing at the
    // recorder before the recorder goes away.
    ScopedSeam<ProgramStarter> m_useStarter{m_starter};
};

// Register is not called here, so the dialog itself must supply and write the defaults.
TEST_F(PreferencesTest, OkWritesEveryValueAndStopsTheTrayAgent) {
    UsePrinter(L"ZV settings preferences 1", test::SampleFourInk());
    std::unique_ptr<ModalCall> call;
    HWND dialog = Open(call, Request());
    ASSERT_NE(dialog, nullptr);
    // Missing values come from the profile ([ZV4100]) and are written at once, before OK.
    EXPECT_EQ(0, Value(kTrayIconSelected));
    EXPECT_EQ(1, Value(kTrayIconEnable));
    EXPECT_EQ(1, Value(kSoundNotifyEnable));
    EXPECT_TRUE(IsChecked(dialog, kEnvSoundCheck));
    EXPECT_TRUE(IsChecked(dialog, kEnvTrayCheck));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, kEnvIconChooser)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, kEnvSharedCheck)));  // generation 3: no sharing
    // Resource string 1000 offers three items, sorted by text, with the profile's states.
    const std::vector<std::pair<std::wstring, bool>> expected = {
        {L"Communication errors", true}, {L"Ink low", true}, {L"Printer errors", true}};
    EXPECT_EQ(Rows(dialog), expected);

    SetCheck(dialog, kEnvSoundCheck, false);
    ChooseIcon(dialog, 2);
    CheckRow(dialog, L"Ink low", false);
    // The icon choice made before the tray check is cleared must survive, because OK then writes 2
    // even though the chooser is disabled.
    SetCheck(dialog, kEnvTrayCheck, false);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, kEnvIconChooser)));
    EXPECT_EQ(1, Value(kTrayIconEnable));  // nothing written before OK
    Click(dialog, IDOK);
    ASSERT_EQ(kPreferencesOk, call->Result());

    EXPECT_EQ(0, Value(kSoundNotifyEnable));
    EXPECT_EQ(0, Value(kTrayIconEnable));
    EXPECT_EQ(2, Value(kTrayIconSelected));
    // Only the "Ink low" row was cleared, so only "009" reads 0, and the other two notifications
    // stay at 1.
    EXPECT_EQ(1, Value(L"012", kNotifySubkey));
    EXPECT_EQ(1, Value(L"011", kNotifySubkey));
    EXPECT_EQ(0, Value(L"009", kNotifySubkey));
    // The icon is off: no start-up entry, and the tray agent is told to remove its icon.
    EXPECT_FALSE(StartupEntryExists(m_name));
    const auto starts = m_starter.Starts();
    ASSERT_EQ(starts.size(), 1u);
    const std::wstring& line = starts[0].commandLine;
    // Because rfind starts at position 0, this checks only that the line begins with the quoted
    // application, then /FU, then the quoted command file path.
    EXPECT_EQ(line.rfind(L"\"" + starts[0].application + L"\" /FU \"", 0), 0u) << ToUtf8(line);
    const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(line)));
    const auto text = ReadCommandFile(file);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(WideText(*text), L"/P25 \"ZV settings preferences 1\"\n/O5 \"LPT1:\"\n/M6 \"ZV4100\"\n/R\n");
    // Removing the command file keeps these files from piling up between runs.
    EXPECT_TRUE(DeleteOwnCommandFile(file));
}

TEST_F(PreferencesTest, CancelChangesNothingAndRestoreDefaultsWaitsForOk) {
    UsePrinter(L"ZV settings preferences 2", test::SampleFourInk());
    Register();
    SetValue(kSoundNotifyEnable, 0);
    SetValue(L"012", 0, kNotifySubkey);
    // Cancel runs first and must leave the stored values untouched, so the OK pass starts from the
    // same state.
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        std::unique_ptr<ModalCall> call;
        HWND dialog = Open(call, Request());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(IsChecked(dialog, kEnvSoundCheck));
        EXPECT_EQ(Rows(dialog)[2], std::make_pair(std::wstring(L"Printer errors"), false));
        Click(dialog, kEnvRestoreButton);
        // Waits until the restored defaults reach the controls, and checks them before anything
        // else is changed.
        ASSERT_TRUE(test::WaitFor([&] { return IsChecked(dialog, kEnvSoundCheck); }));
        EXPECT_EQ(Rows(dialog)[2], std::make_pair(std::wstring(L"Printer errors"), true));
        SetCheck(dialog, kEnvTrayCheck, false);
        EXPECT_EQ(0, Value(kSoundNotifyEnable));  // the registry waits for OK
        Click(dialog, button);
        ASSERT_EQ(button == IDOK ? kPreferencesOk : kPreferencesCancelled, call->Result());
        EXPECT_EQ(button == IDOK ? 1 : 0, Value(kSoundNotifyEnable));
        EXPECT_EQ(button == IDOK ? 1 : 0, Value(L"012", kNotifySubkey));
        EXPECT_EQ(button == IDOK ? 0 : 1, Value(kTrayIconEnable));
        // Only OK, with the tray check cleared, starts the tray agent, so after both passes
        // exactly one start has been recorded.
        EXPECT_EQ(button == IDOK ? 1u : 0u, m_starter.Starts().size());
    }
    for (const auto& start : m_starter.Starts()) {
        DeleteOwnCommandFile(WideText(CommandFileOfStartupCommand(U16Text(start.commandLine))));
    }
}

// Only icons 0 to 2 exist: a stored 3 shows icon 0, which OK stores; the chooser's "no selection"
// never reaches the registry, the value read stays.
TEST_F(PreferencesTest, IconChoiceIsStoredOnlyWhenItNamesAnIcon) {
    UsePrinter(L"ZV settings preferences 3", test::SampleFourInk());
    Register();
    struct Case {
        DWORD stored;
        int choose;  // -2: leave the chooser alone
        LONG shown;
        LONG written;
    };
    // {3,-2,0,0}: a stored 3 names no icon, so the chooser shows 0 and OK writes 0. {3,-1,0,3}:
    // clearing the selection leaves the stored 3. {1,-1,1,1}: a valid stored value is kept.
    // {3,2,0,2}: an explicit choice replaces the stored value.
    const Case cases[] = {{3, -2, 0, 0}, {3, -1, 0, 3}, {7, -2, 0, 0}, {1, -1, 1, 1}, {3, 2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " choose " << c.choose);
        // Each case sets its own stored value, because the previous case's OK overwrote it.
        SetValue(kTrayIconSelected, c.stored);
        std::unique_ptr<ModalCall> call;
        HWND dialog = Open(call, Request());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(c.shown, ::SendDlgItemMessageW(dialog, kEnvIconChooser, CB_GETCURSEL, 0, 0));
        if (c.choose != -2) ChooseIcon(dialog, c.choose);
        Click(dialog, IDOK);
        ASSERT_EQ(kPreferencesOk, call->Result());
        EXPECT_EQ(c.written, Value(kTrayIconSelected));
    }
    for (const auto& start : m_starter.Starts()) {
        DeleteOwnCommandFile(WideText(CommandFileOfStartupCommand(U16Text(start.commandLine))));
    }
}

TEST_F(PreferencesTest, SecondDialogForThePrinterClosesItselfAndTheFirstStays) {
    UsePrinter(L"ZV settings preferences 4", test::SampleFourInk());
    std::unique_ptr<ModalCall> first;
    HWND dialog = Open(first, Request());
    ASSERT_NE(dialog, nullptr);
    const PreferencesRequest request = Request();
    // This second call runs on the test thread and must return cancelled at once while the first
    // dialog is still open.
    ModalCall second([request] { return StatusMonitorSetting(request); });
    EXPECT_EQ(kPreferencesCancelled, second.Result());
    EXPECT_TRUE(::IsWindow(dialog));
    Click(dialog, IDCANCEL);
    EXPECT_EQ(kPreferencesCancelled, first->Result());
    // The first one gave its place in the shared map back: the next one opens.
    std::unique_ptr<ModalCall> third;
    dialog = Open(third, Request());
    ASSERT_NE(dialog, nullptr);
    Click(dialog, IDCANCEL);
    EXPECT_EQ(kPreferencesCancelled, third->Result());
}

TEST_F(PreferencesTest, WithoutTheTemplateOrTheModuleTheDialogFails) {
    UsePrinter(L"ZV settings preferences 5", test::SampleFourInk());
    PreferencesRequest request = Request();
    // The bitmap module loads, but it has no dialog templates.
    request.resourcePath = request.bitmapPath;  // a module without templates
    EXPECT_EQ(kPreferencesFailed, StatusMonitorSetting(request));
    request.resourcePath = L"C:\\no such folder\\ZVRESENU.DLL";
    EXPECT_EQ(kPreferencesFailed, StatusMonitorSetting(request));
    // Both failures must happen before any program is started.
    EXPECT_TRUE(m_starter.Starts().empty());
}

// The driver with ink ordering: template 101 with the ink-order options.
TEST_F(PreferencesTest, SecondFormReadsAndWritesTheInkOrderOptions) {
    UsePrinter(L"ZV settings preferences 6", test::SampleSixInk());
    // The six-ink sample must choose the ink-order form, and every check below depends on that.
    ASSERT_TRUE(UsesInkOrderVariant(Request()));
    Register();
    SetValue(kSsGetBanner, 2);
    std::unique_ptr<ModalCall> call;
    HWND dialog = Open(call, Request());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(::GetDlgItem(dialog, kEnvBannerCheck), nullptr);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, kEnvBannerCheck)));  // 2 is not valid
    // Written at start from the driver's machine-wide switch.
    CRegKey machine(HKEY_LOCAL_MACHINE, (L"Software\\ORVIK\\" + m_model.driverName + L" IO_URL").c_str());
    // When the machine-wide key is absent, the value written at start is expected to be 0.
    const LONG machinePopup = machine.IsOpen() ? static_cast<LONG>(machine.ReadDword(L"EnablePopup", 0)) : 0;
    EXPECT_EQ(machinePopup, Value(kIoEnablePopup));
    EXPECT_EQ(machinePopup == 1, IsChecked(dialog, kEnvInkPopupCheck));
    EXPECT_TRUE(IsChecked(dialog, kEnvInkNoticesCheck));
    EXPECT_FALSE(IsChecked(dialog, kEnvSoundCheck));  // [ZV6200] SoundNotifyEnable=0
    // Flips the popup check away from the stored state, so the Cancel that follows must leave the
    // value as it was written at open.
    SetCheck(dialog, kEnvInkPopupCheck, machinePopup != 1);
    SetCheck(dialog, kEnvInkNoticesCheck, false);
    Click(dialog, IDCANCEL);
    ASSERT_EQ(kPreferencesCancelled, call->Result());
    EXPECT_EQ(machinePopup, Value(kIoEnablePopup));
    // Setting the value to 0 makes each OK case below prove that checking the ink popup is what
    // writes 1.
    SetValue(kIoEnablePopup, 0);

    struct Case {
        bool bannerOn;
        LONG promotionBefore;
        LONG promotionAfter;
    };
    // The stored banner value is always the opposite of what the case then checks, so every case
    // changes it. The promotion value goes from 5 to 0 when the banner is on, from 5 to -1 when it
    // is off, and stays at 1 when it is off.
    for (const Case& c : {Case{true, 5, 0}, Case{false, 5, -1}, Case{false, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "banner " << c.bannerOn << " promotion " << c.promotionBefore);
        SetValue(kSsGetBanner, c.bannerOn ? 0 : 1);
        SetValue(kSsShowPromotionDlg, static_cast<DWORD>(c.promotionBefore));
        dialog = Open(call, Request());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, kEnvBannerCheck)));
        SetCheck(dialog, kEnvBannerCheck, c.bannerOn);
        SetCheck(dialog, kEnvInkPopupCheck, true);
        SetCheck(dialog, kEnvInkNoticesCheck, false);
        Click(dialog, IDOK);
        ASSERT_EQ(kPreferencesOk, call->Result());
        EXPECT_EQ(c.bannerOn ? 1 : 0, Value(kSsGetBanner));
        EXPECT_EQ(c.promotionAfter, Value(kSsShowPromotionDlg));
        EXPECT_EQ(1, Value(kIoEnablePopup));
        // Clearing the ink notices check writes 0 under IC_JP.
        EXPECT_EQ(0, Value(kEnvCheck, L"IC_JP"));
        EXPECT_EQ(1, Value(kTrayIconSelected));  // the profile's, untouched
    }
    // The icon stayed on: the start-up entry names the tray agent and its command file.
    std::wstring data;
    // The tray icon was never turned off in this test, so the start-up entry must still exist and
    // name the command file location.
    ASSERT_TRUE(ReadStartupEntry(m_name, data));
    EXPECT_NE(data.find(L"/EF \"HKCU\""), std::wstring::npos);
    for (const auto& start : m_starter.Starts()) {
        DeleteOwnCommandFile(WideText(CommandFileOfStartupCommand(U16Text(start.commandLine))));
    }
}

}  // namespace
}  // namespace zev
