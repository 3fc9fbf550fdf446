/*
 * Runs a tray menu item's maintenance utility on a worker thread, with a named kernel semaphore of
 * count 1 letting only one call run at a time. IsUtyCallMenu compares the item's value with the
 * UTILITY entry of the model's profile. StartUtyCall takes the semaphore without waiting, parses
 * the value, stores the printer name, library path and utility number in the object and starts the
 * worker. The worker loads the library by its path, looks up the entry by number, calls it under a
 * guard and gives the semaphore back. CheckUtyCall, also run by the destructor, waits for the
 * worker and closes its handle.
 */
#include "tray/uty_call.h"

#include <string>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/trace_log.h"
#include "tray/menu_values.h"
#include "tray/utility_api.h"
#include "foundation/text_util.h"

namespace zev {

std::wstring CUtyCall::SemaphoreName(const wchar_t* printerName) {
    // A null printer name is treated as an empty one, so the name is always built from a valid
    // string.
    return KernelObjectName(L"", printerName != nullptr ? printerName : L"");
}

bool CUtyCall::IsUtyCallMenu(const wchar_t* driverName, const wchar_t* printerName, const wchar_t* modelId,
                             const wchar_t* value) {
    // Any empty text gives false before the profile is read at all.
    if (IsEmptyText(driverName) || IsEmptyText(printerName) || IsEmptyText(modelId) || IsEmptyText(value)) {
        return false;
    }
    wchar_t profile[kMaxText] = {};
    // When no profile path is found there is no UTILITY entry to compare, so the value is not a
    // utility call.
    if (!GetDriverProfileValue(profile, kMaxText, driverName, modelId, printerName)) return false;
    wchar_t utility[kMaxText] = {};
    ::GetPrivateProfileStringW(modelId, L"UTILITY", L"", utility, kMaxText, profile);
    // An empty UTILITY names no library (it would otherwise match every value).
    return tray::ContainsNoCase(U16View(value), U16View(utility));
}

int CUtyCall::StartUtyCall(const wchar_t* printerName, const wchar_t* value) {
    TraceOutText(L"CUtyCall::StartUtyCall", value != nullptr ? value : L"");
    if (IsEmptyText(printerName) || value == nullptr) return 0;
    // The semaphore is made on the first call and kept for the object's life. CreateSemaphoreW
    // opens the existing object when another process has already made one under the same name, so
    // those processes share the single count.
    if (!m_semaphore) {
        m_semaphore.Reset(::CreateSemaphoreW(nullptr, 1, 1, SemaphoreName(printerName).c_str()));
        if (!m_semaphore) return 0;
    }
    // The zero timeout makes a call that is already running, here or in another process holding
    // the count, return 0 at once instead of blocking the caller.
    if (::WaitForSingleObject(m_semaphore.Get(), 0) != WAIT_OBJECT_0) {
        TraceOut(L"CUtyCall::StartUtyCall : a utility call runs");
        return 0;
    }
    // Every way out below that starts no worker gives the semaphore back.
    const tray::UtilityValue parsed = tray::ParseUtilityValue(U16View(value));
    // A text that does not fit its fixed buffer fails the copy, so an overlong name or path is
    // refused rather than cut.
    if (!parsed.valid || !CopyFixed(m_szPrinterName, printerName) ||
        !CopyFixed(m_szLibraryPath, WideText(parsed.libraryPath).c_str()) || !IsFullPath(m_szLibraryPath)) {
        // A library is loaded by its full path only, never through the current folder.
        ::ReleaseSemaphore(m_semaphore.Get(), 1, nullptr);
        return 0;
    }
    // The fields are written before the thread starts, so the worker reads them without a lock. A
    // second start cannot overwrite them meanwhile because it cannot take the semaphore.
    m_nUtilityNumber = parsed.number;
    // The previous worker has ended (it gave the semaphore back): its handle goes now.
    m_thread.Reset(::CreateThread(nullptr, 0, &CUtyCall::ThreadProc, this, 0, nullptr));
    if (!m_thread) {
        ::ReleaseSemaphore(m_semaphore.Get(), 1, nullptr);
        return 0;
    }
    return 1;
}

// CreateThread receives the object pointer as the thread parameter, so the object must outlive the
// worker; the destructor's CheckUtyCall waits for it.
DWORD WINAPI CUtyCall::ThreadProc(void* self) {
    static_cast<CUtyCall*>(self)->UtyCallMain();
    return 0;
}

void CUtyCall::UtyCallMain() {
    {
        ScopedLibrary library(::LoadLibraryExW(m_szLibraryPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        // An unknown utility number or a library that does not load skips the call, but the
        // semaphore is still given back below.
        const tray::UtilityFunction* entry = tray::FindUtilityFunction(m_nUtilityNumber);
        if (library && entry != nullptr) {
            const auto fn = reinterpret_cast<UtilityCallFn>(::GetProcAddress(library.Get(), entry->name));
            // An entry whose call flag is off is found but not run.
            if (fn != nullptr && entry->call) {
                wchar_t buffer1[kUtilityBufferChars] = {};
                wchar_t buffer2[kUtilityBufferChars] = {};
                wchar_t buffer3[kUtilityBufferChars] = {};
                const wchar_t* printer = m_szPrinterName;
                DWORD fault = 0;
                // The utility's return value is not used; only a non-zero fault code from
                // GuardedCall is traced.
                GuardedCall(kForeignFault, [&] { return fn(printer, buffer1, buffer2, buffer3); }, &fault);
                if (fault != 0) TraceOutNumber(L"CUtyCall::UtyCallMain : fault in the utility", static_cast<int32_t>(fault));
            }
        }
    }  // the library is unloaded before the semaphore is given back
    ::ReleaseSemaphore(m_semaphore.Get(), 1, nullptr);
}

void CUtyCall::CheckUtyCall() {
    // Without a started worker there is nothing to wait for.
    if (!m_thread) return;
    HANDLE thread = m_thread.Get();
    // WAIT_OBJECT_0 + 1 means sent messages are pending. PeekMessageW with PM_QS_SENDMESSAGE
    // dispatches them and the wait resumes, so another thread's SendMessage to this thread does
    // not hang while it waits.
    while (::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // Closing the ended thread's handle means a second CheckUtyCall returns at once.
    m_thread.Reset();
}

}  // namespace zev
