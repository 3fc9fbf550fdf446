// zevtray.exe end to end: the tests start the real program with command files, as the start-up
// entries and the core library do, and watch what a user and the other programs see: its hidden
// window, its notification-area icon (from another process, NIM_MODIFY without flags succeeds
// exactly while the icon exists) and the colour of that icon on the screen, the hand-over to a
// running agent, its command file, its start-up entry and registration, its exit code, and the
// programs and utilities its menu starts (through the stand-ins' logs).
#include <windows.h>
#include <shellapi.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "support/companion_log.h"
#include "support/profile_value_guard.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "tray/main_frame.h"
#include "tray/uty_call.h"
#include "support/window_test.h"

namespace zev {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kExitLimitMs = 30000;

// One started zevtray.exe.
class Agent {
public:
    Agent() = default;
    ~Agent() {
        if (m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_process.Get(), 99);
            ::WaitForSingleObject(m_process.Get(), kExitLimitMs);
        }
    }
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // Starts "zevtray.exe <arguments>".
    bool Start(const std::wstring& arguments) {
        const std::wstring program = test::TestBinDir() + L"\\zevtray.exe";
        std::wstring line = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            return false;
        }
        ::CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        m_pid = pi.dwProcessId;
        return true;
    }
    bool StartWithFile(const std::wstring& file, const std::wstring& extra = L"") {
        return Start(L"/FU \"" + file + L"\"" + extra);
    }

    // The exit code once the program ended within the limit; -1 when it is still running.
    long WaitExit(DWORD limitMs = kExitLimitMs) const {
        if (::WaitForSingleObject(m_process.Get(), limitMs) != WAIT_OBJECT_0) return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(m_process.Get(), &code);
        return static_cast<long>(code);
    }
    bool Running() const { return m_process && ::WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT; }

    // The agent's main window (class "TrayIconWClass" of this process).
    HWND Window() const {
        struct Find {
            DWORD pid;
            HWND found;
        } find{m_pid, nullptr};
        ::EnumWindows(
            [](HWND hwnd, LPARAM lParam) -> BOOL {
                auto* f = reinterpret_cast<Find*>(lParam);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(hwnd, &pid);
                wchar_t cls[64] = {};
                ::GetClassNameW(hwnd, cls, 64);
                if (pid != f->pid || wcscmp(cls, kTrayWindowClass) != 0) return TRUE;
                f->found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.found;
    }
    HWND WaitWindow() const {
        HWND window = nullptr;
        test::WaitFor([&] { return (window = Window()) != nullptr || !Running(); });
        return window;
    }

private:
    ScopedHandle m_process;
    DWORD m_pid = 0;
};

// Presence probe of a window's icon from another process.
bool IconPresent(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 0;
    data.uFlags = 0;
    return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

std::wstring WriteFile(const std::u16string& text) {
    std::wstring path;
    EXPECT_TRUE(WriteCommandFile(text, path));
    return path;
}


// The start file of a printer as the registration writes it.
std::wstring StartFile(const std::wstring& printer, const std::wstring& model, bool remove = false) {
    return WriteFile(TrayStartText(U16Text(printer), U16Text(model), remove, false).text);
}

// Starts the agent for a ZV-4100 printer of the test's own and waits for its window and icon:
// the window, or null when it did not start, open its window or show its icon.
HWND StartShowingIcon(Agent& agent, const std::wstring& printer) {
    if (!agent.StartWithFile(StartFile(printer, L"ZV4100"))) return nullptr;
    const HWND window = agent.WaitWindow();
    if (window == nullptr || !test::WaitFor([&] { return IconPresent(window); })) return nullptr;
    return window;
}

std::wstring TargetKeyOf(const std::wstring& printer) {
    wchar_t key[kMaxText] = {};
    return FindTargetKey(printer.c_str(), false, key, kMaxText) == 0 ? std::wstring(key) : std::wstring();
}

bool SetPrinterDword(const std::wstring& printer, const wchar_t* name, DWORD value) {
    ScopedPrinter handle;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), handle.Put(), &defaults)) return false;
    return ::SetPrinterDataW(handle.Get(), const_cast<wchar_t*>(name), REG_DWORD, reinterpret_cast<BYTE*>(&value),
                             sizeof value) == ERROR_SUCCESS;
}

std::wstring RunValue(const std::wstring& name) {
    CRegKey run(HKEY_CURRENT_USER, kRunKey);
    return run.ReadText(name.c_str());
}
void SetRunValue(const std::wstring& name, const std::wstring& data) {
    CRegKey run(HKEY_CURRENT_USER, kRunKey, true);
    run.WriteString(name.c_str(), data.c_str());
}

// The three icons of the sample resource module, one solid colour each.
constexpr COLORREF kIconColours[] = {RGB(0x1F, 0xA0, 0x43), RGB(0x25, 0x63, 0xEB), RGB(0xDC, 0x26, 0x26)};

// Which of the three icons Wine's tray window shows (-1: none, or more than one).
int ShownIcon() {
    const HWND tray = ::FindWindowW(nullptr, L"Wine System Tray");
    RECT r{};
    if (tray == nullptr || !::GetWindowRect(tray, &r)) return -1;
    const test::Image image = test::CaptureScreen(r);
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
        if (image.Count(kIconColours[i]) < 50) continue;
        if (shown != -1) return -1;
        shown = i;
    }
    return shown;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class TrayAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
        m_driverDir = installed.driverDir;
    }

    // A printer of this test program's own, so that agents of different tests never meet.
    std::wstring OwnPrinter(const wchar_t* name, const test::SamplePrinter& model) {
        EXPECT_TRUE(test::AddSamplePrinter(name, model));
        m_printers.push_back(name);
        return name;
    }
    void TearDown() override {
        for (const std::wstring& p : m_printers) {
            const std::wstring key = TargetKeyOf(p);
            if (!key.empty()) DeleteKeyTree(key.c_str());
            CRegKey run(HKEY_CURRENT_USER, kRunKey, true);
            run.DeleteValue(p.c_str());
            test::DeleteSamplePrinter(p);
        }
    }

    std::wstring m_driverDir;
    std::vector<std::wstring> m_printers;
};

TEST_F(TrayAgentTest, RunsHiddenWithItsIconAndASecondStartWithRemoveEndsIt) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 1", test::SampleFourInk());
    const std::wstring file = StartFile(printer, L"ZV4100");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(file));
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"ZEVA TrayIcon");
    EXPECT_TRUE(test::WaitFor([&] { return IconPresent(window); }));
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_FALSE(test::FileExists(file));  // read, then deleted (no "/EF")

    Agent remover;
    ASSERT_TRUE(remover.StartWithFile(StartFile(printer, L"ZV4100", true)));
    EXPECT_EQ(remover.WaitExit(), 0);
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_FALSE(IconPresent(window));
}

TEST_F(TrayAgentTest, RemoveWithoutARunningAgentEndsWithoutAnIcon) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 2", test::SampleFourInk());
    Agent remover;
    ASSERT_TRUE(remover.StartWithFile(StartFile(printer, L"ZV4100", true)));
    EXPECT_EQ(remover.WaitExit(), 0);
    // The map entry was cleared: a normal start afterwards runs.
    Agent agent;
    const HWND window = StartShowingIcon(agent, printer);
    ASSERT_NE(window, nullptr) << "the agent started with its window and icon";
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
}

TEST_F(TrayAgentTest, ASecondStartHandsOverAndTheRunningAgentRereadsItsIcon) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 3", test::SampleFourInk());
    Agent agent;
    const HWND window = StartShowingIcon(agent, printer);
    ASSERT_NE(window, nullptr) << "the agent started with its window and icon";
    const std::wstring key = TargetKeyOf(printer);
    ASSERT_FALSE(key.empty());

    Agent second;
    {
        CRegKey target(HKEY_CURRENT_USER, key.c_str(), false, KEY_SET_VALUE);
        ASSERT_TRUE(target.WriteDword(kTrayIconSelected, 2));
    }
    ASSERT_TRUE(second.StartWithFile(StartFile(printer, L"ZV4100")));
    EXPECT_EQ(second.WaitExit(), 0);
    EXPECT_EQ(second.Window(), nullptr);
    EXPECT_TRUE(agent.Running());
    EXPECT_TRUE(IconPresent(window));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
}

TEST_F(TrayAgentTest, ACommandFileOfAStartupEntrySurvives) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 4", test::SampleFourInk());
    const std::wstring file = StartFile(printer, L"ZV4100");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(file, L" /EF \"HKCU\""));
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(test::FileExists(file));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_TRUE(test::FileExists(file));
    DeleteOwnCommandFile(file);
}

TEST_F(TrayAgentTest, OnlyItsOwnTemporaryFilesAreDeleted) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 5", test::SampleFourInk());
    // A command file outside the temporary folder is read but stays.
    test::ScratchFolder folder(L"zevtray");
    ASSERT_TRUE(folder.Created());
    const std::wstring foreign = folder.File(L"ZV_foreign.tmp");
    ASSERT_TRUE(test::WriteRaw(foreign, EncodeParamFile(TrayStartText(U16Text(printer), u"ZV4100", true, false).text)));
    Agent remover;
    ASSERT_TRUE(remover.StartWithFile(foreign));
    EXPECT_EQ(remover.WaitExit(), 0);
    EXPECT_TRUE(test::FileExists(foreign));
    ::DeleteFileW(foreign.c_str());
}

TEST_F(TrayAgentTest, ParameterFileCasesThroughTheProgram) {
    // A name with quotes and slashes given with its length; lower-case switches; a command file
    // naming a further one.
    const std::wstring printer = OwnPrinter(L"ZV \"tray\" /R agent", test::SampleFourInk());
    const std::wstring inner = WriteFile(u"/m6 \"ZV4100\"\n");
    const std::wstring outer = WriteFile(u"/p" + U16Text(std::to_wstring(printer.size())) + u" \"" + U16Text(printer) +
                                         u"\"\n/fu \"" + U16Text(inner) + u"\"\n");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(outer));
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr) << "the name was not read whole, or the model was not taken from the second file";
    EXPECT_TRUE(test::WaitFor([&] { return IconPresent(window); }));
    EXPECT_FALSE(test::FileExists(outer));
    EXPECT_FALSE(test::FileExists(inner));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);

    // A command file that names itself ends the agent at once.
    std::wstring looping;
    ASSERT_TRUE(WriteCommandFile(u"", looping));
    ASSERT_TRUE(test::WriteRaw(looping, EncodeParamFile(u"/P" + U16Text(std::to_wstring(printer.size())) + u" \"" +
                                                        U16Text(printer) + u"\"\n/FU \"" + U16Text(looping) + u"\"\n")));
    Agent looped;
    ASSERT_TRUE(looped.StartWithFile(looping));
    EXPECT_EQ(looped.WaitExit(), 0);
    DeleteOwnCommandFile(looping);
}

TEST_F(TrayAgentTest, EndsWhenTheDriverSwitchesTheMonitorOff) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 6", test::SampleFourInk());
    Agent agent;
    const HWND window = StartShowingIcon(agent, printer);
    ASSERT_NE(window, nullptr) << "the agent started with its window and icon";
    ASSERT_TRUE(SetPrinterDword(printer, L"ZEVSetting", 1));
    // The mask check runs every 3 s.
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_FALSE(IconPresent(window));
    // The printer still exists: its registration stays.
    EXPECT_FALSE(TargetKeyOf(printer).empty());

    // Started while switched off, it removes its start-up entry and command file, switches the
    // icon off and ends.
    const std::wstring file = StartFile(printer, L"ZV4100");
    SetRunValue(printer, L"\"" + test::TestBinDir() + L"\\zevtray.exe\" /FU \"" + file + L"\" /EF \"HKCU\"");
    Agent off;
    ASSERT_TRUE(off.StartWithFile(file, L" /EF \"HKCU\""));
    EXPECT_EQ(off.WaitExit(), 0);
    EXPECT_EQ(RunValue(printer), L"");
    EXPECT_FALSE(test::FileExists(file));
    CRegKey target(HKEY_CURRENT_USER, TargetKeyOf(printer).c_str());
    EXPECT_EQ(target.ReadDword(kTrayIconEnable), 0);
}

TEST_F(TrayAgentTest, TrayIconSwitchedOffEndsAndRemovesTheStartupEntry) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 7", test::SampleFourInk());
    wchar_t key[kMaxText] = {};
    ASSERT_EQ(GetOrRegisterTarget(printer.c_str(), L"", L"ZV4100", nullptr, key, kMaxText, nullptr), 0);
    {
        CRegKey target(HKEY_CURRENT_USER, key, false, KEY_SET_VALUE);
        ASSERT_TRUE(target.WriteDword(kTrayIconEnable, 0));
    }
    const std::wstring file = StartFile(printer, L"ZV4100");
    SetRunValue(printer, L"\"" + test::TestBinDir() + L"\\zevtray.exe\" /FU \"" + file + L"\" /EF \"HKCU\"");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(file, L" /EF \"HKCU\""));
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_EQ(RunValue(printer), L"");
    EXPECT_FALSE(test::FileExists(file));
    CRegKey target(HKEY_CURRENT_USER, key);
    EXPECT_EQ(target.ReadDword(kTrayIconEnable), 0);
}

// A port-only agent (no printer name) finds its start-up entry by its command file. The entry
// holds the path as it was written (here with "..\"), the agent knows the file by its full long
// path: the two must still be found equal, or the dead entry starts the agent at every logon.
TEST_F(TrayAgentTest, PortOnlyAgentSwitchedOffRemovesItsStartupEntryWrittenWithDots) {
    const std::wstring port = L"ZVPORTONLY_" + std::to_wstring(::GetCurrentProcessId()) + L":";
    test::ProfileValueGuard noIcon(m_driverDir + L"\\ZVPROF.INI", L"ZV4100", kTrayIconEnable, L"0");
    const std::wstring file = WriteFile(u"/O" + U16Text(std::to_wstring(port.size())) + u" \"" + U16Text(port) +
                                        u"\"\n/D20 \"ORVIK ZV-4100 Series\"\n/M6 \"ZV4100\"\n");
    // C:\...\Temp\ZV_1.tmp written as C:\...\Temp\..\Temp\ZV_1.tmp
    const size_t slash = file.rfind(L'\\');
    const size_t folderStart = file.rfind(L'\\', slash - 1);
    ASSERT_NE(folderStart, std::wstring::npos);
    const std::wstring dotted = file.substr(0, slash) + L"\\.." + file.substr(folderStart);
    ASSERT_TRUE(test::FileExists(dotted));
    const std::wstring entry = L"ZV port-only agent " + std::to_wstring(::GetCurrentProcessId());
    const std::wstring arguments = L"/FU \"" + dotted + L"\" /EF \"HKCU\"";
    SetRunValue(entry, L"\"" + test::TestBinDir() + L"\\zevtray.exe\" " + arguments);

    Agent agent;
    ASSERT_TRUE(agent.Start(arguments));
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_EQ(RunValue(entry), L"") << "the start-up entry stayed";
    EXPECT_FALSE(test::FileExists(file));
    CRegKey(HKEY_CURRENT_USER, kRunKey, true).DeleteValue(entry.c_str());
    DeleteOwnCommandFile(file);
    wchar_t key[kMaxText] = {};
    if (FindTargetKey(port.c_str(), true, key, kMaxText) == 0) DeleteKeyTree(key);
}

TEST_F(TrayAgentTest, ShowsTheSelectedIconAndComesBackAfterTheShellRestarts) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 8", test::SampleFourInk());
    Agent agent;
    const HWND window = StartShowingIcon(agent, printer);
    ASSERT_NE(window, nullptr) << "the agent started with its window and icon";
    EXPECT_TRUE(test::WaitFor([] { return ShownIcon() == 0; }));  // TrayIconSelected 0 of the profile

    // The preferences (or a second start) ask for the icon again; an index beyond the three
    // shows the first icon.
    CRegKey target(HKEY_CURRENT_USER, TargetKeyOf(printer).c_str(), false, KEY_SET_VALUE);
    for (const auto& [selected, shown] : {std::pair<DWORD, int>{2, 2}, {1, 1}, {7, 0}}) {
        ASSERT_TRUE(target.WriteDword(kTrayIconSelected, selected));
        ::PostMessageW(window, WM_TRAYICON_REFRESH, 0, 0);
        EXPECT_TRUE(test::WaitFor([&, shown = shown] { return ShownIcon() == shown; })) << selected;
    }

    // The shell restarted: its notification area is empty until the agent adds its icon again.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &data));
    ASSERT_FALSE(IconPresent(window));
    ::SendMessageW(window, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconPresent(window));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
}

// "TaskbarCreated" while the shell still shows the icon: the add fails for an icon that exists,
// and the agent must still know its icon is there, to change it and to remove it at the end.
TEST_F(TrayAgentTest, KeepsItsIconWhenTheShellRestartsWithTheIconStillThere) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 20", test::SampleFourInk());
    Agent agent;
    const HWND window = StartShowingIcon(agent, printer);
    ASSERT_NE(window, nullptr) << "the agent started with its window and icon";
    ASSERT_TRUE(test::WaitFor([] { return ShownIcon() == 0; }));

    ::SendMessageW(window, ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_TRUE(IconPresent(window));
    CRegKey target(HKEY_CURRENT_USER, TargetKeyOf(printer).c_str(), false, KEY_SET_VALUE);
    ASSERT_TRUE(target.WriteDword(kTrayIconSelected, 2));
    ::PostMessageW(window, WM_TRAYICON_REFRESH, 0, 0);
    EXPECT_TRUE(test::WaitFor([] { return ShownIcon() == 2; }));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_FALSE(IconPresent(window)) << "a ghost icon stayed after the agent ended";
}

TEST_F(TrayAgentTest, GivesUpADeletedPrinter) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 9", test::SampleSixInk());
    const std::wstring smartLog = test::TempPath(L"zev_tray_smart.log");
    ::DeleteFileW(smartLog.c_str());
    ::SetEnvironmentVariableW(L"ZEV_SMARTORDER_LOG", smartLog.c_str());
    test::ProfileValueGuard shortCheck(m_driverDir + L"\\ZVPROF.INI", L"ZV6200", L"TrayIconEndTime", L"300");

    const std::wstring file = StartFile(printer, L"ZV6200");
    SetRunValue(printer, L"\"" + test::TestBinDir() + L"\\zevtray.exe\" /FU \"" + file + L"\" /EF \"HKCU\"");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(file, L" /EF \"HKCU\""));
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return IconPresent(window); }));
    ASSERT_FALSE(TargetKeyOf(printer).empty());

    ASSERT_TRUE(test::DeleteSamplePrinter(printer));
    EXPECT_EQ(agent.WaitExit(), 0);
    ::SetEnvironmentVariableW(L"ZEV_SMARTORDER_LOG", nullptr);
    EXPECT_FALSE(IconPresent(window));
    EXPECT_EQ(RunValue(printer), L"");
    EXPECT_FALSE(test::FileExists(file));
    EXPECT_NE(test::ReadAll(smartLog).find("FY07SoraviCloseExW|ZV tray agent 9"), std::string::npos);
    ::DeleteFileW(smartLog.c_str());
}

TEST_F(TrayAgentTest, AnAgentKnownOnlyByItsPortNeverGivesUpByName) {
    test::ProfileValueGuard shortCheck(m_driverDir + L"\\ZVPROF.INI", L"ZV4100", L"TrayIconEndTime", L"200");
    const test::SamplePrinter& model = test::SampleFourInk();
    const std::wstring port = L"ZVTESTPORT9:";
    const std::wstring file = WriteFile(u"/O" + U16Text(std::to_wstring(port.size())) + u" \"" + U16Text(port) + u"\"\n/D" +
                                        U16Text(std::to_wstring(model.driverName.size())) + u" \"" +
                                        U16Text(model.driverName) + u"\"\n/M6 \"ZV4100\"\n");
    Agent agent;
    ASSERT_TRUE(agent.StartWithFile(file));
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return IconPresent(window); }));
    // Several printer checks later it still runs.
    EXPECT_EQ(agent.WaitExit(2000), -1);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
    wchar_t key[kMaxText] = {};
    if (FindTargetKey(port.c_str(), true, key, kMaxText) == 0) DeleteKeyTree(key);
}

TEST_F(TrayAgentTest, MenuCommandsStartTheirProgramsAndUtilities) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 10", test::SampleSixInk());
    const test::SamplePrinter& model = test::SampleSixInk();
    const std::wstring companionLog = test::TempPath(L"zev_tray_companion.log");
    const std::wstring utilityLog = test::TempPath(L"zev_tray_utility.log");
    ::DeleteFileW(companionLog.c_str());
    ::DeleteFileW(utilityLog.c_str());
    ScopedHandle release(::CreateEventW(nullptr, TRUE, FALSE, L"ZEV tray agent test utility"));
    ::SetEnvironmentVariableW(L"ZEV_COMPANION_LOG", companionLog.c_str());
    ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_LOG", utilityLog.c_str());
    ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_BLOCK", L"ZEV tray agent test utility");
    Agent agent;
    const bool started = agent.StartWithFile(StartFile(printer, L"ZV6200"));
    for (const wchar_t* name : {L"ZEV_COMPANION_LOG", L"ZEV_MAINTUTIL_LOG", L"ZEV_MAINTUTIL_BLOCK"}) {
        ::SetEnvironmentVariableW(name, nullptr);
    }
    ASSERT_TRUE(started);
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return IconPresent(window); }));

    // Programs: the status window and the preferences with their command files, the driver update
    // and the print job list through the shell, ink ordering with the menu's command file.
    const std::u16string p = U16Text(printer);
    const std::u16string port = U16Text(model.portName);
    const std::u16string m = U16Text(model.modelId);
    const std::u16string d = U16Text(model.driverName);
    const std::string dir = ToUtf8(m_driverDir);
    struct Expected {
        UINT id;
        std::string program;
        std::string arguments;  // after the quoted program
        std::string fileHex;    // "none" without a command file
    };
    const Expected expected[] = {
        {900, "ZVRUN.EXE", " /FU \"", Hex(EncodeParamFile(StatusProgramText(p, port, m, false).text))},
        {901, "ZVRUN.EXE", " /FU \"", Hex(EncodeParamFile(StatusProgramText(p, port, m, true).text))},
        {925, "ZVUPDATE.EXE", " /CHECK", "none"},
        {930, "ZVORDER.EXE", " /FU \"", Hex(EncodeParamFile(MenuProgramText(u"MENU", p, m, d, port).text))},
        {950, "ZVRUN.EXE", " /SPL", "none"},
    };
    size_t count = 0;
    for (const Expected& e : expected) {
        ::SendMessageW(window, WM_COMMAND, e.id, 0);
        ++count;
        ASSERT_TRUE(test::WaitFor([&] {
            const std::vector<test::CompanionStart> starts = test::CompanionStarts(companionLog);
            return starts.size() == count && !starts.back().file.empty();
        })) << e.id;
        const test::CompanionStart start = test::CompanionStarts(companionLog).back();
        EXPECT_EQ(start.program, e.program) << e.id;
        const std::string quoted = "\"" + dir + "\\" + e.program + "\"";
        EXPECT_EQ(start.cmdline.substr(0, quoted.size() + e.arguments.size()), quoted + e.arguments) << e.id;
        EXPECT_EQ(start.file, e.fileHex) << e.id;
    }

    // Utilities: the head cleaning runs (and waits in the stand-in); a second click on either
    // utility meanwhile does nothing; once it has ended the next one runs.
    ::SendMessageW(window, WM_COMMAND, 921, 0);
    ASSERT_TRUE(test::WaitFor([&] { return test::ReadAll(utilityLog).find("UtCleanHeadW|ZV tray agent 10|||") == 0; }));
    ::SendMessageW(window, WM_COMMAND, 920, 0);
    ::SendMessageW(window, WM_COMMAND, 921, 0);
    ::SetEvent(release.Get());
    ASSERT_TRUE(test::WaitFor([&] { return test::ReadAll(utilityLog).find("UtCleanHeadW|done") != std::string::npos; }));
    ::ResetEvent(release.Get());
    ::SendMessageW(window, WM_COMMAND, 920, 0);
    ASSERT_TRUE(test::WaitFor(
        [&] { return test::ReadAll(utilityLog).find("UtPrintNozzleTestPatternW|ZV tray agent 10|||") != std::string::npos; }));
    EXPECT_EQ(test::ReadAll(utilityLog),
              "UtCleanHeadW|ZV tray agent 10|||\r\nUtCleanHeadW|done\r\nUtPrintNozzleTestPatternW|ZV tray agent 10|||\r\n");

    // Closing waits for the running utility.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(2000), -1);
    ::SetEvent(release.Get());
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_NE(test::ReadAll(utilityLog).find("UtPrintNozzleTestPatternW|done"), std::string::npos);
    EXPECT_EQ(test::CompanionStarts(companionLog).size(), count);
    ::DeleteFileW(companionLog.c_str());
    ::DeleteFileW(utilityLog.c_str());
}

// The open popup menu of a process, when there is one.
HWND OpenMenuOf(HWND window) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    for (HWND menu = ::FindWindowW(L"#32768", nullptr); menu != nullptr;
         menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(menu, &owner);
        if (owner == pid && ::IsWindowVisible(menu)) return menu;
    }
    return nullptr;
}

TEST_F(TrayAgentTest, ClicksOnTheIconOpenTheMenuAndTheStatusWindow) {
    const std::wstring printer = OwnPrinter(L"ZV tray agent 11", test::SampleFourInk());
    const std::wstring companionLog = test::TempPath(L"zev_tray_clicks.log");
    ::DeleteFileW(companionLog.c_str());
    ::SetEnvironmentVariableW(L"ZEV_COMPANION_LOG", companionLog.c_str());
    Agent agent;
    const bool started = agent.StartWithFile(StartFile(printer, L"ZV4100"));
    ::SetEnvironmentVariableW(L"ZEV_COMPANION_LOG", nullptr);
    ASSERT_TRUE(started);
    const HWND window = agent.WaitWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::WaitFor([&] { return IconPresent(window); }));

    // A double click opens the status window program.
    ::PostMessageW(window, WM_TRAYICON_NOTIFY, 0, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(test::WaitFor([&] {
        const std::vector<test::CompanionStart> starts = test::CompanionStarts(companionLog);
        return starts.size() == 1 && !starts[0].file.empty();
    }));
    EXPECT_EQ(test::CompanionStarts(companionLog)[0].program, "ZVRUN.EXE");

    // A right click opens the menu; the agent ends cleanly when it is told to close meanwhile.
    ::PostMessageW(window, WM_TRAYICON_NOTIFY, 0, WM_RBUTTONDOWN);
    ASSERT_TRUE(test::WaitFor([&] { return OpenMenuOf(window) != nullptr; }));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(agent.WaitExit(), 0);
    EXPECT_FALSE(IconPresent(window));
    ::DeleteFileW(companionLog.c_str());
}

}  // namespace
}  // namespace zev
