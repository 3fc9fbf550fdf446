/*
 * Answers the meter's job check through the Win32 spooler. Each query opens one printer handle and
 * asks every job for the byte size of its level 1 information. One static object serves every
 * caller.
 */
#include "progress/job_spooler.h"

#include <winspool.h>

#include "foundation/scoped_handle.h"

namespace zev {
namespace {

class CSystemJobSpooler final : public IJobSpooler {
public:
    bool QueryJobs(const wchar_t* printerName, const std::vector<PMJobEntry>& jobs,
                   std::vector<bool>& known) override {
        known.clear();
        ScopedPrinter printer;
        if (printerName == nullptr || !::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) {
            return false;
        }
        for (const PMJobEntry& job : jobs) {
            DWORD needed = 0;
            ::SetLastError(ERROR_SUCCESS);
            const BOOL ok = ::GetJobW(printer.Get(), job.jobId, 1, nullptr, 0, &needed);
            const DWORD error = ::GetLastError();
            // A job counts as known only when GetJobW reports a non-zero size and did not fail
            // with ERROR_INVALID_PARAMETER. The last error is cleared just before the call, so an
            // older code is never taken for this one. known keeps the order of jobs.
            known.push_back(!(needed == 0 || (!ok && error == ERROR_INVALID_PARAMETER)));
        }
        return true;
    }
};

}  // namespace

IJobSpooler& SystemJobSpooler() {
    static CSystemJobSpooler spooler;
    return spooler;
}

}  // namespace zev
