// The status window as a printer driver opens it: PrStartView of the loaded zevcore.dll runs on a
// worker thread, against the printer simulator and a printing side played by the test (the
// monitor map file held, the registry mailbox written), and the window is watched from outside:
// its caption, texts, visibility, the registry values it writes, and when it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/zevcore_host.h"
#include "comm/status_mailbox.h"
#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/shared_map.h"
#include "foundation/window_check.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "status/status_history.h"
#include "status_encoder.h"
#include "support/hex_text.h"
#include "support/simulator_test_base.h"
#include "support/test_driver.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "support/progress_lib_script.h"
#include "support/view_request_record.h"
#include "foundation/job_descriptor.h"

namespace zev::test {
namespace {

const std::wstring kPrinter = L"ZV api start view";
constexpr int kStatusTitle = 384;
constexpr int kStatusText = 212;

// Texts of the sample's English module: the caption, and the title (384) of each state.
const std::wstring kCaption = L"Printer Status : " + kPrinter;
const std::wstring kSearching = L"Getting the printer status.";
const std::wstring kReady = L"Ready.";
const std::wstring kPaperOut = L"Out of paper.";
const std::wstring kInUse = L"The printer is in use.";  // mailbox state 3
const std::wstring kOffline = L"The printer is set to work offline.";
const std::wstring kNoCommunication = L"Cannot communicate with the printer.";

std::vector<uint8_t> ReadyReply() {
    PrinterFields f;
    f.status = 0x04;
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 60, std::nullopt},
              {0x04, 0x02, 50, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    f.maintenance = {40};
    return EncodeBinaryStatus(f);
}

std::vector<uint8_t> PaperOutReply() {
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x06;
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 60, std::nullopt},
              {0x04, 0x02, 50, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    return EncodeBinaryStatus(f);
}

std::wstring TextOf(HWND hwnd) { return WindowText(hwnd); }

std::vector<HWND> StatusWindows(const std::wstring& printer) { return FindOwnDialogs(printer); }

// What the single-instance check finds in the printer's status window slot: 1 and the window
// while a live one is registered, 0 when the slot is free (the probe's own entry is removed).
int ProbeSlot(HWND* other) {
    ScopedHandle map;
    const ExpectedWindow expected{L"#32770", kPrinter.c_str()};
    const int result = MultiExecuteCheck(kPrinter.c_str(), L"", kMapKindStatus, ::GetDesktopWindow(), other, &map,
                                         expected);
    if (result == 0) ClearMapEntry(map.Get(), kPrinter.c_str(), L"", kMapKindStatus);
    return result;
}

// The printing side of one printer: it owns the channel (the monitor map file) and hands statuses
// to the window through the mailbox of the printer's registration.
class PrintingSide {
public:
    explicit PrintingSide(const std::wstring& printer)
        : m_map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                     MonitorMapFileName(printer).c_str())),
          m_mailbox(printer.c_str(), L"") {}
    bool Holding() const { return m_map.Valid(); }
    // A new status: "Status", "Channel" and then "ComStatus" = 1.
    bool Post(const std::vector<uint8_t>& reply) {
        return m_mailbox.WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1);
    }
    bool SetComStatus(DWORD value) { return m_mailbox.WriteComStatus(value); }

private:
    ScopedHandle m_map;
    CMailboxKey m_mailbox;
};

class StartViewTest : public SimulatorTestBase {
protected:
    StartViewTest() : SimulatorTestBase(L"zevsv") {}

    // The model of the test's printer.
    virtual const SamplePrinter& Model() const { return SampleFourInk(); }

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AddSamplePrinter(kPrinter, Model()));
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        WritePrinter("[step v]\nstatus = 4\nink = 0x01 0x00 80\n");
        // The registration exists before the window looks for it.
        wchar_t key[kMaxText] = {};
        ASSERT_EQ(GetOrRegisterTarget(kPrinter.c_str(), L"", Model().modelId.c_str(), nullptr, key, kMaxText,
                                      nullptr),
                  0);
        m_target = key;
    }

    void TearDown() override {
        for (auto& run : m_runs) CloseAndJoin(*run);
        m_host.Unload();
        if (!m_target.empty()) RemoveTargetKey(m_target.c_str());
        SetPrinterWorkOffline(kPrinter, false);
        DeleteSamplePrinter(kPrinter);
        SimulatorTestBase::TearDown();
    }

    void WritePrinter(const std::string& steps, const std::string& extra = "") {
        WriteScenario("[printer v]\nname = " + std::string(kPrinter.begin(), kPrinter.end()) +
                      "\nport = " + std::string(Model().portName.begin(), Model().portName.end()) +
                      "\ndevice_id = MDL:" + std::string(Model().modelId.begin(), Model().modelId.end()) +
                      ";\nchannel = 0x10000005 0x0007\n" + steps + extra);
    }

    struct Run {
        std::thread thread;
        std::atomic<bool> done{false};
        std::atomic<int> result{-1};
    };

    // PrStartView on a thread of its own, as a driver's user interface calls it.
    Run& Open(int view, std::vector<uint8_t> request = {}) {
        m_runs.push_back(std::make_unique<Run>());
        Run& run = *m_runs.back();
        run.thread = std::thread([this, &run, view, request] {
            const SamplePrinter& m = Model();
            run.result = m_host->PrStartView(view, kPrinter.c_str(), m.driverName.c_str(), m.portName.c_str(),
                                             m.modelId.c_str(), L"", L"", request.empty() ? nullptr : request.data(),
                                             static_cast<DWORD>(request.size()));
            run.done = true;
        });
        return run;
    }

    HWND WaitWindow(DWORD limitMs = 10000) {
        HWND found = nullptr;
        WaitFor(
            [&] {
                const auto windows = StatusWindows(kPrinter);
                found = windows.empty() ? nullptr : windows.front();
                return found != nullptr;
            },
            limitMs);
        return found;
    }

    static bool WaitEnded(Run& run, DWORD limitMs) {
        if (!WaitFor([&] { return run.done.load(); }, limitMs)) return false;
        if (run.thread.joinable()) run.thread.join();
        return true;
    }

    // Ends a window that is still open, the way a user would not be refused.
    static void CloseAndJoin(Run& run) {
        if (!run.done) {
            for (HWND w : StatusWindows(kPrinter)) ::PostMessageW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        }
        WaitEnded(run, 15000);
        if (run.thread.joinable()) run.thread.join();
    }

    static bool WaitText(HWND window, int id, const std::wstring& expected, DWORD limitMs = 10000) {
        return WaitFor([&] { return TextOf(::GetDlgItem(window, id)) == expected; }, limitMs);
    }

    DWORD TargetDword(const wchar_t* name, DWORD fallback = 0xDEADBEEF) const {
        CRegKey key(HKEY_CURRENT_USER, m_target.c_str());
        return key.ReadDword(name, fallback);
    }

    ZevCoreHost m_host;
    std::wstring m_target;
    std::vector<std::unique_ptr<Run>> m_runs;
};

// The detail view that the user opened follows the printing side's statuses, with every text it
// owns from the resource module, and writes its poll interval; WM_CLOSE ends it and the export
// returns 0.
TEST_F(StartViewTest, DetailViewFollowsTheStatesAndEndsOnClose) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Holding());
    ASSERT_TRUE(side.SetComStatus(2));  // nothing new yet: the window searches
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), kCaption);
    EXPECT_EQ(TextOf(::GetDlgItem(window, kStatusTitle)), kSearching);
    EXPECT_EQ(TextOf(::GetDlgItem(window, kStatusText)), L"Please wait.");
    EXPECT_EQ(TextOf(::GetDlgItem(window, IDOK)), L"Close");
    EXPECT_EQ(TargetDword(L"Timer"), 10u) << "the driver's local monitoring interval";

    struct Step {
        const char* what;
        std::function<void()> act;
        std::wstring title;
    };
    const Step steps[] = {
        {"ready", [&] { ASSERT_TRUE(side.Post(ReadyReply())); }, kReady},
        {"out of paper", [&] { ASSERT_TRUE(side.Post(PaperOutReply())); }, kPaperOut},
        {"mailbox error", [&] { ASSERT_TRUE(side.SetComStatus(3)); }, kInUse},
        {"offline in the spooler",
         [&] {
             ASSERT_TRUE(SetPrinterWorkOffline(kPrinter, true));
             ASSERT_TRUE(side.SetComStatus(0));
         },
         kOffline},
        {"back online, no answer", [&] { ASSERT_TRUE(SetPrinterWorkOffline(kPrinter, false)); }, kNoCommunication},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(WaitText(window, kStatusTitle, step.title, 8000)) << ToUtf8(TextOf(::GetDlgItem(window, kStatusTitle)));
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_EQ(TextOf(window), kCaption);
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 8000));
    EXPECT_EQ(run.result, ZEV_VIEW_CLOSED);
    EXPECT_TRUE(StatusWindows(kPrinter).empty());
    HWND other = nullptr;
    EXPECT_EQ(ProbeSlot(&other), 0) << "the single-instance slot is cleared";
}

// Opened by the system as a pop-up: a ready printer closes it at once; an error that notifies
// keeps it, placed by the position memory, until the printer is ready again.
TEST_F(StartViewTest, PopupClosesOnReadyAndStaysForANotifiedError) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(ReadyReply()));
    Run& ready = Open(1);
    ASSERT_TRUE(WaitEnded(ready, 8000));
    EXPECT_EQ(ready.result, ZEV_VIEW_CLOSED);

    ASSERT_TRUE(side.Post(PaperOutReply()));
    Run& error = Open(1);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitText(window, kStatusTitle, kPaperOut));
    EXPECT_TRUE(::IsWindowVisible(window));
    // Nothing stored yet: the default place (centred in the work area) is used and written back.
    RECT r{};
    ::GetWindowRect(window, &r);
    const int screenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    EXPECT_EQ(static_cast<int>(TargetDword(L"PopupPOSX")), r.left);
    EXPECT_EQ(r.left, (screenWidth - (r.right - r.left)) / 2);
    EXPECT_EQ(static_cast<int>(TargetDword(L"PopupPOSY")), r.top);
    // A move is remembered; a minimised window's place is not.
    ::SetWindowPos(window, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitFor([&] { return TargetDword(L"PopupPOSX") == 40 && TargetDword(L"PopupPOSY") == 50; }, 3000));
    ::ShowWindow(window, SW_MINIMIZE);
    ::ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(TargetDword(L"PopupPOSX"), 40u);
    EXPECT_EQ(TargetDword(L"PopupPOSY"), 50u);

    ASSERT_TRUE(side.Post(ReadyReply()));
    ASSERT_TRUE(WaitEnded(error, 8000)) << "the ready printer closes the pop-up";
    EXPECT_EQ(error.result, ZEV_VIEW_CLOSED);
}

// A second request for the same printer goes to the window that exists and leaves no second
// window; a disabled close item refuses WM_CLOSE and Esc; a logoff that does not happen changes
// nothing; a suspend ends the window.
TEST_F(StartViewTest, SecondStartHandsOverAndOnlyRealEndsEndIt) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(PaperOutReply()));
    Run& first = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitText(window, kStatusTitle, kPaperOut));

    for (int view : {2, 1}) {
        SCOPED_TRACE(view);
        Run& second = Open(view);
        ASSERT_TRUE(WaitEnded(second, 8000));
        EXPECT_EQ(second.result, ZEV_VIEW_CLOSED);
        EXPECT_EQ(StatusWindows(kPrinter).size(), 1u);
        EXPECT_FALSE(first.done);
        HWND registered = nullptr;
        EXPECT_EQ(ProbeSlot(&registered), 1) << "the second window leaves the first one's slot alone";
        EXPECT_EQ(registered, window);
    }

    // Messages are sent, so each has been handled when the call returns.
    const auto send = [&](UINT msg, WPARAM wParam) {
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(window, msg, wParam, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    };
    send(WM_ENDSESSION, FALSE);
    HMENU menu = ::GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    send(WM_COMMAND, IDCANCEL);
    send(WM_CLOSE, 0);
    EXPECT_FALSE(first.done);
    EXPECT_TRUE(::IsWindow(window));

    ::PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    ASSERT_TRUE(WaitEnded(first, 8000));
    EXPECT_EQ(first.result, ZEV_VIEW_CLOSED);
}

// A printer whose status call hangs for 30 s: closing the window ends it within the thread limit
// (3 s) instead of waiting for the call.
TEST_F(StartViewTest, AHungPrinterDoesNotHoldTheClose) {
    const std::string release = "zev_start_view_release_" + std::to_string(::GetCurrentProcessId());
    WritePrinter("[step v]\nstatus = 4\n",
                 "[inject]\ncall = BDGetStatus\nhang = 30000\nrelease = " + release + "\n");
    ScopedHandle releaseEvent(::CreateEventA(nullptr, TRUE, FALSE, release.c_str()));
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForLog("inject:")) << "the status call hangs";
    const ULONGLONG closing = ::GetTickCount64();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 10000));
    const ULONGLONG took = ::GetTickCount64() - closing;
    EXPECT_EQ(run.result, ZEV_VIEW_CLOSED);
    EXPECT_LT(took, 6000u) << "the end waited " << took << " ms";
    // Released, the abandoned thread returns, frees its channel and lets the library go: once it
    // is unloaded here, nothing of the window is left in the process.
    ::SetEvent(releaseEvent.Get());
    m_host.Unload();
    EXPECT_TRUE(WaitFor([] { return ::GetModuleHandleW(L"zevcore.dll") == nullptr; }, 10000));
}

// With "TrayIconEnable" set and no start-up value for the printer, the launch starts the status
// window program with a command file holding "/TD" and the printer, byte for byte; with the
// start-up value present it starts nothing.
TEST_F(StartViewTest, TrayEntryQuestionStartsTheStatusWindowProgram) {
    const std::wstring log = m_folder + L"\\companion.log";
    ::SetEnvironmentVariableW(L"ZEV_COMPANION_LOG", log.c_str());
    struct EnvReset {
        ~EnvReset() { ::SetEnvironmentVariableW(L"ZEV_COMPANION_LOG", nullptr); }
    } envReset;
    {
        CRegKey target(HKEY_CURRENT_USER, m_target.c_str(), true);
        ASSERT_TRUE(target.WriteDword(L"TrayIconEnable", 1));
        CRegKey run(HKEY_CURRENT_USER, L"software\\Microsoft\\Windows\\CurrentVersion\\Run", true);
        run.DeleteValue(kPrinter.c_str());
    }
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(PaperOutReply()));
    Run& first = Open(2);
    ASSERT_NE(WaitWindow(), nullptr);
    wchar_t program[kMaxText] = {};
    ASSERT_EQ(GetStatusProgramPath(program, kMaxText, Model().driverName.c_str(), Model().modelId.c_str(),
                                   kPrinter.c_str()),
              1);
    ASSERT_TRUE(WaitFor([&] { return ReadAll(log).find("\r\nend ") != std::string::npos; }, 15000))
        << ToUtf8(program) << " " << ReadAll(log);
    const std::wstring text = L"/TD\n/P" + std::to_wstring(kPrinter.size()) + L" \"" + kPrinter + L"\"";
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    std::string hex = HexText(bytes);
    hex.pop_back();
    const std::string written = ReadAll(log);
    EXPECT_NE(written.find("program ZVRUN.EXE"), std::string::npos) << written;
    EXPECT_NE(written.find("file " + hex + "\r\n"), std::string::npos) << written;
    ::PostMessageW(WaitWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(first, 8000));

    ::DeleteFileW(log.c_str());
    {
        CRegKey run(HKEY_CURRENT_USER, L"software\\Microsoft\\Windows\\CurrentVersion\\Run", true);
        ASSERT_TRUE(run.WriteString(kPrinter.c_str(), L"\"C:\\zevtray.exe\""));
    }
    ASSERT_TRUE(side.Post(PaperOutReply()));  // the first window took the last one
    Run& second = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitText(window, kStatusTitle, kPaperOut));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(second, 8000));
    EXPECT_FALSE(FileExists(log)) << "nothing was started";
    CRegKey run(HKEY_CURRENT_USER, L"software\\Microsoft\\Windows\\CurrentVersion\\Run", true);
    run.DeleteValue(kPrinter.c_str());
}

// A printer switched off for the status monitor ("ZEVSetting" 1) opens nothing.
TEST_F(StartViewTest, SwitchedOffPrinterOpensNothing) {
    ScopedPrinter printer;
    ASSERT_TRUE(::OpenPrinterW(const_cast<wchar_t*>(kPrinter.c_str()), printer.Put(), nullptr));
    DWORD on = 1;
    ASSERT_EQ(::SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(L"ZEVSetting"), REG_DWORD,
                                reinterpret_cast<BYTE*>(&on), sizeof on),
              static_cast<DWORD>(ERROR_SUCCESS));
    Run& run = Open(2);
    ASSERT_TRUE(WaitEnded(run, 5000));
    EXPECT_EQ(run.result, ZEV_VIEW_NOT_OPENED);
    EXPECT_TRUE(StatusWindows(kPrinter).empty());
    DWORD off = 0;
    ::SetPrinterDataW(printer.Get(), const_cast<wchar_t*>(L"ZEVSetting"), REG_DWORD, reinterpret_cast<BYTE*>(&off),
                      sizeof off);
}

// The ZV-9900's profile gives communication errors a grace time (3 s) at start: until then a
// failing printer shows as searching, after it as not communicating.
class StartViewGraceTest : public StartViewTest {
protected:
    const SamplePrinter& Model() const override { return SampleNineInk(); }
};

TEST_F(StartViewGraceTest, CommunicationErrorsWaitForTheGraceTime) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.SetComStatus(0));  // the printing side reports an error at every poll
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    const ULONGLONG opened = ::GetTickCount64();
    EXPECT_EQ(TextOf(::GetDlgItem(window, kStatusTitle)), kSearching);
    // Polls fail from the first second on; the error shows only once the grace time is over.
    ASSERT_TRUE(WaitText(window, kStatusTitle, kNoCommunication, 10000));
    EXPECT_GE(::GetTickCount64() - opened, 2500u);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 8000));
}

// The ZV-6200 reports communication errors as such (EnableGetStatusErr): its setting is read on
// the first error, so the grace time, which hides only unreported errors, does not hide it.
class StartViewReportedErrorTest : public StartViewTest {
protected:
    const SamplePrinter& Model() const override { return SampleSixInk(); }
};

TEST_F(StartViewReportedErrorTest, AReportedErrorShowsAtOnce) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.SetComStatus(0));
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitText(window, kStatusTitle, kNoCommunication, 2500));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 8000));
}

// ---- job handling ----

// The progress library of the sample driver (ZVPROG64.DLL, the progress stand-in) in the program's
// folder, where the window loads it from, and the spooler check off (Wine's spooler knows no job).
class StartViewJobTest : public StartViewTest {
protected:
    void SetUp() override {
        StartViewTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(::CopyFileW((TestBinDir() + L"\\progresslib.dll").c_str(), Library().c_str(), FALSE));
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Orvik\\ZEVA\\Debug", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, m_debug.Put(), nullptr),
                  ERROR_SUCCESS);
        const DWORD on = 1;
        ::RegSetValueExW(m_debug.Get(), L"EnableProgress", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), 4);
    }
    void TearDown() override {
        StartViewTest::TearDown();
        if (m_debug) ::RegDeleteValueW(m_debug.Get(), L"EnableProgress");
        ::DeleteFileW(Library().c_str());
    }
    static std::wstring Library() { return TestBinDir() + L"\\ZVPROG64.DLL"; }

    ScopedKey m_debug;
};

// A job handed over with the request record of view type 3 is followed: the hidden window shows
// the progress view with the job's document while it prints, and closes by itself at its end.
TEST_F(StartViewJobTest, ProgressViewFollowsTheJobOfTheRequest) {
    ProgressLibScript script("job 77 1077\nalive 1077 4\nitem 1077 23 text Annual report.pdf\n"
                             "item 1077 101 u32 2\nitem 1077 102 u32 1 3\nitem 1077 103 u32 1 3\n");
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Holding());
    ASSERT_TRUE(side.Post(ReadyReply()));
    Run& run = Open(3, ViewRequestRecord({{kJobItemOption, u"1"}, {kJobItemJobId, u"77"}}));
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(window) != FALSE; }, 15000)) << script.Log();
    EXPECT_TRUE(WaitText(window, 300, L"Annual report.pdf", 15000)) << script.Log();
    // The job ends and no job is left: the window that the system opened closes.
    ASSERT_TRUE(WaitEnded(run, 30000)) << script.Log();
    EXPECT_EQ(run.result, ZEV_VIEW_CLOSED);
    EXPECT_NE(script.Log().find("Open printer=" + std::string(kPrinter.begin(), kPrinter.end())), std::string::npos)
        << script.Log();
}

// A visible dialog of this process with the given caption, or null.
HWND ProcessDialog(const wchar_t* caption) {
    HWND dialog = ::FindWindowExW(nullptr, nullptr, L"#32770", caption);
    DWORD process = 0;
    if (dialog) ::GetWindowThreadProcessId(dialog, &process);
    return dialog && process == ::GetCurrentProcessId() && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

// The troubleshooting button of a paper jam opens the sample's paper topic over the window. While it is open the window drops the printing side's statuses and ignores a second
// press; when it closes, the window reads the status again and shows the one that came meanwhile.
TEST_F(StartViewTest, TroubleshootingHoldsStatusesBackUntilItsHelpCloses) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Holding());
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x04;  // paper jam: trouble key 2, no utility action
    ASSERT_TRUE(side.Post(EncodeBinaryStatus(f)));
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    HWND button = ::GetDlgItem(window, 215);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(button) && ::IsWindowEnabled(button); }, 8000))
        << ToUtf8(TextOf(::GetDlgItem(window, kStatusText)));
    const std::wstring jammed = TextOf(::GetDlgItem(window, kStatusText));

    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(215, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    HWND help = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (help = ProcessDialog(L"How to Fix")) != nullptr; }));
    EXPECT_EQ(::GetWindow(help, GW_OWNER), window);
    EXPECT_FALSE(::IsWindowEnabled(window));
    EXPECT_EQ(TextOf(::GetDlgItem(help, 2803)), L"1 / 2");

    ASSERT_TRUE(side.Post(ReadyReply()));
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(215, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    // The window goes on polling meanwhile (it still answers), but shows nothing new.
    DWORD_PTR answer = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
        EXPECT_FALSE(WaitFor([&] { return TextOf(::GetDlgItem(window, kStatusText)) != jammed; }, 700));
    }
    int helps = 0;
    ::EnumWindows(
        [](HWND hwnd, LPARAM p) -> BOOL {
            wchar_t text[32] = {};
            ::GetWindowTextW(hwnd, text, 32);
            if (::IsWindowVisible(hwnd) && std::wstring(text) == L"How to Fix") ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&helps));
    EXPECT_EQ(helps, 1) << "a second press while the help runs is ignored";

    ::PostMessageW(help, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(::GetDlgItem(window, kStatusText)) != jammed; }, 8000));
    EXPECT_TRUE(::IsWindowEnabled(window));
    EXPECT_FALSE(run.done.load());
}

// System menu item 912 opens the version dialog over the window, with the driver's version from
// the profile; the window comes back when it closes.
TEST_F(StartViewTest, SystemMenuOpensTheVersionDialog) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(ReadyReply()));
    Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(::GetMenuState(::GetSystemMenu(window, FALSE), 912, MF_BYCOMMAND), static_cast<UINT>(-1));
    ::PostMessageW(window, WM_SYSCOMMAND, 912, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = ProcessDialog(L"Version Information")) != nullptr; }));
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), window);
    EXPECT_EQ(TextOf(::GetDlgItem(dialog, 289)), L"Ver. 4.00");
    EXPECT_FALSE(::IsWindowEnabled(window));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(window) && !::IsWindow(dialog); }));
}

// The cartridge information button (30600) opens the ink information dialog over the window; the
// window goes on following the printer meanwhile, and its end ends the dialog too.
TEST_F(StartViewTest, CartridgeButtonOpensTheInkInformationDialog) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(ReadyReply()));
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitText(window, kStatusTitle, kReady, 8000));
    ::PostMessageW(window, WM_COMMAND, 30600, 0);
    HWND dialog = nullptr;
    constexpr int kFirstSlotIcon = 420;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindDialogWithControl(kFirstSlotIcon)) != nullptr; }));
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), window);
    ASSERT_TRUE(side.Post(PaperOutReply()));
    EXPECT_TRUE(WaitText(window, kStatusTitle, kPaperOut, 8000)) << "the window still follows the printer";
    ::PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    ASSERT_TRUE(WaitEnded(run, 15000));
    EXPECT_FALSE(::IsWindow(dialog));
}

// Each change of the printer's condition that the window sees goes into the printer's status
// history, the one zevstat history reads; the same condition again adds nothing.
TEST_F(StartViewTest, TheWindowKeepsThePrintersStatusHistory) {
    const CStatusHistory history(kPrinter);
    ::DeleteFileW(history.Path().c_str());
    ::DeleteFileW(history.OldPath().c_str());
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Post(ReadyReply()));
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitText(window, kStatusTitle, kReady, 8000));
    ASSERT_TRUE(side.Post(PaperOutReply()));
    ASSERT_TRUE(WaitText(window, kStatusTitle, kPaperOut, 8000));
    ASSERT_TRUE(side.Post(PaperOutReply()));  // the same condition once more
    ASSERT_TRUE(side.Post(ReadyReply()));
    ASSERT_TRUE(WaitText(window, kStatusTitle, kReady, 8000));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 8000));

    const std::vector<HistoryRecord> records = history.Read(0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].nStatusNo, 1);
    EXPECT_EQ(records[0].reason, "none");
    EXPECT_EQ(records[0].inks.size(), 4u);
    EXPECT_EQ(records[0].tanks, (std::vector<uint8_t>{40}));
    EXPECT_EQ(records[1].nStatusNo, 5);
    EXPECT_EQ(records[1].reason, "media-empty-error");
    EXPECT_EQ(records[2].nStatusNo, 1);
    EXPECT_LE(records[0].llTimeMs, records[2].llTimeMs);
    ::DeleteFileW(history.Path().c_str());
}

}  // namespace
}  // namespace zev::test
