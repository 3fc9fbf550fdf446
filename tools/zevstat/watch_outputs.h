// What zevstat status leaves behind while it watches a printer: a line in the printer's status
// history for every change, and the printer's metrics file for a metrics exporter after every
// poll.
#pragma once

#include <string>

#include "prom_text.h"
#include "status/history_line.h"
#include "status_snapshot.h"

namespace zevstat {

zev::HistoryRecord HistoryRecordOf(const StatusSnapshot& s, int64_t timeMs);
PromSample PromSampleOf(const std::wstring& printer, const StatusSnapshot& s, int64_t timeMs);

// Writes DIR\zeva_<printer>.prom through a temporary file of the same folder and a rename, so a
// collector reading the folder never sees half a file. False with a message on failure.
bool WriteMetricsFile(const std::wstring& dir, const PromSample& sample, std::wstring& error);

}  // namespace zevstat
