// The spooler question of the progress meter's job check: does the spooler still know a job?
// A small seam: the Win32 form asks GetJobW; tests give the meter their own answer.
#pragma once

#include <windows.h>

#include <vector>

#include "progress/progress_rules.h"

namespace zev {

class IJobSpooler {
public:
    virtual ~IJobSpooler() = default;
    // Sets known[i] for every job of jobs: false when the spooler gives no size for its job
    // information (level 1) or reports an invalid parameter. False when the printer does not
    // open (known is then left empty).
    virtual bool QueryJobs(const wchar_t* printerName, const std::vector<PMJobEntry>& jobs,
                           std::vector<bool>& known) = 0;
};

// The Win32 form (OpenPrinterW, GetJobW level 1, ClosePrinter).
IJobSpooler& SystemJobSpooler();

}  // namespace zev
