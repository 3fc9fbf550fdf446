/*
 * Runs progresssvc.exe from the test program's folder as a child process, and lets a test start,
 * stop or kill it, read its log and count substrings. Each instance owns a pair of named
 * manual-reset events. The child signals the ready event once it listens, and waits for the stop
 * event. Start must come before Stop or Kill, and both of those do nothing when no process is
 * held.
 */
#include "progress_test_support.h"

#include <atomic>

#include "support/test_files.h"

namespace zevtest {

std::wstring ProgramFolder() { return zev::test::TestBinDir() + L"\\"; }

namespace {
std::atomic<int> g_serviceCount{0};
}

// m_log is declared before m_logEnv, so its path exists when the variable is set. The child
// receives this process's environment because CreateProcessW gets no environment block.
ProgressServiceProcess::ProgressServiceProcess() : m_logEnv(L"ZEV_PROGRESSSVC_LOG", m_log.Path()) {
    // The process id plus a per-process counter keeps the event names apart across parallel test
    // programs and across several instances in one program.
    const std::wstring suffix =
        std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(g_serviceCount.fetch_add(1));
    m_readyName = L"ZevProgressTestsReady_" + suffix;
    m_stopName = L"ZevProgressTestsStop_" + suffix;
    m_ready.Reset(::CreateEventW(nullptr, TRUE, FALSE, m_readyName.c_str()));
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, m_stopName.c_str()));
}

ProgressServiceProcess::~ProgressServiceProcess() { Stop(); }

bool ProgressServiceProcess::Start() {
    const std::wstring exe = ProgramFolder() + L"progresssvc.exe";
    std::wstring command = L"\"" + exe + L"\" /ready " + m_readyName + L" /stop " + m_stopName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    m_process.Reset(info.hProcess);
    const HANDLE waits[] = {m_ready.Get(), m_process.Get()};
    // The ready event is index 0, so this returns true only when it signals first; an exit of the
    // child (index 1) or the 30-second timeout gives false.
    return ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

void ProgressServiceProcess::Stop() {
    if (!m_process) return;
    ::SetEvent(m_stop.Get());
    // A child that has not ended 30 seconds after the stop event is terminated.
    if (::WaitForSingleObject(m_process.Get(), 30000) != WAIT_OBJECT_0) ::TerminateProcess(m_process.Get(), 1);
    m_process.Reset();
}

void ProgressServiceProcess::Kill() {
    if (!m_process) return;
    ::TerminateProcess(m_process.Get(), 1);
    ::WaitForSingleObject(m_process.Get(), 30000);
    m_process.Reset();
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    // Counts non-overlapping matches: "aa" in "aaaaa" gives 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

}  // namespace zevtest
