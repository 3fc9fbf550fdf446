// The simulator's log: one line per call or note, written through at once so that a test can
// read it while the library is still loaded. Lines are appended; the file is shared for reading.
#pragma once

#include <windows.h>

#include "foundation/scoped_handle.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace zev::bdsim {

class CallLog {
public:
    CallLog();

    // Opens (or creates) the file at path for appending; an empty path logs nothing.
    bool Open(const std::wstring& path);
    bool IsOpen() const { return m_file.Valid(); }

    // Writes "<sequence> <ms since load> <thread id> <text>" and a line end.
    void Write(const std::string& text);

private:
    std::mutex m_mutex;
    ScopedFile m_file;
    uint64_t m_start;
    uint64_t m_sequence = 0;
};

}  // namespace zev::bdsim
