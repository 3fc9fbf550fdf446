// The printing-side stand-in zevprintside.exe, run as its own process.
#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "comm/status_mailbox.h"
#include "comm/status_poll_rule.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/two_registrations_test.h"
#include "support/test_files.h"

namespace zev {
namespace {

using namespace std::chrono_literals;

// The name holds a backslash on purpose: the map name built from it must show it as a forward
// slash, as the first test checks.
constexpr wchar_t kPrinter[] = L"ZevSimTest PrintSide\\Printer";
constexpr wchar_t kPort[] = L"ZevSimTestPrintSidePort_10.9.8.7";

// Starts zevprintside.exe with the given arguments; the process handle, or none.
ScopedHandle StartPrintSide(const std::wstring& args) {
    // The child runs from the same folder as the test binaries, so the tests need no installed
    // copy.
    const std::wstring exe = test::TestBinDir() + L"\\zevprintside.exe";
    // The exe path is quoted so a folder with spaces stays one argument; CreateProcessW may write
    // into the command line, so it gets the mutable buffer of a local string rather than a
    // literal.
    std::wstring command = L"\"" + exe + L"\" " + args;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // With no environment block given, the child inherits this process's environment, which is how
    // ZEV_PRINTSIDE_LOG reaches it in the first test.
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        // An empty handle signals failure to start; every caller asserts Valid() before waiting on
        // it.
        return ScopedHandle();
    }
    ::CloseHandle(info.hThread);
    // The thread handle is closed because nothing waits on the thread; only the process handle is
    // returned, owned by the ScopedHandle.
    return ScopedHandle(info.hProcess);
}

// Exit code after the process ended within limit; -1 when it did not.
int WaitExit(const ScopedHandle& process, DWORD limitMs = 30000) {
    // A timeout or a failed wait both end here: the process is killed with code 99 and given up to
    // 5 s to go, so it cannot linger into the next case. The function then returns -1, which no
    // expected exit code (0 to 3) matches.
    if (::WaitForSingleObject(process.Get(), limitMs) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.Get(), 99);
        ::WaitForSingleObject(process.Get(), 5000);
        return -1;
    }
    // Starts at 0, so if GetExitCodeProcess fails the result reads as a clean exit.
    DWORD code = 0;
    ::GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

// Polls every 10 ms for up to 20 s until CheckMonitorMapFile reports 1. It returns false at once
// if the child has already exited, so a child that fails fast does not cost the full 20 s.
bool WaitForMap(const std::wstring& name, const ScopedHandle& process) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        if (CheckMonitorMapFile(name) == 1) return true;
        if (::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) return false;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The base fixture is given both the printer and the port name; m_local, read by later tests,
// comes from it.
class PrintSide : public test::TwoRegistrationsTest {
protected:
    PrintSide() : TwoRegistrationsTest(kPrinter, kPort) {}
};

TEST_F(PrintSide, FillsTheMailboxAndHoldsTheMapUntilTold) {
    // The process id in the name keeps two test runs at the same time from sharing the stop event.
    const std::wstring stopName = L"ZevSimTestPrintSideStop_" + std::to_wstring(::GetCurrentProcessId());
    // Manual reset and initially unset: the child can open it by name and stays held until
    // SetEvent, whenever it starts waiting.
    ScopedHandle stop(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    ASSERT_TRUE(stop.Valid());
    // The old log is deleted first so stale text cannot match the expected line. The variable is
    // set only around the start, so the child inherits it but later children do not.
    const std::wstring log = test::TempPath(L"zevsim_printside.log");
    ::DeleteFileW(log.c_str());
    ::SetEnvironmentVariableW(L"ZEV_PRINTSIDE_LOG", log.c_str());
    ScopedHandle process = StartPrintSide(L"--printer \"ZevSimTest PrintSide\\Printer\" --status-hex 4042444300ff0d0a"
                                          L" --channel 0x10000005 --comstatus 1 --until-event " + stopName);
    ::SetEnvironmentVariableW(L"ZEV_PRINTSIDE_LOG", nullptr);
    ASSERT_TRUE(process.Valid());
    const std::wstring map = MonitorMapFileName(kPrinter);
    // The prefix is added and the backslash becomes "/", giving the name the child creates.
    EXPECT_EQ(map, L"ZV_MONS_ZevSimTest PrintSide/Printer");
    // Everything below reads what the child wrote, so the test stops here if the map never
    // appears.
    ASSERT_TRUE(WaitForMap(map, process));

    EXPECT_EQ(GetComStatusResult(kPrinter, L""), 1);
    std::vector<uint8_t> status;
    DWORD channel = 0;
    ASSERT_EQ(ReadMailboxStatus(kPrinter, L"", status, &channel), 1);
    // Each hex pair of "4042444300ff0d0a" becomes one byte, including 00 and ff, so zero and high
    // bytes survive the mailbox.
    EXPECT_EQ(status, (std::vector<uint8_t>{0x40, 0x42, 0x44, 0x43, 0x00, 0xff, 0x0d, 0x0a}));
    EXPECT_EQ(channel, 0x10000005u);

    // Once it says it holds the map until the event, it is still there; gone once it is told.
    const std::string holding = "holding ZV_MONS_ZevSimTest PrintSide/Printer until event " +
                                std::string(stopName.begin(), stopName.end()) + "\r\n";
    // The log is polled for up to 20 s until it is exactly the holding line; the check after the
    // loop reports the text if it never matched.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (test::ReadAll(log) != holding && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(test::ReadAll(log), holding);
    // A zero-length wait that times out shows the child is still running while it holds the map.
    EXPECT_EQ(::WaitForSingleObject(process.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(CheckMonitorMapFile(map), 1);
    ::SetEvent(stop.Get());
    // Setting the event is the only thing that lets the child finish; it must exit with 0 and take
    // the map with it.
    EXPECT_EQ(WaitExit(process), 0);
    EXPECT_EQ(CheckMonitorMapFile(map), 0);
    ::DeleteFileW(log.c_str());
}

TEST_F(PrintSide, HoldsThePortMapForAGivenTimeWithAStatusFromAFile) {
    const std::wstring file = test::TempPath(L"zevcomm_printside_reply.bin");
    // The length is given because the reply holds a zero byte; without it the string would end
    // after "\x40\x42", two bytes.
    const std::string reply("\x40\x42\x00\x01\x02", 5);
    ASSERT_TRUE(test::WriteRaw(file, reply));
    ScopedHandle process =
        StartPrintSide(std::wstring(L"--port ") + kPort + L" --status-file \"" + file + L"\" --comstatus 4 --hold-ms 3000");
    ASSERT_TRUE(process.Valid());
    const std::wstring map = MonitorMapFileName(kPort);
    ASSERT_TRUE(WaitForMap(map, process));
    EXPECT_EQ(WaitExit(process), 0);
    EXPECT_EQ(CheckMonitorMapFile(map), 0);
    ::DeleteFileW(file.c_str());

    // Read through the port alone (empty printer); the stored result is the poll rule's mapping of
    // comstatus 4, not 4 itself.
    EXPECT_EQ(GetComStatusResult(L"", kPort), ComStatusToPollResult(4));
    std::vector<uint8_t> status;
    // A null channel pointer asks for the status bytes only.
    ASSERT_EQ(ReadMailboxStatus(L"", kPort, status, nullptr), 1);
    // Compared as std::string so the embedded zero byte counts.
    EXPECT_EQ(std::string(status.begin(), status.end()), reply);
    // The printer's own registration was not touched.
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, m_local).HasValue(kMailboxComStatus));
}

TEST_F(PrintSide, RefusesBadRequestsWithoutWriting) {
    struct Case {
        const wchar_t* args;
        int exitCode;
    };
    // Exit 1 is for bad arguments: odd-length hex, a non-hex digit, a non-number or missing
    // comstatus, both printer and port, or neither. Exit 2 is for an unreadable status file, and
    // exit 3 for a printer with no registration.
    const Case kCases[] = {
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --status-hex 40424", 1},
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --status-hex 40zz", 1},
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --comstatus one", 1},
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --comstatus", 1},
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --port ZevSimTestPrintSidePort_10.9.8.7 --comstatus 1", 1},
        {L"--comstatus 1", 1},
        {L"--printer \"ZevSimTest PrintSide\\Printer\" --status-file C:\\zevcomm_no_such_dir\\reply.bin", 2},
        {L"--printer \"ZevSimTest PrintSide Unregistered\" --comstatus 1", 3},
    };
    for (const Case& c : kCases) {
        // The arguments are ASCII, so widening each wchar_t to char is enough for the trace text.
        SCOPED_TRACE(::testing::Message() << std::string(c.args, c.args + std::wcslen(c.args)));
        ScopedHandle process = StartPrintSide(c.args);
        ASSERT_TRUE(process.Valid());
        EXPECT_EQ(WaitExit(process), c.exitCode);
    }
    // After all eight refused runs, the printer's registration must still have neither mailbox
    // value.
    CRegKey local(HKEY_CURRENT_USER, m_local);
    EXPECT_FALSE(local.HasValue(kMailboxComStatus));
    EXPECT_FALSE(local.HasValue(kMailboxStatus));
    wchar_t target[kMaxText];
    // The name used by the exit-3 case is looked up again afterwards, and FindTargetKey must still
    // give a nonzero result for it.
    EXPECT_NE(FindTargetKey(L"ZevSimTest PrintSide Unregistered", false, target, kMaxText), 0);
}

}  // namespace
}  // namespace zev
