// The progress record of the job being followed, copied whole between the meter, the status
// window's copy and callers.
#pragma once

#include <cstdint>

#include "progress/progress_rules.h"

namespace zev {

// Host information of a job (item 4): length byte, m1 byte, 32 data bytes.
struct JobHostInfo {
    uint8_t byLength;
    uint8_t m1;
    uint8_t data[kHostInfoDataBytes];
};
static_assert(sizeof(JobHostInfo) == kHostInfoBytes);

// Texts hold at most 63 characters and a terminator.
struct ProgressData {
    uint32_t dwJobId;               // Windows spooler job id
    uint32_t dwParam;               // the job's option as registered
    wchar_t szDocument[kJobTextChars];      // item 23
    uint16_t wProperty[3];          // item 21, in the order received
    wchar_t szPaperSource[kJobTextChars];   // item 24
    wchar_t szMediaType[kJobTextChars];     // item 25
    wchar_t szPaperSize[kJobTextChars];     // item 26
    uint32_t dwJobStatus;           // item 101
    uint32_t dwSheets[2];           // item 102, in the order received
    uint32_t dwProgress[2];         // item 103: done, total
    uint32_t bExtraRead;            // item 104 was read
    uint32_t dwExtra;               // item 104, 0 when not read
    JobHostInfo hostInfo;           // item 4
    uint32_t bHostInfoRead;         // item 4 was read (and valid)
};

}  // namespace zev
