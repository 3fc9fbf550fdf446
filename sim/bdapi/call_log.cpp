/*
 * Appends timestamped lines to one shared file. Open chooses or drops the file, and Write,
 * serialised by the same mutex, prefixes each line with a running number, the milliseconds since
 * construction and the thread id.
 */
#include "call_log.h"

#include <cstdio>

namespace zev::bdsim {

CallLog::CallLog() : m_start(::GetTickCount64()) {}

bool CallLog::Open(const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_file.Reset();
    if (path.empty()) return false;
    m_file.Reset(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return m_file.Valid();
}

void CallLog::Write(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file.Valid()) return;
    char prefix[64];
    // The pre-increment numbers lines from 1. For example, the third line, written 250 ms in on
    // thread 4242, begins "3 250 4242 ".
    std::snprintf(prefix, sizeof(prefix), "%llu %llu %lu ", static_cast<unsigned long long>(++m_sequence),
                  static_cast<unsigned long long>(::GetTickCount64() - m_start),
                  static_cast<unsigned long>(::GetCurrentThreadId()));
    std::string line = prefix;
    line += text;
    line += "\r\n";
    DWORD written = 0;
    ::WriteFile(m_file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace zev::bdsim
