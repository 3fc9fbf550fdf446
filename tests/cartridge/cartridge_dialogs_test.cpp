// The cartridge dialogs as a user sees them, from the sample resource modules under Xvfb, against
// the printer simulator's nine-ink printer and the progress library stand-in: the ink information
// dialog's rows, the status window's cartridge chip wait with its date rule and remembered OK, and
// the two pre-print waits ending by their printer's or job's conditions.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cartridge/csic_region_settings.h"
#include "cartridge/csic_wait_dialog.h"
#include "cartridge/csic_warning_dlg.h"
#include "cartridge/double_sides_dlg.h"
#include "cartridge/ink_info_dlg.h"
#include "cartridge/ink_info_rules.h"
#include "cartridge/pw_alert_dlg.h"
#include "comm/bdapi_base.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "progress/progress_meter.h"
#include "progress/progress_rules.h"
#include "support/dialog_answerer.h"
#include "support/progress_lib_script.h"
#include "support/recording_seams.h"
#include "support/registry_value_guard.h"
#include "support/simulator_test_base.h"
#include "support/window_test.h"

namespace zev {
namespace {

using test::DialogAnswerer;

// One row per slot of the nine-ink printer: Step writes both values of a row into that slot's ink
// line, and the first value is also the code handed to the ink information dialog for the slot.
constexpr int kInks[9][2] = {{0x07, 0x05}, {0x0F, 0x0C}, {0x0B, 0x00}, {0x0A, 0x08}, {0x06, 0x04},
                             {0x03, 0x01}, {0x04, 0x02}, {0x01, 0x00}, {0x05, 0x03}};
const char kPrinterHead[] =
    "[printer nine]\nname = ORVIK ZV-9900\nport = COM1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n";

// Builds one simulator step with status 4 and one ink line per kInks row, then the extra lines;
// the first row gives "ink = 7 5 60 0x50". The leading and trailing newlines keep sections apart
// when steps are appended one after another.
std::string Step(const std::string& extra) {
    std::string text = "\n[step nine]\nstatus = 4\n";
    for (const auto& ink : kInks) {
        text += "ink = " + std::to_string(ink[0]) + " " + std::to_string(ink[1]) + " 60 0x50\n";
    }
    return text + extra + "\n";
}

// Chip(2, "logo = OTHER") gives a [chip nine] section with "slot = 2" followed by the body.
std::string Chip(int slot, const std::string& body) {
    return "\n[chip nine]\nslot = " + std::to_string(slot) + "\n" + body + "\n";
}

// Genuine chips whose ink codes are the sample's CSIC entries (0x9900 + n); slots in special
// get their own body instead.
std::string Chips(const std::map<int, std::string>& special = {}) {
    std::string text;
    for (int slot = 0; slot < 9; ++slot) {
        const auto it = special.find(slot);
        // A default chip for slot 0 gets ic1 = 39168 (0x9900) with year 25 and month 3, which the
        // ink information test expects back as the date "2025-03".
        text += Chip(slot, it != special.end() ? it->second
                                               : "year = 25\nmonth = 3\nic1 = " + std::to_string(0x9900 + slot) +
                                                     "\nic2 = 1\nlogo = ORVIK");
    }
    return text;
}

// The zero-filled buffer yields an empty string when the control is missing or holds no text;
// longer text is cut to 511 characters.
std::wstring Text(HWND dialog, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// As with Text, a string id missing from the module gives an empty result rather than a failure.
std::wstring Resource(HMODULE module, UINT id) {
    wchar_t text[512] = {};
    ::LoadStringW(module, id, text, 512);
    return text;
}

class CartridgeDialogsTest : public test::SimulatorTestBase {
protected:
    CartridgeDialogsTest() : SimulatorTestBase(L"zevcdlg") {}

    // CopyFileW with failIfExists set leaves an existing file alone, and the flag records whether
    // this suite made the copy, so TearDownTestSuite deletes only its own copy.
    static void SetUpTestSuite() {
        // The progress library stand-in as the meter's default interface library.
        s_copiedProgressLibrary =
            ::CopyFileW((Folder() + L"progresslib.dll").c_str(), (Folder() + kDefaultProgressLibrary).c_str(), TRUE) != 0;
    }
    static void TearDownTestSuite() {
        if (s_copiedProgressLibrary) ::DeleteFileW((Folder() + kDefaultProgressLibrary).c_str());
    }
    // Returns the folder of the running test program with its trailing backslash; with no
    // backslash in the path, find_last_of gives npos, npos + 1 wraps to 0, and the result is
    // empty.
    static std::wstring Folder() {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path);
        return folder.substr(0, folder.find_last_of(L'\\') + 1);
    }

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        m_nine = installed.nineInk;
        // Both modules are mapped as data files, used only for their strings, dialogs and
        // pictures, without running their code.
        m_resources.Reset(::LoadLibraryExW((installed.packageDir + L"\\ZVRESENU.DLL").c_str(), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE));
        m_pictures.Reset(
            ::LoadLibraryExW((installed.packageDir + L"\\ZVBMP.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        // The dialogs below load all their texts and pictures from these two handles, so nothing
        // can run without them.
        ASSERT_TRUE(m_resources && m_pictures);
        CBdApiBase::Process().SetPrinterIdentity(m_nine.driverName.c_str(), m_nine.modelId.c_str(),
                                                 m_nine.printerName.c_str());
        m_context.resources = m_resources.Get();
        m_context.pictures = m_pictures.Get();
        m_context.printerName = m_nine.printerName;
        m_context.portName = m_nine.portName;
        m_context.inkInfoFile = installed.driverDir + L"\\ZV9PROF.INI";
        // The trailing backslash lets file names be appended directly, as the warning test does
        // with its own folders.
        m_context.installFolder = installed.driverDir + L"\\";
        CsicCheckSettings& s = m_context.settings;
        // Zero start delays and 20 ms periods keep each test's waits short.
        s.statusStartDelayMs = 0;
        s.commandStartDelayMs = 0;
        s.commandPeriodMs = 20;
        s.firstRequestDelayMs = 0;
        s.resendDelayMs = 20;
        s.receiveLocalMs = 2000;
        s.checkLimitMs = 30000;
        // The pace in force before is kept in m_pace and put back in TearDown, so later tests see
        // the earlier pace again.
        m_pace = SetProgressMeterPace({20, 2});
    }
    void TearDown() override {
        SetProgressMeterPace(m_pace);
        SimulatorTestBase::TearDown();
    }

    // A meter following job 41 of the progress library stand-in, with wait flags pending once it
    // has read them; null when the flag does not come.
    std::unique_ptr<CProgressMeter> MeterWithWait(DWORD flag) {
        // Initialize and AddPMJob report success as 1; any other result gives null at once. The
        // wait loop needs the pending flags to equal flag exactly, so extra flags set alongside it
        // do not count, and WaitFor giving up also yields null.
        auto meter = std::make_unique<CProgressMeter>();
        if (meter->Initialize(L"ZV cartridge dialog test", L"FILE:") != 1) return nullptr;
        meter->SetMeterOption(kMeterOptionAutoClear, kStatusWindowAutoClear);
        if (meter->AddPMJob(41, 1) != 1) return nullptr;
        DWORD pending = 0;
        if (!test::WaitFor([&] { return meter->GetWaitReason(&pending) == 1 && pending == flag; })) return nullptr;
        return meter;
    }

    test::SamplePrinter m_nine;
    ScopedLibrary m_resources;
    ScopedLibrary m_pictures;
    CsicDialogContext m_context;
    ProgressMeterPace m_pace;
    static bool s_copiedProgressLibrary;
};
// False until SetUpTestSuite copies the library; it is static because the copy is shared by every
// test of the suite.
bool CartridgeDialogsTest::s_copiedProgressLibrary = false;

// A progress library script: job 41 waits with flags.
std::string WaitingJob(const std::string& waitLine) {
    // The wait line sits between the job line and its items, for example "wait 1001 0x4" in the
    // double-sided test, so each test picks the flags the job waits with.
    return "job 41 1001\n" + waitLine + "\nitem 1001 101 u32 2\nitem 1001 102 u32 4 9\nitem 1001 103 u32 5 10\n";
}

TEST_F(CartridgeDialogsTest, InkInformationRowsOfANineInkReply) {
    // Slot 2: another logo; slot 3: a reply that does not parse; slot 5: no production year;
    // slot 7: a black entry (BLACK03, "Photo black") by its codes.
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0007\n") + Step("") +
                  Chips({{2, "year = 24\nmonth = 0x0B\nic1 = 39173\nic2 = 1\nlogo = OTHER"},
                         {3, "reply = \"@BDC PS\\r\\nii:01;garbage\""},
                         {5, "month = 3\nic1 = 39176\nic2 = 1\nlogo = ORVIK"},
                         {7, "year = 26\nmonth = 1\nic1 = 39175\nic2 = 1\nlogo = ORVIK"}}));
    // Both texts come from the sample's resource module, so the expectations follow its strings
    // rather than fixed words.
    const std::wstring na = Resource(m_resources.Get(), csic::kInkInfoNotAvailable);
    const std::wstring genuine = Resource(m_resources.Get(), csic::kInkInfoGenuine);
    std::wstring cells[9][4];
    uint16_t codes[9];
    // The dialog is given the first value of each kInks row as the code of its slot.
    for (int i = 0; i < 9; ++i) codes[i] = static_cast<uint16_t>(kInks[i][0]);
    bool iconsSet = true;
    CInkInfoDlg dialog(m_context);
    // The answerer acts once the slot 8 genuine-column control exists, then waits up to 20 seconds
    // for its text. Rows fill in as replies arrive, so the last row filling means every row has
    // been read before the cells are copied and the dialog is cancelled.
    DialogAnswerer answer(::GetCurrentThreadId(), csic::InkInfoTextId(8, csic::kColumnGenuine), IDCANCEL, [&](HWND dlg) {
        test::WaitFor([&] { return !Text(dlg, csic::InkInfoTextId(8, csic::kColumnGenuine)).empty(); }, 20000);
        for (int slot = 0; slot < 9; ++slot) {
            for (int column = 0; column < 4; ++column) cells[slot][column] = Text(dlg, csic::InkInfoTextId(slot, column));
            iconsSet = iconsSet && ::SendDlgItemMessageW(dlg, csic::InkInfoIconId(slot), STM_GETICON, 0, 0) != 0;
        }
    });
    EXPECT_EQ(dialog.DoModal(codes), IDCANCEL);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(dialog.Phase(), CInkInfoDlg::kPhaseDone);
    EXPECT_TRUE(iconsSet);
    // Slot 0: "@ ZV99 Light Magenta" (COLOR00, brand text for "@"), a colour label, its date.
    EXPECT_EQ(cells[0][csic::kColumnDate], L"2025-03");
    EXPECT_EQ(cells[0][csic::kColumnName], L"ORVIK ZV99 Light Magenta");
    EXPECT_EQ(cells[0][csic::kColumnKind], Resource(m_resources.Get(), 30800));
    EXPECT_EQ(cells[0][csic::kColumnGenuine], genuine);
    EXPECT_EQ(cells[1][csic::kColumnKind], Resource(m_resources.Get(), 30780));
    EXPECT_EQ(cells[2][csic::kColumnDate], L"2024-11");
    EXPECT_EQ(cells[2][csic::kColumnGenuine], L"OTHER");
    // Slot 3's reply does not parse, so all four of its columns show the not-available text rather
    // than partial values.
    for (int column = 0; column < 4; ++column) EXPECT_EQ(cells[3][column], na) << column;
    EXPECT_EQ(cells[5][csic::kColumnDate], na);
    EXPECT_EQ(cells[5][csic::kColumnName], L"ORVIK ZV99 Yellow");
    EXPECT_EQ(cells[7][csic::kColumnName], L"ORVIK ZV99 Photo Black");
    EXPECT_EQ(cells[7][csic::kColumnKind], Resource(m_resources.Get(), 30783));
    // Nine is one send per slot, the unparsable slot 3 included.
    EXPECT_EQ(Calls("BDSend").size(), 9u) << "slot 4 was asked after slot 3 failed to parse, and so on";
}

// Without a command channel no chip is asked; the dialog is given no codes and every cell shows
// not-available.
TEST_F(CartridgeDialogsTest, InkInformationWithoutACommandChannelShowsNothingAvailable) {
    // The printer offers a status channel only: no command channel to ask the chips on.
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0004\n") + Step(""));
    const std::wstring na = Resource(m_resources.Get(), csic::kInkInfoNotAvailable);
    int notAvailable = 0;
    CInkInfoDlg dialog(m_context);
    DialogAnswerer answer(::GetCurrentThreadId(), csic::InkInfoTextId(0, 0), IDCANCEL, [&](HWND dlg) {
        for (int slot = 0; slot < 9; ++slot) {
            for (int column = 0; column < 4; ++column) notAvailable += Text(dlg, csic::InkInfoTextId(slot, column)) == na;
        }
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    // 36 is nine slots times four columns, each holding the not-available text.
    EXPECT_EQ(notAvailable, 36);
    EXPECT_TRUE(Calls("BDSend").empty());
}

TEST_F(CartridgeDialogsTest, ChipWaitFollowsTheDateRuleAndRemembersAnOk) {
    // Nation 11: date rule 1 (a week). The printer gives no RC code, so the rule applies; slot 6's
    // chip has another logo.
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0007\n") + Step("") +
                  Chips({{6, "ic1 = 39174\nic2 = 1\nlogo = OTHER"}}));
    // The guard puts the nation value back after the test; 6 is the byte size of "11" with its
    // terminator in UTF-16, three characters of two bytes.
    test::RegistryValueGuard nation(L"Software\\ORVIK\\ZEVA", L"Software\\ORVIK\\ZEVA\\Debug", L"Debug_Nation");
    ASSERT_TRUE(nation.Set(REG_SZ, L"11", 6));
    CRegKey debugToday(HKEY_LOCAL_MACHINE, kCsicDebugKey, true);
    // Fixes today as 2026-12-17 for the check, so the case dates below are measured from it: the
    // 14th is three days back, the 9th eight.
    ASSERT_TRUE(debugToday.WriteString(kCsicDebugToday, L"2026,12,17"));
    wchar_t target[kMaxText] = {};
    // The registration key of the printer, returned in target, holds CsicLastCheck; 0 means it was
    // found or registered.
    ASSERT_EQ(GetOrRegisterTarget(m_nine.printerName.c_str(), m_nine.portName.c_str(), m_nine.modelId.c_str(), nullptr,
                                  target, kMaxText, nullptr),
              0);
    CRegKey registration(HKEY_CURRENT_USER, target, false, KEY_ALL_ACCESS);
    test::ProgressLibScript script(WaitingJob("wait 1001 0x1"));
    auto meter = MeterWithWait(0x1);
    ASSERT_TRUE(meter);

    struct Case {
        const wchar_t* last;  // CsicLastCheck before, or null
        int button;           // the answer, 0 when no warning may show
        INT_PTR result;
        const wchar_t* after;
    };
    // A check that goes on writes today's date back with four-digit month and day, as in
    // "2026,0012,0017"; a cancelled or skipped check leaves the old value in place.
    const Case cases[] = {
        {L"2026,0012,0014", 0, kCsicWaitNoCheck, L"2026,0012,0014"},   // three days ago: no check
        {L"2026,0012,0009", IDCANCEL, kCsicWaitCancelled, L"2026,0012,0009"},  // eight days ago
        {L"2027,0001,0001", 32102, kCsicWaitGoOn, L"2026,0012,0017"},   // in the future: counts as none
        {L"2026,13,40", 32102, kCsicWaitGoOn, L"2026,0012,0017"},       // malformed: counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.last, c.last + wcslen(c.last)));
        ASSERT_TRUE(registration.WriteString(kCsicLastCheck, c.last));
        CCsicWaitDialog wait(m_context);
        // When no warning may show, IDCANCEL is armed only so that an answerer exists, and
        // Answered() must then stay false.
        DialogAnswerer answer(::GetCurrentThreadId(), 32102, c.button == 0 ? IDCANCEL : c.button, {}, 20000);
        EXPECT_EQ(wait.DoModal(meter.get()), c.result);
        EXPECT_EQ(answer.Answered(), c.button != 0);
        // Every case shows variant 2 under the nation set above, whatever the date.
        EXPECT_EQ(wait.Variant(), 2);
        EXPECT_EQ(registration.ReadText(kCsicLastCheck), c.after);
    }
    EXPECT_EQ(CCsicWaitDialog(m_context).DoModal(nullptr), kCsicWaitNoCheck) << "no meter: no check";
    meter->Destroy();
    debugToday.DeleteValue(kCsicDebugToday);
    // Removes the registration key that GetOrRegisterTarget found or made, together with the
    // CsicLastCheck value written into it.
    RemoveTargetKey(target);
}

TEST_F(CartridgeDialogsTest, DoubleSidedWaitEndsByTheUserOrTheJob) {
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0007\n") + Step(""));
    test::ProgressLibScript script(WaitingJob("wait 1001 0x4"));
    auto meter = MeterWithWait(0x4);
    ASSERT_TRUE(meter);
    test::UiThread ui;
    // The host window, created through ui.Call on the UiThread, stands in as the status window
    // that owns the wait dialogs.
    HWND status = ui.Call([] { return test::CreateTestHost(40, 40, 300, 200); });
    ULONG_PTR before = 0;
    // before and after start from different values, so the comparison cannot pass just because
    // both reads failed and left their variables untouched.
    meter->GetMeterOption(kMeterOptionNoticeWindow, &before);

    std::wstring text;
    {
        CDoubleSidesDlg turn(m_context.resources, m_context.pictures, status);
        DialogAnswerer answer(::GetCurrentThreadId(), kDoubleSidesContinue, kDoubleSidesContinue,
                              [&](HWND dlg) { text = Text(dlg, kDoubleSidesText); });
        // Pressing continue ends the double-sided wait with kJobWaitGoOn; the text read on the way
        // is compared with its resource string after the dialog has closed.
        EXPECT_EQ(turn.DoModal(kWaitDoubleSided, meter.get(), kBdKindPrinter, m_nine.printerName.c_str(), 41),
                  kJobWaitGoOn);
        EXPECT_TRUE(answer.Answered());
        EXPECT_FALSE(turn.IsRightToLeft());
    }
    EXPECT_EQ(text, Resource(m_context.resources, kDoubleSidesTextString));
    ULONG_PTR after = 1;
    meter->GetMeterOption(kMeterOptionNoticeWindow, &after);
    EXPECT_EQ(after, before) << "the notice window is given back";

    // The status window ends the wait; a wait for another reason ends at once.
    {
        CDoubleSidesDlg turn(m_context.resources, m_context.pictures, status);
        // A button of 0 presses nothing: the callback only posts WM_WAITDIALOG_ERROR, and the
        // dialog closing on it gives kJobWaitEnded.
        DialogAnswerer answer(::GetCurrentThreadId(), kDoubleSidesContinue, 0, [&](HWND dlg) {
            ::PostMessageW(dlg, WM_WAITDIALOG_ERROR, 0, 0);
        });
        EXPECT_EQ(turn.DoModal(kWaitDoubleSided, meter.get(), kBdKindPrinter, m_nine.printerName.c_str(), 41),
                  kJobWaitEnded);
    }
    CDoubleSidesDlg other(m_context.resources, m_context.pictures, status);
    // 0x2 is not the double-sided wait reason, so DoModal returns kJobWaitGoOn without waiting;
    // with no meter the same happens.
    EXPECT_EQ(other.DoModal(0x2, meter.get(), kBdKindPrinter, m_nine.printerName.c_str(), 41), kJobWaitGoOn);
    EXPECT_EQ(other.DoModal(kWaitDoubleSided, nullptr, kBdKindPrinter, m_nine.printerName.c_str(), 41), kJobWaitGoOn);
    meter->Destroy();
}

TEST_F(CartridgeDialogsTest, PowerWaitShowsWhileThePrinterIsOffAndEndsWhenItIsOn) {
    // Off (byte 167 without bit 0x08) for a few polls, then a reply without that field: on.
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0007\n") +
                  Step("calls = 6\ndata28 = 0x00") + Step(""));
    wchar_t target[kMaxText] = {};
    // Records whether a registration key existed before the test, so that only a key created
    // during the test is removed at the end.
    const bool registered = FindTargetKey(m_nine.printerName.c_str(), false, target, kMaxText) == 0;
    test::ProgressLibScript script(WaitingJob("wait 1001 0x10000"));
    auto meter = MeterWithWait(0x10000);
    ASSERT_TRUE(meter);
    std::wstring shownText;
    {
        CPwAlertDlg power(m_context.resources, nullptr, StatusPollTiming{0, 20});
        // Answer 0: the answerer only reads the text and presses nothing, so the dialog has to
        // close by itself once a reply without the off field arrives, which DoModal reports as
        // kJobWaitGoOn.
        DialogAnswerer watch(::GetCurrentThreadId(), kPwAlertStop, 0, [&](HWND dlg) { shownText = Text(dlg, kPwAlertText); });
        EXPECT_EQ(power.DoModal(m_nine.printerName.c_str(), m_nine.portName.c_str(), m_nine.modelId.c_str(), meter.get(),
                                41),
                  kJobWaitGoOn);
        EXPECT_TRUE(watch.Answered()) << "shown while the printer was off";
    }
    EXPECT_EQ(shownText, Resource(m_context.resources, kPwAlertTextString));

    // The user stops the job while the printer stays off.
    WriteScenario(kPrinterHead + std::string("channel = 0x10000005 0x0007\n") + Step("data28 = 0x00"));
    {
        CPwAlertDlg power(m_context.resources, nullptr, StatusPollTiming{0, 20});
        DialogAnswerer stop(::GetCurrentThreadId(), kPwAlertStop, kPwAlertStop);
        // An empty port with a printer name still shows the dialog, and pressing stop ends the
        // wait with kJobWaitEnded.
        EXPECT_EQ(power.DoModal(m_nine.printerName.c_str(), L"", m_nine.modelId.c_str(), meter.get(), 41), kJobWaitEnded);
        EXPECT_TRUE(stop.Answered());
    }
    CPwAlertDlg power(m_context.resources, nullptr);
    EXPECT_EQ(power.DoModal(L"", L"", L"", meter.get(), 41), kJobWaitGoOn) << "neither printer nor port";
    EXPECT_EQ(power.DoModal(m_nine.printerName.c_str(), L"", L"", meter.get(), 0), kJobWaitGoOn) << "no job";
    meter->Destroy();
    if (!registered && FindTargetKey(m_nine.printerName.c_str(), false, target, kMaxText) == 0) RemoveTargetKey(target);
}

TEST_F(CartridgeDialogsTest, WarningOffersHelpOnlyForAnExistingFileWithAPathThatFits) {
    // The help file of the variant in a folder of the test's own.
    const std::wstring folder = m_folder + L"\\";
    // An empty file named by string 33212 of the resource module, placed in this test's own
    // folder.
    const std::wstring help = folder + Resource(m_context.resources, 33212);
    HANDLE file = ::CreateFileW(help.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
    test::RecordingHelpViewer viewer;
    ScopedSeam<HelpViewer> useViewer(viewer);
    struct Case {
        const char* what;
        std::wstring installFolder;
        int helpFlag;
        bool helpShown;
    };
    const Case cases[] = {
        {"existing file", folder, 1, true},
        {"no help flag", folder, 0, false},
        {"no such file", folder + L"none\\", 1, false},
        {"a path over 259 characters", folder + std::wstring(250, L'x') + L"\\", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CsicWarningRequest request;
        request.flags[0] = 1;
        request.names[0] = L"ZV99 Light Magenta";
        request.helpFlag = c.helpFlag;
        request.installFolder = c.installFolder;
        CCsicWarningDlg warning(m_context.resources, m_context.pictures, 1, nullptr);
        bool helpShown = false;
        // Help is clicked only when its button is visible, so the viewer's call count shows how
        // many cases offered it.
        DialogAnswerer answer(::GetCurrentThreadId(), kCsicWarnOk, kCsicWarnOk, [&](HWND dlg) {
            HWND button = ::GetDlgItem(dlg, kCsicWarnHelp);
            helpShown = button != nullptr && ::IsWindowVisible(button);
            if (helpShown) ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(kCsicWarnHelp, BN_CLICKED), 0);
        });
        EXPECT_EQ(warning.DoModal(request), IDOK);
        EXPECT_EQ(helpShown, c.helpShown);
        EXPECT_EQ(warning.ShownVariant(), 1);
    }
    const std::vector<test::HelpCall> calls = viewer.Calls();
    // Only the existing-file case shows the help button, so exactly one call reaches the viewer,
    // with the html flag set and the full path of the help file.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].html);
    EXPECT_EQ(calls[0].file, help);
    ::DeleteFileW(help.c_str());
}

TEST_F(CartridgeDialogsTest, AVariantWithoutItsTemplateShowsTheDefaultWarning) {
    // The test program has no warning templates; the sample module has all four.
    const HMODULE none = ::GetModuleHandleW(nullptr);
    // GetModuleHandleW(nullptr) is the test program, which has no warning templates, so every
    // variant falls back to 0, including -1 and 4.
    for (int variant : {-1, 0, 1, 2, 3, 4}) EXPECT_EQ(CCsicWarningDlg::EffectiveVariant(none, variant), 0) << variant;
    for (int variant : {1, 2, 3}) {
        // In the sample module, variants 1 to 3 are kept as asked.
        EXPECT_EQ(CCsicWarningDlg::EffectiveVariant(m_context.resources, variant), variant) << variant;
    }
    // The fallback variant 0 uses dialog template 132.
    EXPECT_EQ(CCsicWarningDlg::TemplateOf(CCsicWarningDlg::EffectiveVariant(none, 2)), 132u);
}

TEST(PwPollInterval, TakesThePartBeforeTheComma) {
    EXPECT_EQ(PwPollInterval(L"15,60", 5), 15u);
    EXPECT_EQ(PwPollInterval(L"30", 5), 30u);
    // A zero interval, text that does not parse and an empty string all give the default passed as
    // the second argument.
    EXPECT_EQ(PwPollInterval(L"0", 5), 5u) << "never poll at 0";
    EXPECT_EQ(PwPollInterval(L"garbage", 5), 5u);
    EXPECT_EQ(PwPollInterval(L"", 7), 7u);
}

}  // namespace
}  // namespace zev
