// The spooler's job queries behind a small interface: the status classification asks whether a
// printer has queued jobs, the status object asks for the data type of a job. CWin32SpoolerJobs
// asks the spooler; tests give a double.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

class ISpoolerJobs {
public:
    virtual ~ISpoolerJobs() = default;
    // 1 when the printer has at least one queued job, 0 when it has none, -1 when the spooler
    // cannot tell (the printer does not open).
    virtual int QueuedJobState(const wchar_t* printerName) = 0;
    // The data type of a job (level-1 job information) of the printer opened by this name; false
    // when it cannot be read.
    virtual bool GetJobDataType(const wchar_t* printerName, DWORD jobId, std::wstring& dataType) = 0;
};

class CWin32SpoolerJobs : public ISpoolerJobs {
public:
    // Asks for up to two jobs from position 0 at level 1 with a one-byte buffer: a needed size of
    // 0 means no job is queued.
    int QueuedJobState(const wchar_t* printerName) override;
    // Asks once for the size, then for the information.
    bool GetJobDataType(const wchar_t* printerName, DWORD jobId, std::wstring& dataType) override;
};

// The process's spooler.
ISpoolerJobs& DefaultSpoolerJobs();

}  // namespace zev
