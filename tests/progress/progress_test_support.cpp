#include "progress_test_support.h"

#include <atomic>

#include "support/test_files.h"

namespace zevtest {

std::wstring ProgramFolder() { return zev::test::TestBinDir() + L"\\"; }

TempTextFile::TempTextFile(const std::string& text) {
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"zpg", 0, name);
    m_path = name;
    zev::test::WriteRaw(m_path, text);
}

TempTextFile::~TempTextFile() { ::DeleteFileW(m_path.c_str()); }

std::string TempTextFile::Read() const { return zev::test::ReadAll(m_path); }

ScopedEnv::ScopedEnv(const wchar_t* name, const std::wstring& value) : m_name(name) {
    wchar_t previous[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(name, previous, MAX_PATH);
    m_hadValue = length > 0 && length < MAX_PATH;
    if (m_hadValue) m_previous.assign(previous, length);
    ::SetEnvironmentVariableW(name, value.c_str());
}

ScopedEnv::~ScopedEnv() { ::SetEnvironmentVariableW(m_name.c_str(), m_hadValue ? m_previous.c_str() : nullptr); }

ProgressLibScript::ProgressLibScript(const std::string& script)
    : m_script(script),
      m_scriptEnv(L"ZEV_PROGRESSLIB_SCRIPT", m_script.Path()),
      m_logEnv(L"ZEV_PROGRESSLIB_LOG", m_log.Path()) {}

namespace {
std::atomic<int> g_serviceCount{0};
}

ProgressServiceProcess::ProgressServiceProcess() : m_logEnv(L"ZEV_PROGRESSSVC_LOG", m_log.Path()) {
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
    return ::WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
}

void ProgressServiceProcess::Stop() {
    if (!m_process) return;
    ::SetEvent(m_stop.Get());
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
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

}  // namespace zevtest
