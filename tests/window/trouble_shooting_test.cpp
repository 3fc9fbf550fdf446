// The troubleshooting button's help by type: the maintenance utility library stand-in called by
// its full path (calls in order, a fault inside caught), the utility program through the launcher
// (exact command lines through the start seam; the real stand-in program talking to the launcher
// while the window stays responsive and a second press is ignored), documents and web addresses
// through the shell seam, and the picture dialog of a topic of the sample resource module.
#include "window/trouble_shooting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/seam.h"
#include "foundation/text_util.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/scoped_env.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "window/status_dialog_host.h"
#include "window/trouble_dialog_ids.h"

namespace zev::test {
namespace {

// The printer every case runs for, with the utility at path.
TroublePrinter PrinterWith(const std::wstring& utilityPath) {
    TroublePrinter p;
    p.printerName = L"ZV trouble printer";
    p.driverName = L"ZV trouble driver";
    p.portName = L"LPT3:";
    p.modelId = L"ZVTRB";
    p.utilityPath = utilityPath;
    p.resources = LoadSampleModules().english;
    p.pictures = LoadSampleModules().bitmaps;
    return p;
}

TroubleRecord Record(uint32_t type, uint32_t parameter = 0) {
    TroubleRecord r;
    r.type = type;
    r.parameter = parameter;
    return r;
}

// A log file of a stand-in, named by an environment variable, removed with the object.
class StandInLog {
public:
    StandInLog(const wchar_t* variable, const wchar_t* file)
        : m_path(TestBinDir() + L"\\" + file), m_env(variable, m_path) {
        ::DeleteFileW(m_path.c_str());
    }
    ~StandInLog() { ::DeleteFileW(m_path.c_str()); }
    std::string Text() const { return ReadAll(m_path); }
    bool Has(const std::string& line) const { return Text().find(line + "\r\n") != std::string::npos; }

private:
    std::wstring m_path;
    ScopedEnv m_env;
};

TEST(TroubleShooting, UtilityLibraryFunctionsByType) {
    StandInLog log(L"ZEV_MAINTUTIL_LOG", L"zev_trouble_util.log");
    const TroublePrinter printer = PrinterWith(TestBinDir() + L"\\zevutil.dll");
    CTroubleShooting shooter;
    for (const uint32_t type : {kTroubleInkUtility, kTroubleInkWindow, kTroubleSetupUtility, kTroublePaperJamWindow,
                                kTroubleMaintTankWindow}) {
        EXPECT_TRUE(shooter.Run(nullptr, Record(type, 9), printer)) << type;
        EXPECT_FALSE(shooter.IsRunning());
    }
    const std::string args = "|ZV trouble printer|ZV trouble driver|LPT3:|ZVTRB\r\n";
    EXPECT_EQ(log.Text(), "UtInkReplacementW" + args + "WndInkReplacementW" + args.substr(0, args.size() - 2) +
                              "|9\r\nUtSetupfromZevW" + args + "WndMethodPaperJamW" + args +
                              "WndMaintenanceTankReplacementW" + args);

    // Nothing is called: a library without the function, a path that is not full (it would be
    // searched through the current folder), a library that is not there, type 0.
    const std::string before = log.Text();
    EXPECT_FALSE(CallUtilityLibrary(PrinterWith(TestBinDir() + L"\\zevutil_nowindows.dll"), kTroubleInkWindow, 1));
    EXPECT_FALSE(CallUtilityLibrary(PrinterWith(L"zevutil.dll"), kTroubleInkUtility, 0));
    EXPECT_FALSE(CallUtilityLibrary(PrinterWith(TestBinDir() + L"\\zevutil_none.dll"), kTroubleInkUtility, 0));
    EXPECT_FALSE(shooter.Run(nullptr, Record(0), printer));
    EXPECT_FALSE(shooter.Run(nullptr, Record(8), printer));
    EXPECT_EQ(log.Text(), before);

    // A fault inside the library is caught; the caller lives on.
    {
        ScopedEnv fault(L"ZEV_MAINTUTIL_FAULT", L"1");
        EXPECT_FALSE(CallUtilityLibrary(printer, kTroublePaperJamWindow, 0));
    }
    EXPECT_TRUE(log.Has("WndMethodPaperJamW|ZV trouble printer|ZV trouble driver|LPT3:|ZVTRB"));
    EXPECT_TRUE(CallUtilityLibrary(printer, kTroubleInkUtility, 0));
}

// The launcher's command lines through the start seam (whose started program ends at once): the
// printer's data quoted, the options of the type and the launcher's own window handle.
TEST(TroubleShooting, UtilityProgramCommandLinesByType) {
    RecordingProgramStarter starter;
    ScopedSeam<ProgramStarter> use(starter);
    UiThread ui;
    const std::wstring program = L"C:\\Drv\\ZVUTIL.ExE";  // the ending counts without regard to case
    EXPECT_TRUE(IsUtilityProgram(program));
    EXPECT_FALSE(IsUtilityProgram(L"C:\\Drv\\ZVUTIL.DLL"));
    EXPECT_FALSE(IsUtilityProgram(L"EXE"));
    const TroublePrinter printer = PrinterWith(program);
    struct Case {
        uint32_t type;
        std::wstring options;
    };
    const Case cases[] = {{kTroubleInkUtility, L""},
                          {kTroubleInkWindow, L"/U \"4\""},
                          {kTroubleSetupUtility, L""},
                          {kTroublePaperJamWindow, L"/U \"16\""},
                          {kTroubleMaintTankWindow, L"/U \"13\""}};
    CTroubleShooting shooter;
    for (const Case& c : cases) {
        EXPECT_TRUE(ui.Call([&] { return shooter.Run(nullptr, Record(c.type, 7), printer); }));
    }
    const std::vector<ProgramStartRequest> starts = starter.Starts();
    ASSERT_EQ(starts.size(), std::size(cases));
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].application, program);
        const std::wstring head = L"\"C:\\Drv\\ZVUTIL.ExE\" /P \"ZV trouble printer\" /D \"ZV trouble driver\" /O "
                                  L"\"LPT3:\" /M \"ZVTRB\" " + cases[i].options + L" /H \"";
        const std::wstring& line = starts[i].commandLine;
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
        const std::wstring handle = line.substr(head.size(), line.size() - head.size() - 1);
        EXPECT_EQ(line.back(), L'"');
        EXPECT_FALSE(handle.empty());
        EXPECT_EQ(handle.find_first_not_of(L"0123456789"), std::wstring::npos) << line;
        EXPECT_NE(handle, L"0");
    }

    // A printer name the program's argument rules would read differently: nothing is started and
    // the launcher closes at once.
    TroublePrinter odd = printer;
    odd.printerName = L"ZV \"trouble\" printer";
    EXPECT_TRUE(ui.Call([&] { return shooter.Run(nullptr, Record(kTroubleInkUtility), odd); }));
    starter.succeed = false;
    EXPECT_TRUE(ui.Call([&] { return shooter.Run(nullptr, Record(kTroubleInkUtility), printer); }));
    EXPECT_EQ(starter.Starts().size(), std::size(cases) + 1);  // the failed start was asked, the refused not
}

// The dialog window with the given control that a thread shows, or null.
HWND FindDialogOf(DWORD threadId, int controlId) {
    struct Search {
        int id;
        HWND found;
    } search{controlId, nullptr};
    ::EnumThreadWindows(
        threadId,
        [](HWND hwnd, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, s->id) != nullptr) s->found = hwnd;
            return s->found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// What the window of the real-program test does: its presses run the troubleshooting.
struct PressWindow {
    CTroubleShooting shooter;
    TroublePrinter printer;
    std::atomic<int> done{0};
    std::atomic<int> ignored{0};
    std::atomic<bool> stillThere{false};
};
PressWindow* g_press = nullptr;
constexpr UINT kPress = WM_APP + 1;

LRESULT CALLBACK PressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPress) {
        const bool ran = g_press->shooter.Run(hwnd, Record(kTroubleInkWindow, 4), g_press->printer);
        // After the nested loop the window is checked before it is touched again.
        g_press->stillThere = ::IsWindow(hwnd) != FALSE;
        (ran ? g_press->done : g_press->ignored)++;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The real stand-in program sends to the launcher's window and then waits: the launcher's loop
// answers it, the owner window answers sent messages meanwhile, and a second press that arrives
// through the nested loop is ignored. The launcher closes when the program ends.
TEST(TroubleShooting, RealUtilityProgramKeepsTheWindowResponsive) {
    StandInLog log(L"ZEV_UTILPROG_LOG", L"zev_trouble_prog.log");
    ScopedEnv send(L"ZEV_UTILPROG_SEND", L"1");
    const std::wstring eventName = L"zev_trouble_prog_release";
    ScopedHandle release(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    ASSERT_TRUE(release);
    ScopedEnv block(L"ZEV_UTILPROG_BLOCK", eventName);
    // The stand-in program is a plain console program; with an .EXE ending it is the utility.
    const std::wstring program = TestBinDir() + L"\\zevutil_prog.exe";

    PressWindow press;
    press.printer = PrinterWith(program);
    g_press = &press;
    UiThread ui;
    const HWND owner = ui.Call([] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PressProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZevTroublePressWindow";
        ::RegisterClassW(&wc);
        return ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"press", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    });
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(::PostMessageW(owner, kPress, 0, 0));

    ASSERT_TRUE(WaitFor([&] { return log.Has("sent|ok"); }, 30000)) << log.Text();
    EXPECT_FALSE(::IsWindowEnabled(owner)) << "the launcher is modal to the window";
    const HWND launcher = FindDialogOf(ui.ThreadId(), IDC_UTILITY_WAIT_TEXT);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(ItemText(launcher, IDC_UTILITY_WAIT_TEXT).rfind(L"The printer utility is open.", 0), 0u);
    wchar_t caption[64] = {};
    ::GetWindowTextW(launcher, caption, 64);
    EXPECT_STREQ(caption, L"Printer Utility");
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
    ASSERT_TRUE(::PostMessageW(owner, kPress, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return press.ignored.load() == 1; }, 10000));
    EXPECT_EQ(press.done.load(), 0);

    ::SetEvent(release.Get());
    ASSERT_TRUE(WaitFor([&] { return press.done.load() == 1; }, 30000));
    EXPECT_TRUE(press.stillThere.load());
    EXPECT_TRUE(::IsWindowEnabled(owner));
    const std::string text = log.Text();
    EXPECT_EQ(text.find("cmd|"), text.rfind("cmd|")) << "one start only";
    EXPECT_NE(text.find("\"" + ToUtf8(program) + "\" /P \"ZV trouble printer\""), std::string::npos) << text;
    EXPECT_NE(text.find("/M \"ZVTRB\" /U \"4\" /H \""), std::string::npos) << text;
    EXPECT_TRUE(log.Has("end"));
    ui.Call([&] { ::DestroyWindow(owner); });
    g_press = nullptr;
}

TEST(TroubleShooting, DocumentsAndWebAddressesThroughTheShell) {
    RecordingShellOpener shell;
    ScopedSeam<ShellOpener> use(shell);
    CTroubleShooting shooter;
    const TroublePrinter printer = PrinterWith(L"");
    const auto document = [&](const std::wstring& file) {
        TroubleRecord r = Record(kTroubleDocument);
        r.file = file;
        return shooter.Run(nullptr, r, printer);
    };
    EXPECT_TRUE(document(L"https://support.example.com/zv/ink"));
    EXPECT_TRUE(document(L"C:\\Drv\\Help\\ink.htm"));
    EXPECT_TRUE(document(L"help\\ink.htm"));
    EXPECT_TRUE(document(L"file:///C:/Windows/evil.exe"));
    const std::vector<ShellOpenRequest> opens = shell.Opens();
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].verb, L"open");
    EXPECT_EQ(opens[0].file, L"https://support.example.com/zv/ink");
    EXPECT_EQ(opens[1].verb, L"");
    EXPECT_EQ(opens[1].file, L"C:\\Drv\\Help\\ink.htm");
    EXPECT_EQ(opens[1].show, SW_SHOWNORMAL);
}

void Click(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The picture dialog of a sample topic, stepped through with its buttons; a missing topic shows
// nothing.
TEST(TroubleShooting, PictureDialogStepsThroughItsTopic) {
    UiThread ui;
    const TroublePrinter printer = PrinterWith(L"");
    CTroubleShooting shooter;
    std::atomic<bool> finished{false};
    TroubleRecord record = Record(kTroubleResource);
    record.number = 11011;
    const DWORD uiThread = ui.ThreadId();
    // The dialog runs on the UI thread; this thread drives it.
    std::thread runner([&] {
        ui.Call([&] { return shooter.Run(nullptr, record, printer); });
        finished = true;
    });
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = FindDialogOf(uiThread, IDC_TOPIC_TEXT)) != nullptr; }));
    EXPECT_EQ(ItemText(dialog, IDC_TOPIC_STEP), L"1 / 3");
    EXPECT_EQ(ItemText(dialog, IDC_TOPIC_TEXT).rfind(L"1. Open the printer cover.", 0), 0u);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_TOPIC_BACK)));
    Click(dialog, IDC_TOPIC_NEXT);
    EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, IDC_TOPIC_STEP) == L"2 / 3"; }));
    Click(dialog, IDC_TOPIC_NEXT);
    EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, IDC_TOPIC_STEP) == L"3 / 3"; }));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_TOPIC_NEXT)));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_TOPIC_BACK)));
    Click(dialog, IDC_TOPIC_BACK);
    EXPECT_TRUE(WaitFor([&] { return ItemText(dialog, IDC_TOPIC_STEP) == L"2 / 3"; }));
    EXPECT_EQ(ItemText(dialog, IDC_TOPIC_TEXT).rfind(L"2. ", 0), 0u);
    Click(dialog, IDCANCEL);
    EXPECT_TRUE(WaitFor([&] { return finished.load(); }));
    runner.join();
    EXPECT_FALSE(::IsWindow(dialog));

    record.number = 11099;  // no such topic
    EXPECT_TRUE(ui.Call([&] { return shooter.Run(nullptr, record, printer); }));
    EXPECT_EQ(FindDialogOf(uiThread, IDC_TOPIC_TEXT), nullptr);
}

}  // namespace
}  // namespace zev::test
