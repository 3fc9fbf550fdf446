/*
 * TraceInit stores the file path and turns tracing on only when the registry switch under
 * kSwitchKey is nonzero. Each later write goes through WriteLine, which reopens the file in append
 * mode, writes "PID;minutes:seconds.millis; " and the texts, and closes it again. Writes made
 * before TraceInit, or after it leaves tracing off, return 0. TrayTraceStart chains path building,
 * TraceInit with "ZV_IC" and the start line.
 */
#include "foundation/trace_log.h"

#include <shlobj.h>
#include <share.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "foundation/scoped_handle.h"
#include "foundation/tick_source.h"

namespace zev {
namespace {

constexpr wchar_t kSwitchKey[] = L"SOFTWARE\\ORVIK\\ZEVA";
constexpr wchar_t kTrayTraceFile[] = L"ZV_40IC.LOG";
constexpr wchar_t kTraySwitch[] = L"ZV_IC";

// Set by TraceInit only; the path is written while the flag is off.
std::atomic<bool> g_enabled{false};
wchar_t g_path[kMaxText] = {};

struct StdFileCloser {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
};
using ScopedStdFile = std::unique_ptr<FILE, StdFileCloser>;

// Writes text in the system code page, cut at kTraceTextLimit characters.
void PutText(FILE* file, const wchar_t* text) {
    size_t len = wcsnlen(text, kTraceTextLimit);
    // When the cut falls right after a high surrogate, that half is dropped too, so 2047
    // characters are written.
    if (len == kTraceTextLimit && IS_HIGH_SURROGATE(text[len - 1])) --len;  // never split a pair
    if (len == 0) return;
    char narrow[kTraceTextLimit * 4];  // room for any code page, UTF-8 included
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(len), narrow,
                                            static_cast<int>(sizeof narrow), nullptr, nullptr);
    // A failed conversion drops only this text; the prefix and line end are still written.
    if (bytes > 0) std::fwrite(narrow, 1, static_cast<size_t>(bytes), file);
}

// Prefix, then first, then " : second" or " : number" when given, then the line end.
int WriteLine(const wchar_t* first, const wchar_t* second, const int32_t* number) {
    if (!g_enabled.load(std::memory_order_acquire)) return 0;
    // _SH_DENYNO lets other processes append to the same file, and the handle closes on every
    // return path.
    ScopedStdFile file(::_wfsopen(g_path, L"a+", _SH_DENYNO));
    if (!file) return 0;
    FILE* f = file.get();
    const TraceTime time = SplitTraceTime(CurrentTickCount());
    // For process 0x1A4 at tick 125430 the prefix is "01A4;    2:05.430; ".
    std::fprintf(f, "%04X;%5u:%02u.%03u; ", static_cast<unsigned>(::GetCurrentProcessId()), time.minutes,
                 time.seconds, time.millis);
    PutText(f, first);
    // When both second and number are given, second is written and number is ignored.
    if (second != nullptr) {
        std::fputs(" : ", f);
        PutText(f, second);
    } else if (number != nullptr) {
        std::fprintf(f, " : %d", static_cast<int>(*number));
    }
    std::fputc('\n', f);
    // 1 only when the line reached the file without a stream error.
    const bool written = std::fflush(f) == 0 && !std::ferror(f);
    return written ? 1 : 0;
}

}  // namespace

DWORD ReadTraceSwitch(const wchar_t* keyPath, const wchar_t* valueName) noexcept {
    ScopedKey key;
    // A missing key reads as 0, which keeps tracing off.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExW(key.Get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS) {
        return 0;  // a value too large for 4 bytes leaves the buffer undefined
    }
    return value;
}

int TraceInit(const wchar_t* path, const wchar_t* valueName) {
    // Clearing first means a failed re-init leaves tracing off instead of still writing to the
    // previous file.
    g_enabled.store(false, std::memory_order_release);
    g_path[0] = L'\0';
    if (path == nullptr || path[0] == L'\0' || valueName == nullptr) return 0;
    // A path longer than 259 characters keeps tracing off.
    if (!CopyFixed(g_path, path)) return 0;
    // A zero or missing switch also keeps tracing off, though the path stays stored.
    if (ReadTraceSwitch(kSwitchKey, valueName) == 0) return 0;
    g_enabled.store(true, std::memory_order_release);
    return 1;
}

int TraceOut(const wchar_t* text) {
    if (text == nullptr) return 0;
    return WriteLine(text, nullptr, nullptr);
}

int TraceOutText(const wchar_t* label, const wchar_t* text) {
    if (label == nullptr || text == nullptr) return 0;
    return WriteLine(label, text, nullptr);
}

int TraceOutNumber(const wchar_t* label, int32_t number) {
    if (label == nullptr) return 0;
    return WriteLine(label, nullptr, &number);
}

int TraceClose() {
    return 1;
}

bool BuildTraceFilePath(const wchar_t* fileName, wchar_t (&out)[kMaxText]) noexcept {
    out[0] = L'\0';
    if (fileName == nullptr) return false;
    wchar_t folder[MAX_PATH] = {};
    // FALSE asks only for the folder's path, without creating it.
    if (::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE) && folder[0] != L'\0') {
        // swprintf returns a negative count when the result would not fit, which leads to the
        // "C:\" fallback.
        const int len = std::swprintf(out, kMaxText, L"%ls\\ORVIK\\ZEVA\\%ls", folder, fileName);
        if (len > 0 && static_cast<size_t>(len) < kMaxText) return true;
    }
    const int len = std::swprintf(out, kMaxText, L"C:\\%ls", fileName);
    if (len > 0 && static_cast<size_t>(len) < kMaxText) return true;
    out[0] = L'\0';
    return false;
}

bool BuildTrayTracePath(wchar_t (&out)[kMaxText]) noexcept {
    return BuildTraceFilePath(kTrayTraceFile, out);
}

int TrayTraceStart() {
    wchar_t path[kMaxText];
    // The result is not checked: an empty path makes TraceInit fail, and the start line then
    // returns 0.
    BuildTrayTracePath(path);
    TraceInit(path, kTraySwitch);
    return TraceOut(L"***** LOG START ******");
}

int TrayTraceEnd() {
    // The end line is written before TraceClose, and its result is what is returned.
    const int written = TraceOut(L"***** LOG END ******");
    TraceClose();
    return written;
}

}  // namespace zev
