/*
 * Answers the spooler job queries through the Win32 print API, opening the printer by name into a
 * ScopedPrinter for each call. Both queries first probe with a one-byte buffer to learn the size
 * the spooler needs. QueuedJobState decides on that size alone, while GetJobDataType allocates
 * that size and asks again. DefaultSpoolerJobs hands out one function-local instance shared by the
 * process.
 */
#include "status/spooler_jobs.h"

#include <winspool.h>

#include <vector>

#include "foundation/scoped_handle.h"

namespace zev {

namespace {

ScopedPrinter OpenByName(const wchar_t* name) {
    ScopedPrinter printer;
    // A null or empty name gives an empty holder, which both callers turn into failure (-1 or
    // false).
    if (name == nullptr || name[0] == L'\0') return printer;
    HANDLE h = nullptr;
    if (::OpenPrinterW(const_cast<wchar_t*>(name), &h, nullptr) && h != nullptr) printer.Reset(h);
    return printer;
}

}  // namespace

int CWin32SpoolerJobs::QueuedJobState(const wchar_t* printerName) {
    ScopedPrinter printer = OpenByName(printerName);
    if (!printer) return -1;
    BYTE probe[1] = {};
    DWORD needed = 0;
    DWORD returned = 0;
    // Only the needed size counts: the call fails for the one-byte buffer whenever a job exists.
    ::EnumJobsW(printer.Get(), 0, 2, 1, probe, sizeof probe, &needed, &returned);
    // Both zeros mean nothing is queued; any needed size means at least one job.
    return needed == 0 && returned == 0 ? 0 : 1;
}

bool CWin32SpoolerJobs::GetJobDataType(const wchar_t* printerName, DWORD jobId, std::wstring& dataType) {
    dataType.clear();
    ScopedPrinter printer = OpenByName(printerName);
    if (!printer) return false;
    BYTE probe[1] = {};
    DWORD needed = 0;
    ::GetJobW(printer.Get(), jobId, 1, probe, sizeof probe, &needed);
    // Below the structure's size the probe found no readable job, so nothing is allocated.
    if (needed < sizeof(JOB_INFO_1W)) return false;
    std::vector<BYTE> buffer(needed);
    if (!::GetJobW(printer.Get(), jobId, 1, buffer.data(), needed, &needed)) return false;
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    if (info->pDatatype == nullptr) return false;
    dataType = info->pDatatype;
    return true;
}

ISpoolerJobs& DefaultSpoolerJobs() {
    // Constructed once, on the first call.
    static CWin32SpoolerJobs spooler;
    return spooler;
}

}  // namespace zev
