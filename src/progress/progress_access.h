// Access to the progress interface for one meter run. OVMA_Load fixes the mode: the driver's
// progress interface library loaded into this process (local), or the print server's progress
// service reached by RPC (remote, for a shared printer whose jobs are EMF-despooled on the
// server). Every other operation goes to the one chosen; called in neither mode it returns 0.
// The object belongs to one thread (the meter's worker).
#pragma once

#include <windows.h>

#include <memory>

#include "foundation/scoped_handle.h"
#include "progress/progress_api.h"

namespace zev {

class CProgressServiceClient;

// The instance OVMA_Load returns: the library's module handle in local mode, the service's load
// result in remote mode; 0 on failure.
using ProgressInstance = ULONG_PTR;

class CProgressAccess {
public:
    enum Mode : LONG { kModeNone = -1, kModeLocal = 0, kModeRemote = 1 };

    CProgressAccess();
    // Closes an interface handle that is still set, then frees the library or the remote context.
    ~CProgressAccess();
    CProgressAccess(const CProgressAccess&) = delete;
    CProgressAccess& operator=(const CProgressAccess&) = delete;

    // Chooses the mode and loads. libraryName is a file name (never a path through the current
    // directory); printerName the spooler's printer name; winJobId the job that starts the run
    // (used for the remote-mode choice); serviceName the service's name or null/empty for the
    // default. Returns a non-zero instance on success. A library missing one of the entry points
    // counts as absent.
    ProgressInstance OVMA_Load(const wchar_t* libraryName, const wchar_t* printerName, DWORD winJobId,
                               const wchar_t* serviceName);
    // Releases the library or the remote context; 1 when released.
    // Calls into the library are guarded: a fault inside one gives 0 and the process lives on.
    DWORD OVMA_Free(ProgressInstance instance);

    // data/dataSize: in local mode data is passed on as it stands (the meter passes a pointer to
    // one Windows job id and 4); in remote mode dataSize bytes are sent. A non-zero result becomes
    // the interface handle. A missing printer or port name gives 0.
    DWORD OVMA_Open(const wchar_t* printerName, const wchar_t* portName, DWORD level, const void* data,
                    DWORD dataSize);
    DWORD OVMA_Close(DWORD handle);
    DWORD OVMA_Test(DWORD handle);
    DWORD OVMA_GetCurrentJob(DWORD handle);
    DWORD OVMA_TestJob(DWORD handle, DWORD jobId);
    // data points to the item's value (its width follows the item code).
    DWORD OVMA_SetJobInfo(DWORD handle, DWORD jobId, DWORD item, const void* data);
    // buffer[size] receives the item; *needed (may be null) the size the item needs.
    DWORD OVMA_GetJobInfo(DWORD handle, DWORD jobId, DWORD item, void* buffer, DWORD size, DWORD* needed);
    DWORD OVMA_StartProgress(DWORD handle, DWORD jobId);
    DWORD OVMA_EndProgress(DWORD handle, DWORD jobId);

    Mode GetMode() const { return m_mode; }
    // Result of the last OVMA_Open that gave a handle, 0 after OVMA_Close or when none.
    DWORD InterfaceHandle() const { return m_interfaceHandle; }

private:

    ProgressInstance LoadLocal(const wchar_t* libraryName);
    ProgressInstance LoadRemote(const wchar_t* libraryName, const wchar_t* printerName, const wchar_t* serviceName);
    bool Local() const { return m_mode == kModeLocal && m_library.Valid(); }
    bool Remote() const { return m_mode == kModeRemote && m_remote != nullptr; }

    std::unique_ptr<CProgressServiceClient> m_remote;  // binding object and context (remote mode)
    ScopedLibrary m_library;                           // local mode
    ProgressInstance m_instance = 0;
    DWORD m_interfaceHandle = 0;
    Mode m_mode = kModeNone;
    ProgressEntries m_entries;
};

}  // namespace zev
