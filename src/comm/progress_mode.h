// What the choice between the progress interface library and the print server's progress service
// asks of the spooler and the system: the job's data type, the printer's EMF despooling setting
// and this computer's name. The spooler's job queries go through a small source that tests
// replace (the OS version comes from foundation/os_version.h).
#pragma once

#include <windows.h>

#include <cstddef>

namespace zev {

class CProgressModeSource {
public:
    virtual ~CProgressModeSource() = default;
    // The spooler's data type of one job of the printer (GetJobW level 2) into out[outChars];
    // false when the printer or the job cannot be read or the job has no data type.
    virtual bool GetJobDataType(const wchar_t* printerName, DWORD jobId, wchar_t* out, size_t outChars) const = 0;
    // The printer's data value "EMFDespoolingSetting" as a 32-bit number; false when the printer
    // cannot be opened or has no such value.
    virtual bool GetEmfDespoolingSetting(const wchar_t* printerName, DWORD* value) const = 0;
    // This computer's name (GetComputerNameW) into out[outChars]; false when not available.
    virtual bool GetLocalComputerName(wchar_t* out, size_t outChars) const = 0;
};

// The spooler and the system; the computer name is fetched once per process.
const CProgressModeSource& SystemProgressModeSource();
// The source in use: the system's, or the one a ScopedProgressModeSource installed.
const CProgressModeSource& CurrentProgressModeSource();

// Installs another source for its lifetime (tests); the previous one comes back afterwards.
class ScopedProgressModeSource {
public:
    explicit ScopedProgressModeSource(const CProgressModeSource& source);
    ~ScopedProgressModeSource();
    ScopedProgressModeSource(const ScopedProgressModeSource&) = delete;
    ScopedProgressModeSource& operator=(const ScopedProgressModeSource&) = delete;

private:
    const CProgressModeSource* m_previous;
};

// The server part of a printer name: true for "\\server\rest" with a non-empty server and a
// backslash after it; server[serverChars] receives the server name.
bool SplitServerPrinterName(const wchar_t* printerName, wchar_t* server, size_t serverChars);

// The remote-mode choice: NT family, a printer name with a server part, a job whose data type
// contains "EMF", and EMF despooling on (always on below version 6, else the printer's setting).
bool ShouldUseProgressService(const wchar_t* printerName, DWORD jobId);

}  // namespace zev
