// Test helper: appends history records for a printer into a folder, numbered from 1, until it is
// killed. Arguments: FOLDER PRINTER MAXBYTES.
#include <windows.h>

#include <cwchar>

#include "status/status_history.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    const zev::CStatusHistory history(argv[2], std::wcstoull(argv[3], nullptr, 10), argv[1]);
    for (uint32_t n = 1;; ++n) {
        zev::HistoryRecord r;
        r.llTimeMs = n;
        r.nStatusNo = 11;
        r.reason = "none";
        r.inks = {{0x01, static_cast<uint8_t>(n % 101)}, {0x03, 50}};
        r.dwJobId = n;
        if (!history.Append(r)) return 1;
    }
}
