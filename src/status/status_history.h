// A printer's status history: one line per change of status, appended to a file of the current
// user's local application data folder ("ZEVA\History\<printer>.log"). The file never grows past
// its bound: when a line would pass it, the file becomes "<printer>.log.1" (replacing the older
// one) and a new file begins, so both together stay within twice the bound. Every writer (zevstat
// and the status window) appends through here, one whole line per write under a named mutex of
// the printer, so that a writer killed at any point loses no earlier line; a line cut short by
// such a kill is skipped by the reader and the next writer starts on a fresh line.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "status/history_line.h"

namespace zev {

constexpr uint64_t kDefaultHistoryBytes = 256 * 1024;

class CStatusHistory {
public:
    // folder: where the files live; empty for the user's history folder.
    explicit CStatusHistory(const std::wstring& printerName, uint64_t maxBytes = kDefaultHistoryBytes,
                            const std::wstring& folder = {});

    // Appends one record. False when the file cannot be written.
    bool Append(const HistoryRecord& record) const;
    // Every intact record from llSinceMs on, oldest first, from both files. *skipped counts the
    // lines that could not be read.
    std::vector<HistoryRecord> Read(int64_t sinceMs, size_t* skipped = nullptr) const;

    const std::wstring& Path() const { return m_path; }
    const std::wstring& OldPath() const { return m_oldPath; }

    // "<local application data>\ZEVA\History"; empty when it cannot be found.
    static std::wstring DefaultFolder();
    // The printer name as a file name: characters a file name cannot hold become "_".
    static std::wstring FileNameOf(const std::wstring& printerName);

private:
    std::wstring m_printer;
    std::wstring m_path;
    std::wstring m_oldPath;
    uint64_t m_maxBytes;
};

class CPrinterStatus;

// The record of a status: its number and keyword, the inks and maintenance tanks of its reply
// (none without a reply) and its job.
HistoryRecord HistoryRecordOf(const CPrinterStatus& status, int64_t timeMs);

// The status window's side of the history: it is shown every status and appends one line when
// the printer's condition changed (the start status, before any answer, is left out). Safe to
// call from the window's thread and the watchdog's.
class CStatusHistoryRecorder {
public:
    explicit CStatusHistoryRecorder(const std::wstring& printerName) : m_history(printerName) {}
    void Observe(const CPrinterStatus& status);

private:
    CStatusHistory m_history;
    std::mutex m_lock;
    std::optional<HistoryRecord> m_last;  // time left at 0: only the condition is compared
};

// Milliseconds since 1970-01-01 UTC now.
int64_t UtcNowMs();

}  // namespace zev
