/*
 * Reads a setting from the environment into a wide string, and appends single CR LF-terminated
 * lines to the log file that a setting names. The file is opened for appending and closed again
 * for each line, so other processes can keep it open too.
 */
#include "sim_log.h"

#include <windows.h>

#include <mutex>

#include "foundation/scoped_handle.h"

namespace zev::sim {

std::wstring EnvText(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    // A return of 0 means the variable is unset, and a return of MAX_PATH or more is the size the
    // value would need, so both give an empty string instead of a cut-off value.
    return n > 0 && n < MAX_PATH ? std::wstring(value, n) : std::wstring();
}

void AppendLogLine(const wchar_t* logVariable, const std::string& line) {
    static std::mutex lock;
    const std::wstring path = EnvText(logVariable);
    if (path.empty()) return;
    std::lock_guard<std::mutex> guard(lock);
    ScopedFile file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace zev::sim
