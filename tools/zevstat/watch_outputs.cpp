/*
 * Turns one status snapshot into what a watch leaves behind: a history record, a metrics sample,
 * and the sample written to the metrics folder. A failed poll still gives a history record, with
 * status 0 and the "timed-out-error" reason, while the sample is cut short and marked down.
 * WriteMetricsFile writes a temporary file in the target folder, flushes it and renames it over
 * the target, so readers only see complete files.
 */
#include "watch_outputs.h"

#include <windows.h>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "status/state_keywords.h"

namespace zevstat {

zev::HistoryRecord HistoryRecordOf(const StatusSnapshot& s, int64_t timeMs) {
    zev::HistoryRecord r;
    r.llTimeMs = timeMs;
    r.nStatusNo = s.hasStatus ? s.statusNo : 0;
    // Without a status, the reason keyword comes from no lookup and is fixed to "timed-out-error".
    r.reason = s.hasStatus ? zev::FindStateKeywords(s.statusNo).pszReason : "timed-out-error";
    for (const InkLevel& ink : s.inks) r.inks.push_back({static_cast<uint8_t>(ink.code), ink.remain});
    r.tanks = s.maintenance;
    r.dwJobId = s.jobId;
    return r;
}

PromSample PromSampleOf(const std::wstring& printer, const StatusSnapshot& s, int64_t timeMs) {
    PromSample p;
    p.printer = zev::ToUtf8(printer);
    p.up = s.hasStatus;
    p.timeMs = timeMs;
    // A down sample keeps default state, reason, inks, tanks and job; only printer, up=false and
    // time are set.
    if (!s.hasStatus) return p;
    const zev::StateKeywordRow& row = zev::FindStateKeywords(s.statusNo);
    p.statusNo = s.statusNo;
    p.printerState = row.byPrinterState;
    p.reason = row.pszReason;
    for (const InkLevel& ink : s.inks) {
        p.inks.push_back({zev::ToUtf8(ink.name), zev::MarkerColour(static_cast<uint8_t>(ink.code)), zev::MarkerLevel(ink.remain),
                          ink.low});
    }
    // Each tank byte goes through WasteMarkerLevel, so 'i' and failure bytes are handled there
    // rather than here.
    for (uint8_t t : s.maintenance) p.tanks.push_back(zev::WasteMarkerLevel(t));
    p.jobId = s.jobId;
    return p;
}

bool WriteMetricsFile(const std::wstring& dir, const PromSample& sample, std::wstring& error) {
    // PromFileName works on the UTF-8 name, so its result is converted back to UTF-16 for the
    // path.
    const std::wstring path = dir + L"\\" + zev::FromUtf8(PromFileName(sample.printer));
    // A name the collector skips (it reads *.prom only), unique to this process.
    const std::wstring temp = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    const std::string text = PromText(sample);
    {
        zev::ScopedFile file(
            ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            error = L"cannot write " + temp;
            return false;
        }
        DWORD written = 0;
        // A short write counts as failure, and the flush puts the data on disk before the rename
        // makes the name visible.
        if (!::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != text.size() || !::FlushFileBuffers(file.Get())) {
            // The handle is closed first because the file was opened with share mode 0, so the
            // delete can go ahead.
            file.Reset();
            ::DeleteFileW(temp.c_str());
            error = L"cannot write " + temp;
            return false;
        }
    }
    // When the rename fails, the previous metrics file stays as it was and only the temporary file
    // is removed.
    if (!::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileW(temp.c_str());
        error = L"cannot replace " + path;
        return false;
    }
    return true;
}

}  // namespace zevstat
