/*
 * Keeps a per-printer status history as text lines in one current file and one older rotated file.
 * CStatusHistory builds both paths from the printer name when it is constructed. Append takes a
 * named mutex of the printer, renames the current file to the ".1" path when the next line would
 * pass the bound, and puts a line end before the new line when the file's last byte is not one.
 * Read parses the older file and then the current one, keeping records from a given time on and
 * counting damaged lines. CStatusHistoryRecorder turns each observed status into a record and
 * appends it only when the condition differs from the last one written.
 */
#include "status/status_history.h"

#include <shlobj.h>

#include <algorithm>
#include <string_view>

#include "foundation/named_mark.h"
#include "foundation/scoped_handle.h"
#include "status/printer_status.h"
#include "status/state_keywords.h"
#include "status/status_classifier.h"

namespace zev {

namespace {

// Append returns false when it cannot get the printer's mutex within this many milliseconds.
constexpr DWORD kLockWaitMs = 5000;
constexpr wchar_t kMutexPrefix[] = L"ZEVA StatusHistory ";

// Reads a whole file (at most the bound of two files and a margin).
bool ReadWholeFile(const std::wstring& path, uint64_t limit, std::string& out) {
    out.clear();
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
    // A file larger than limit is read only up to limit; if that cuts a line, the cut line has no
    // line end and ParseLines counts it as skipped.
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), limit);
    out.resize(static_cast<size_t>(n));
    DWORD got = 0;
    // This is a single ReadFile call, and out is then shrunk to the bytes actually delivered, so a
    // short read still returns true with a shorter text.
    if (n != 0 && !::ReadFile(file.Get(), out.data(), static_cast<DWORD>(n), &got, nullptr)) return false;
    out.resize(got);
    return true;
}

// Adds to records each intact line whose time is at or after sinceMs, in file order. Each
// non-empty line that fails ParseHistoryLine or lacks its line end raises skipped; empty lines and
// a lone "\r" are neither kept nor counted.
void ParseLines(const std::string& text, int64_t sinceMs, std::vector<HistoryRecord>& records, size_t& skipped) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // A last line without its line end was cut short: skipped like any damaged line.
        const std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (line.empty() || line == "\r") continue;
        HistoryRecord r;
        if (end == std::string::npos || !ParseHistoryLine(line, r)) {
            ++skipped;
            continue;
        }
        if (r.llTimeMs >= sinceMs) records.push_back(std::move(r));
    }
}

}  // namespace

// FILETIME counts 100 ns units since 1601, so subtracting the 1970 offset and dividing by 10000
// gives Unix milliseconds. For example, a FILETIME of 116444736010000000 yields 1000.
int64_t UtcNowMs() {
    FILETIME ft{};
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t{};
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    constexpr uint64_t kEpochDiff100ns = 116444736000000000ull;  // 1601 to 1970
    return static_cast<int64_t>((t.QuadPart - kEpochDiff100ns) / 10000);
}

// CSIDL_FLAG_CREATE has the shell create the local application data folder when it is absent; the
// ZEVA\History folders below it are created only by Append.
std::wstring CStatusHistory::DefaultFolder() {
    wchar_t base[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                  base))) {
        return {};
    }
    return std::wstring(base) + L"\\ZEVA\\History";
}

std::wstring CStatusHistory::FileNameOf(const std::wstring& printerName) {
    // At most 120 characters are kept, and control characters and characters forbidden in file
    // names become '_'. For example, "Office/Jet:2" gives "printer_Office_Jet_2", and an empty
    // name gives "printer__".
    std::wstring name = printerName.substr(0, 120);
    for (wchar_t& ch : name) {
        if (ch < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(ch) != std::wstring_view::npos) ch = L'_';
    }
    // A name ending in a dot or blank would lose it in the file system.
    if (name.empty() || name.back() == L'.' || name.back() == L' ') name += L'_';
    return L"printer_" + name;
}

CStatusHistory::CStatusHistory(const std::wstring& printerName, uint64_t maxBytes, const std::wstring& folder)
    : m_printer(printerName), m_maxBytes(std::max<uint64_t>(maxBytes, kHistoryMaxLine * 2)) {
    const std::wstring dir = folder.empty() ? DefaultFolder() : folder;
    // When no folder is found, both paths stay empty: Append then returns false and Read returns
    // nothing.
    if (dir.empty()) return;
    m_path = dir + L"\\" + FileNameOf(printerName) + L".log";
    m_oldPath = m_path + L".1";
}

bool CStatusHistory::Append(const HistoryRecord& record) const {
    if (m_path.empty()) return false;
    // The folder part of m_path is created again on every Append, so a folder deleted between
    // writes is made anew.
    const std::wstring dir = m_path.substr(0, m_path.rfind(L'\\'));
    ::SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);  // may exist already

    // The mutex name is derived from the prefix and the printer name, so every process writing
    // this printer's history waits on the same mutex.
    ScopedHandle mutex(::CreateMutexW(nullptr, FALSE, MarkName(kMutexPrefix + m_printer).c_str()));
    if (!mutex) return false;
    const DWORD wait = ::WaitForSingleObject(mutex.Get(), kLockWaitMs);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return false;  // abandoned: its writer died
    ScopedMutexOwnership owned(mutex.Get());

    const std::string line = FormatHistoryLine(record);
    ScopedFile file(::CreateFileW(m_path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) return false;
    // One byte more than the line: a line end may have to go before it.
    if (static_cast<uint64_t>(size.QuadPart) + line.size() + 1 > m_maxBytes) {
        // The handle is released before the rename, and the new path is then opened as a fresh,
        // empty file for the line.
        file.Reset();
        // MOVEFILE_REPLACE_EXISTING drops the previous ".1" file; if the rename fails, the record
        // is not written.
        if (!::MoveFileExW(m_path.c_str(), m_oldPath.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        file.Reset(::CreateFileW(m_path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        size.QuadPart = 0;
    }
    // A line cut short by a killed writer: the new line starts on a line of its own.
    std::string text = line;
    if (size.QuadPart > 0) {
        LARGE_INTEGER at{};
        // Only the single last byte is read. A failed seek or read leaves the text without an
        // extra line end. Moving the pointer does not change where the write lands, because a
        // handle with FILE_APPEND_DATA and no FILE_WRITE_DATA always writes at the end.
        at.QuadPart = size.QuadPart - 1;
        char last = '\n';
        DWORD got = 0;
        if (::SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN) && ::ReadFile(file.Get(), &last, 1, &got, nullptr) &&
            got == 1 && last != '\n') {
            text.insert(text.begin(), '\n');
        }
    }
    DWORD written = 0;
    // The write succeeds only when the whole text is written in one call.
    return ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

std::vector<HistoryRecord> CStatusHistory::Read(int64_t sinceMs, size_t* skipped) const {
    std::vector<HistoryRecord> records;
    size_t bad = 0;
    std::string text;
    // The older file is read first, so records come out oldest first. A missing or unreadable file
    // adds nothing and is not counted as skipped.
    for (const std::wstring* path : {&m_oldPath, &m_path}) {
        if (!path->empty() && ReadWholeFile(*path, m_maxBytes * 2, text)) ParseLines(text, sinceMs, records, bad);
    }
    if (skipped != nullptr) *skipped = bad;
    return records;
}

// The reason comes from the keyword table by status number. Inks, tanks and job ID are filled only
// when GetStatusBuff returns 1, capped at kHistoryMaxInks inks and three tanks.
HistoryRecord HistoryRecordOf(const CPrinterStatus& status, int64_t timeMs) {
    HistoryRecord r;
    r.llTimeMs = timeMs;
    r.nStatusNo = status.GetStatusNo();
    r.reason = FindStateKeywords(r.nStatusNo).pszReason;
    StatusBuff buff{};
    if (status.GetStatusBuff(&buff) == 1) {
        const size_t inks = std::min<size_t>(buff.byInkCount, kHistoryMaxInks);
        for (size_t i = 0; i < inks; ++i) {
            // The ink code is narrowed to one byte, so only its low eight bits are kept.
            r.inks.push_back({static_cast<uint8_t>(buff.wInkCode[i]), buff.byInkRemain[i]});
        }
        constexpr size_t kShownTanks = 3;  // as the status window shows them
        r.tanks.assign(buff.byMaint, buff.byMaint + std::min<size_t>(buff.byMaintCount, kShownTanks));
        r.dwJobId = buff.dwJobID;
    }
    return r;
}

void CStatusHistoryRecorder::Observe(const CPrinterStatus& status) {
    // Statuses with kStatusNoCommYet are never recorded and leave m_last as it was.
    if (status.GetStatusNo() == kStatusNoCommYet) return;
    // The time is set to 0 so that the comparison with m_last covers the condition only; the real
    // time is stamped on a copy just before writing.
    HistoryRecord condition = HistoryRecordOf(status, 0);
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_last && *m_last == condition) return;
    HistoryRecord record = condition;
    record.llTimeMs = UtcNowMs();
    // m_last advances only after a successful append, so a failed write is tried again on the next
    // identical status; m_lock is held across the file write.
    if (m_history.Append(record)) m_last = std::move(condition);
}

}  // namespace zev
