/*
 * Puts the Windows spooler behind SpoolerJobSeam. Each SystemSpoolerJobs call opens the printer by
 * name for itself alone, and ScopedPrinter closes it on return. Listing and querying use level-1
 * job information in two calls: the first asks for the needed size, the second fills a byte
 * buffer. QueuedJobState turns a listing of at most two jobs into -1, 0 or 1.
 */
#include "foundation/spooler_jobs.h"

#include <winspool.h>

#include "foundation/scoped_handle.h"

namespace zev {

namespace {

ScopedPrinter OpenByName(const wchar_t* name, DWORD access) {
    ScopedPrinter printer;
    // A null or empty name gives an empty ScopedPrinter, which callers test as false.
    if (name == nullptr || name[0] == L'\0') return printer;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE h = nullptr;
    // Access 0 passes no defaults, so OpenPrinterW picks its own access; a nonzero access is
    // requested explicitly, as ControlJob does for administer rights.
    if (::OpenPrinterW(const_cast<wchar_t*>(name), &h, access != 0 ? &defaults : nullptr) && h != nullptr) {
        printer.Reset(h);
    }
    return printer;
}

SpoolerJob FromInfo(const JOB_INFO_1W& info) {
    SpoolerJob job;
    job.id = info.JobId;
    job.status = info.Status;
    if (info.pDatatype != nullptr) job.dataType = info.pDatatype;
    return job;
}

class SystemSpoolerJobs final : public SpoolerJobSeam {
public:
    int ListJobs(const wchar_t* printerName, DWORD first, DWORD count, std::vector<SpoolerJob>& jobs) override {
        jobs.clear();
        ScopedPrinter printer = OpenByName(printerName, 0);
        if (!printer) return -1;
        DWORD needed = 0;
        DWORD returned = 0;
        ::EnumJobsW(printer.Get(), first, count, 1, nullptr, 0, &needed, &returned);
        // The sizing call has no buffer, and needed stays 0 when the spooler has no jobs in that
        // range.
        if (needed == 0) return 0;
        std::vector<BYTE> buffer(needed);
        // A failed filling call returns 0, not -1, because the printer did open.
        if (!::EnumJobsW(printer.Get(), first, count, 1, buffer.data(), needed, &needed, &returned)) return 0;
        const auto* infos = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) jobs.push_back(FromInfo(infos[i]));
        return static_cast<int>(jobs.size());
    }

    int QueryJob(const wchar_t* printerName, DWORD jobId, SpoolerJob* job) override {
        ScopedPrinter printer = OpenByName(printerName, 0);
        if (!printer) return -1;
        DWORD needed = 0;
        ::SetLastError(ERROR_SUCCESS);
        const BOOL ok = ::GetJobW(printer.Get(), jobId, 1, nullptr, 0, &needed);
        if (needed == 0 || (!ok && ::GetLastError() == ERROR_INVALID_PARAMETER)) return 0;
        if (job == nullptr) return 1;
        *job = SpoolerJob{jobId, 0, {}};
        // A reported size smaller than JOB_INFO_1W leaves only the id filled, and the job still
        // counts as known.
        if (needed < sizeof(JOB_INFO_1W)) return 1;
        std::vector<BYTE> buffer(needed);
        if (::GetJobW(printer.Get(), jobId, 1, buffer.data(), needed, &needed)) {
            *job = FromInfo(*reinterpret_cast<const JOB_INFO_1W*>(buffer.data()));
        }
        return 1;
    }

    bool ControlJob(const wchar_t* printerName, DWORD jobId, DWORD control) override {
        ScopedPrinter printer = OpenByName(printerName, PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER);
        return printer && ::SetJobW(printer.Get(), jobId, 0, nullptr, control) != FALSE;
    }
};

}  // namespace

template <>
SpoolerJobSeam& SystemSeam<SpoolerJobSeam>() {
    static SystemSpoolerJobs spooler;
    return spooler;
}

int QueuedJobState(SpoolerJobSeam& spooler, const wchar_t* printerName) {
    std::vector<SpoolerJob> jobs;
    // Two jobs are enough to tell none from some; a count of 2 lists at most two.
    const int listed = spooler.ListJobs(printerName, 0, 2, jobs);
    return listed < 0 ? -1 : (listed > 0 ? 1 : 0);
}

}  // namespace zev
