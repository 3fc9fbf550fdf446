/*
 * TraceScopeInit sets a process-wide flag, and every CTraceScope checks it before doing anything.
 * A live scope resolves its file (the override or the common data folder), records its process and
 * thread, writes a separator and its name, then raises its slot's nesting counter until the
 * destructor lowers it. Each message reopens the file, writes a byte order mark when the file is
 * empty, and appends a UTF-16 head of IDs, time and two spaces per nesting level, then the
 * message. Dump writes bytes either as one hex line or raw into a separate file.
 */
#include "foundation/trace_scope.h"

#include <share.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>

#include "foundation/scoped_handle.h"
#include "foundation/tick_source.h"
#include "foundation/trace_log.h"

namespace zev {
namespace {

constexpr wchar_t kSwitchKey[] = L"Software\\Orvik\\ZEVA";
constexpr wchar_t kSwitchValue[] = L"log";
constexpr wchar_t kTraceFile[] = L"ZEV4.LOG";
constexpr wchar_t kStatusReplyLabel[] = L"Binary Status Reply:";
constexpr BYTE kByteOrderMark[] = {0xFF, 0xFE};
// Deeper nesting is written with this many levels of indentation.
constexpr int kMaxIndentLevels = 64;

std::atomic<bool> g_enabled{false};
// One counter per slot, shared by every thread, so indentation counts the live scopes of a slot
// across the whole process.
std::atomic<int> g_nesting[kTraceSlots] = {};

std::atomic<bool> g_hasOverride{false};
wchar_t g_override[kMaxText] = {};

bool WriteAll(HANDLE file, const void* data, size_t bytes) noexcept {
    const BYTE* p = static_cast<const BYTE*>(data);
    while (bytes > 0) {
        // WriteFile takes a DWORD count, so large data goes out in chunks of at most 0x10000000
        // bytes; a write of zero bytes stops the loop instead of spinning.
        const DWORD chunk = bytes > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes);
        DWORD written = 0;
        if (!::WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
        p += written;
        bytes -= written;
    }
    return true;
}

struct StdFileCloser {
    void operator()(FILE* file) const noexcept { std::fclose(file); }
};
using ScopedStdFile = std::unique_ptr<FILE, StdFileCloser>;

}  // namespace

bool TraceScopeInit() noexcept {
    const bool on = ReadTraceSwitch(kSwitchKey, kSwitchValue) != 0;
    g_enabled.store(on, std::memory_order_release);
    return on;
}

bool TraceScopeEnabled() noexcept {
    return g_enabled.load(std::memory_order_acquire);
}

void TraceScopeSetFileOverride(const wchar_t* path) noexcept {
    // Cleared first, so a null path, or one that does not fit, falls back to the common data
    // folder.
    g_hasOverride.store(false, std::memory_order_release);
    if (path != nullptr && CopyFixed(g_override, path)) g_hasOverride.store(true, std::memory_order_release);
}

CTraceScope::CTraceScope(const wchar_t* name, int slot) noexcept {
    m_szPath[0] = L'\0';
    // With tracing off the path stays empty, so every write returns 0 and the destructor has no
    // nesting to undo.
    if (!TraceScopeEnabled()) return;
    if (g_hasOverride.load(std::memory_order_acquire)) {
        CopyFixed(m_szPath, g_override);
    } else {
        BuildTraceFilePath(kTraceFile, m_szPath);
    }
    m_dwProcessId = ::GetCurrentProcessId();
    m_dwThreadId = ::GetCurrentThreadId();
    // A slot of 5 or -1 uses slot 0.
    m_nSlot = (slot >= 0 && slot < kTraceSlots) ? slot : 0;
    // These lines are written before the count rises, so they sit at the enclosing scope's
    // indentation.
    Printf(L"\n");
    Printf(L"---\n");
    if (name != nullptr) Printf(L"%s\n", name);
    g_nesting[m_nSlot].fetch_add(1, std::memory_order_relaxed);
    m_bNested = true;
}

CTraceScope::~CTraceScope() {
    if (m_bNested) g_nesting[m_nSlot].fetch_sub(1, std::memory_order_relaxed);
}

int CTraceScope::Printf(const wchar_t* format, ...) noexcept {
    va_list args;
    va_start(args, format);
    const int result = VPrintf(format, args);
    va_end(args);
    return result;
}

int CTraceScope::VPrintf(const wchar_t* format, va_list args) noexcept {
    if (!TraceScopeEnabled() || m_szPath[0] == L'\0' || format == nullptr) return 0;
    wchar_t message[kTraceMessageLimit];
    message[0] = L'\0';
    // The Windows form: %s takes a wide text, as everywhere in this code. Returns -1 when cut.
    const int result = ::_vsnwprintf(message, kTraceMessageLimit - 1, format, args);
    // A message cut exactly at the count is not terminated by _vsnwprintf, so the last element is
    // forced to end it.
    message[kTraceMessageLimit - 1] = L'\0';
    size_t length = wcslen(message);
    // In a cut message the 8191st character becomes the line end, so the next message starts on
    // its own line.
    if (result < 0 && length == kTraceMessageLimit - 1) message[length - 1] = L'\n';  // keep lines apart
    return WriteMessage(message, length);
}

int CTraceScope::WriteMessage(const wchar_t* message, size_t length) noexcept {
    // OPEN_ALWAYS creates the file on first use; only readers may share it while this handle is
    // open.
    ScopedFile file(::CreateFileW(m_szPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;  // another writer holds the file: the line is lost
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size)) return 0;
    // The byte order mark marks the file as UTF-16 little-endian and is written only while the
    // file is empty.
    if (size.QuadPart == 0 && !WriteAll(file.Get(), kByteOrderMark, sizeof kByteOrderMark)) return 0;
    // INVALID_SET_FILE_POINTER can also be a valid low part of a large offset, so only a set last
    // error counts as failure.
    if (::SetFilePointer(file.Get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER &&
        ::GetLastError() != NO_ERROR) {
        return 0;
    }

    int levels = g_nesting[m_nSlot].load(std::memory_order_relaxed);
    if (levels < 0) levels = 0;
    // The count is held to 0..64, so the head never outgrows its buffer of 64 characters plus 128
    // spaces.
    if (levels > kMaxIndentLevels) levels = kMaxIndentLevels;
    const TraceTime time = SplitTraceTime(CurrentTickCount());
    wchar_t head[64 + 2 * kMaxIndentLevels];
    // Process 0x1A4, thread 0x2B8 and tick 125430 give "01A4;02B8;    2:05.430; ", followed by
    // four spaces at nesting 2.
    int headLength = std::swprintf(head, 64, L"%04X;%04X;%5u:%02u.%03u; ", static_cast<unsigned>(m_dwProcessId),
                                   static_cast<unsigned>(m_dwThreadId), time.minutes, time.seconds, time.millis);
    if (headLength < 0) headLength = 0;
    // If formatting fails, the head is only the indentation.
    wmemset(head + headLength, L' ', static_cast<size_t>(2 * levels));
    headLength += 2 * levels;

    if (!WriteAll(file.Get(), head, static_cast<size_t>(headLength) * sizeof(wchar_t))) return 0;
    if (!WriteAll(file.Get(), message, length * sizeof(wchar_t))) return 0;
    return 1;
}

int CTraceScope::Dump(const void* data, int count, int mode, const wchar_t* label) noexcept {
    if (!TraceScopeEnabled() || m_szPath[0] == L'\0') return 0;
    if (data == nullptr || count <= 0 || label == nullptr || label[0] == L'\0') return 0;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (mode != 1) return DumpToFile(bytes, count, label);

    const size_t labelLength = wcslen(label);
    // Counted in 64 bits: the label, three characters per byte and the terminator. Label "Binary
    // Status Reply:" with bytes 0A FF gives "Binary Status Reply:0A FF\n", 26 characters plus the
    // terminator, 27 in all.
    const uint64_t total = uint64_t{labelLength} + 3u * uint64_t(count) + 1u;
    // Refuses a count whose buffer size in bytes would not fit in size_t.
    if (total > SIZE_MAX / sizeof(wchar_t)) return 0;
    std::unique_ptr<wchar_t[]> text(new (std::nothrow) wchar_t[static_cast<size_t>(total)]);
    if (!text) return 0;
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    wchar_t* out = text.get();
    wmemcpy(out, label, labelLength);
    out += labelLength;
    for (int i = 0; i < count; ++i) {
        *out++ = kHex[bytes[i] >> 4];
        *out++ = kHex[bytes[i] & 0x0F];
        *out++ = (i + 1 == count) ? L'\n' : L' ';
    }
    *out = L'\0';
    // The length leaves out the terminator, so only the text reaches the file.
    return WriteMessage(text.get(), static_cast<size_t>(out - text.get()));
}

int CTraceScope::DumpStatusReply(const void* data, int count, int mode) noexcept {
    return Dump(data, count, mode, kStatusReplyLabel);
}

int CTraceScope::DumpToFile(const BYTE* data, int count, const wchar_t* label) noexcept {
    wchar_t name[kMaxText];
    // The label becomes the file name under "C:\"; if "C:\<label>.bin" would not fit, nothing is
    // written.
    const int length = std::swprintf(name, kMaxText, L"C:\\%ls.bin", label);
    if (length <= 0 || static_cast<size_t>(length) >= kMaxText) return 0;
    ScopedStdFile file(::_wfsopen(name, L"a+b", _SH_DENYNO));
    if (!file) return 0;
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(count), file.get());
    // 1 only when every byte was written and flushed.
    return (written == static_cast<size_t>(count) && std::fflush(file.get()) == 0) ? 1 : 0;
}

}  // namespace zev
