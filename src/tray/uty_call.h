// Utility calls of the tray menu: an extension item whose value names the printer's maintenance
// utility library ("<library path> /U<number>") runs that utility on a worker thread. A counting
// semaphore named by the printer lets one call per printer run at a time, across processes; the
// agent's shut-down waits for its own running call.
#pragma once

#include <windows.h>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

class CUtyCall {
public:
    CUtyCall() = default;
    ~CUtyCall() { CheckUtyCall(); }
    CUtyCall(const CUtyCall&) = delete;
    CUtyCall& operator=(const CUtyCall&) = delete;

    // True when the value names the utility library of the printer's model (profile UTILITY).
    // All four texts must be non-empty.
    static bool IsUtyCallMenu(const wchar_t* driverName, const wchar_t* printerName, const wchar_t* modelId,
                              const wchar_t* value);

    // Starts the call on a worker thread. 1 started; 0 when a call of this printer runs already,
    // the value is not a utility call with a full library path, or the thread cannot start (the
    // semaphore is given back on each of these paths).
    int StartUtyCall(const wchar_t* printerName, const wchar_t* value);

    // Waits until this object's call has ended. Messages sent to the calling thread by other
    // threads are handled meanwhile; posted ones stay queued.
    void CheckUtyCall();

    // Name of the semaphore of a printer.
    static std::wstring SemaphoreName(const wchar_t* printerName);

private:
    static DWORD WINAPI ThreadProc(void* self);
    void UtyCallMain();

    wchar_t m_szPrinterName[kMaxText] = {};
    wchar_t m_szLibraryPath[kMaxText] = {};
    int m_nUtilityNumber = 0;
    ScopedHandle m_semaphore;
    ScopedHandle m_thread;
};

}  // namespace zev
