// Simple line trace: one 8-bit text line per call, appended to a file named by TraceInit.
// Tracing stays off until TraceInit finds its switch value in the current user's registry.
// Every write opens and closes the file, so the last line before a failure is on disk.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "foundation/text_util.h"

namespace zev {

// Characters of one text argument that reach the file; longer texts are cut.
constexpr size_t kTraceTextLimit = 2048;

// Reads the path and the switch value name ("ZV_IC" for the tray agent) from HKCU
// "SOFTWARE\ORVIK\ZEVA". 1 when tracing is now on, 0 when it stays off.
int TraceInit(const wchar_t* path, const wchar_t* valueName);
// "<text>\n"
int TraceOut(const wchar_t* text);
// "<label> : <text>\n"
int TraceOutText(const wchar_t* label, const wchar_t* text);
// "<label> : <number>\n"
int TraceOutNumber(const wchar_t* label, int32_t number);
// Files are never held between calls; nothing stays open. Returns 1.
int TraceClose();

// The time field of a trace line: minutes (not wrapped at 60), seconds, milliseconds.
struct TraceTime {
    unsigned minutes;
    unsigned seconds;
    unsigned millis;
};
constexpr TraceTime SplitTraceTime(DWORD ms) noexcept {
    return {ms / 60000u, (ms / 1000u) % 60u, ms % 1000u};
}

// A 4-byte registry switch of the current user: the value as read, or 0 when the key or
// the value is missing or does not fit in 4 bytes (the value type is not checked).
DWORD ReadTraceSwitch(const wchar_t* keyPath, const wchar_t* valueName) noexcept;

// "<common application data>\ORVIK\ZEVA\<fileName>", or "C:\<fileName>" when that folder
// cannot be determined or the result would not fit. False only when neither fits.
bool BuildTraceFilePath(const wchar_t* fileName, wchar_t (&out)[kMaxText]) noexcept;

// The tray agent's trace: its path, the start line (after TraceInit with "ZV_IC") and the
// end line (followed by TraceClose).
bool BuildTrayTracePath(wchar_t (&out)[kMaxText]) noexcept;
int TrayTraceStart();
int TrayTraceEnd();

}  // namespace zev
