// The spooler's jobs of a printer behind one seam: list the queue, ask for one job, and pause,
// resume or cancel a job. The status classification asks whether a printer has queued jobs, the
// status object for the data type of a job, the progress meter whether the spooler still knows its
// jobs, and the status window cancels an offline printer's jobs. Wine's EnumJobsW is a stub that
// never lists a job, so tests install a double with ScopedSeam<SpoolerJobSeam> (or hand one to
// the objects that take it).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "foundation/seam.h"

namespace zev {

// One job of a printer's queue (level-1 job information).
struct SpoolerJob {
    DWORD id = 0;
    DWORD status = 0;
    std::wstring dataType;
};

class SpoolerJobSeam {
public:
    virtual ~SpoolerJobSeam() = default;
    // Up to count jobs of the queue from position first: -1 when the printer does not open, else
    // the number listed, which jobs then holds.
    virtual int ListJobs(const wchar_t* printerName, DWORD first, DWORD count, std::vector<SpoolerJob>& jobs) = 0;
    // 1 (and the job, when job is given) while the spooler knows the job; 0 when it gives no
    // information for it or reports an invalid parameter; -1 when the printer does not open.
    virtual int QueryJob(const wchar_t* printerName, DWORD jobId, SpoolerJob* job) = 0;
    // SetJobW with a control code (JOB_CONTROL_PAUSE, _RESUME, _CANCEL), the printer opened for
    // use and administration for this one call. False when it fails.
    virtual bool ControlJob(const wchar_t* printerName, DWORD jobId, DWORD control) = 0;
};
template <>
SpoolerJobSeam& SystemSeam<SpoolerJobSeam>();

// 1 when the queue lists at least one job, 0 when it lists none, -1 when the spooler cannot tell.
int QueuedJobState(SpoolerJobSeam& spooler, const wchar_t* printerName);

}  // namespace zev
