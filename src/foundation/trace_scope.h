// Scoped trace of the core library: every traced function creates one CTraceScope on entry.
// Lines go to a UTF-16 file in the common application data folder, indented by the nesting of
// the scope's slot. Tracing is switched by HKCU "Software\Orvik\ZEVA" DWORD "log", read once
// when the core library is loaded; with it off a scope writes nothing and costs a flag test.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstddef>

#include "foundation/text_util.h"

namespace zev {

constexpr int kTraceSlots = 3;
// Characters of one formatted message; longer messages are cut and end with a line end.
constexpr size_t kTraceMessageLimit = 8192;

// Reads the "log" switch and sets the process-wide flag; true when tracing is on. The core
// library calls it once when it is loaded.
bool TraceScopeInit() noexcept;
bool TraceScopeEnabled() noexcept;

// Sends the scoped trace to another file instead of the common data folder (nullptr restores the
// normal path). For tests and support tools; set it while no scope is alive.
void TraceScopeSetFileOverride(const wchar_t* path) noexcept;

class CTraceScope {
public:
    // name may be null; a slot outside 0..2 uses slot 0.
    explicit CTraceScope(const wchar_t* name, int slot = 0) noexcept;
    ~CTraceScope();
    CTraceScope(const CTraceScope&) = delete;
    CTraceScope& operator=(const CTraceScope&) = delete;

    // One line formatted with wide printf conventions (%s takes a wide text). 1 when written,
    // 0 when tracing is off or the file could not be opened.
    int Printf(const wchar_t* format, ...) noexcept;
    int VPrintf(const wchar_t* format, va_list args) noexcept;

    // Mode 1: one line "<label>" + the bytes as "XX XX ... XX" + line end. Any other mode: the raw
    // bytes appended to "C:\<label>.bin". 1 when written.
    int Dump(const void* data, int count, int mode, const wchar_t* label) noexcept;
    int DumpStatusReply(const void* data, int count, int mode) noexcept;

private:
    int WriteMessage(const wchar_t* message, size_t length) noexcept;
    int DumpToFile(const BYTE* data, int count, const wchar_t* label) noexcept;

    wchar_t m_szPath[kMaxText];  // empty: the scope is inert
    DWORD m_dwProcessId = 0;
    DWORD m_dwThreadId = 0;
    int m_nSlot = 0;
    bool m_bNested = false;  // this scope added a nesting level that its destructor removes
};

}  // namespace zev
