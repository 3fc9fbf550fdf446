/*
 * Drives the sharing agent's control library for one printer. Prepare reads the driver's private
 * registry values, loads the library from a full path once, resolves its four exports and stores
 * the printer name. Each agent call then takes m_cs, converts that name to the system code page
 * and calls the export through GuardedCall. RunAction either performs an action inline or hands it
 * to a worker thread that posts the result to a window. Only one worker runs at a time, and both
 * Prepare and the destructor wait for it before they change state.
 */
#include "comm/sagent_control.h"

#include <string>

#include "comm/bdapi_binding.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/fault_guard.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr wchar_t kSAgentTypeValue[] = L"SAgentType";
constexpr wchar_t kSAgentLibraryValue[] = L"SAgentControlDll";
// Size of the narrow printer buffer, terminator included.
constexpr size_t kNarrowPrinterBytes = 520;

template <typename Pfn>
Pfn LookUp(HMODULE library, const char* name) {
    // The cast goes through void* to turn the export address into the typed function pointer.
    return reinterpret_cast<Pfn>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

}  // namespace

CSAgentControl::~CSAgentControl() {
    // The worker uses this object and the library's functions, so it must finish before the
    // library is released.
    WaitForWorker();
    m_hLibrary.Reset();
}

int CSAgentControl::Prepare(const wchar_t* driverName, const wchar_t* printerName) {
    CTraceScope trace(L"CSAgentControl::Prepare");
    // Waiting first keeps a running action from seeing the printer name and ready flag change
    // under it.
    WaitForWorker();
    CriticalSectionLock lock(m_cs);
    m_szPrinterName[0] = L'\0';
    // Cleared up front, so a failed Prepare leaves the object not ready and every agent call
    // returning -1.
    m_bReady = false;
    if (driverName == nullptr || driverName[0] == L'\0') return 0;
    // The library is loaded once; later calls skip the registry and only replace the printer name.
    if (!m_hLibrary) {
        const std::wstring keyPath = std::wstring(kDriverKeyPrefix) + driverName;
        // The driver's agent type must be 1.
        if (GetPrivateRegNumber(keyPath.c_str(), kSAgentTypeValue, printerName, driverName) != 1) return 0;
        const std::wstring file = GetPrivateRegString(keyPath.c_str(), kSAgentLibraryValue, printerName, driverName);
        // Only a full path of an existing file: the library is never looked up by a bare name.
        if (file.empty() || file.size() >= kMaxText || !IsFullPath(file.c_str()) || !FileExists(file.c_str()))
            return 0;
        // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH searches the library's own directory for
        // its dependencies in place of the application's.
        ScopedLibrary library(::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        if (!library) return 0;
        const HMODULE m = library.Get();
        const auto install = LookUp<PfnInstallSAgent>(m, kSAgentExportInstall);
        const auto start = LookUp<PfnStartSAgent>(m, kSAgentExportStart);
        const auto check = LookUp<PfnCheckSAgent>(m, kSAgentExportCheck);
        const auto uninstall = LookUp<PfnUninstallSAgent>(m, kSAgentExportUninstall);
        if (install == nullptr || start == nullptr || check == nullptr || uninstall == nullptr) return 0;
        m_pInstall = install;
        m_pStart = start;
        m_pCheck = check;
        m_pUninstall = uninstall;
        // Kept only when all four exports resolve; otherwise library leaves scope at the early
        // return.
        m_hLibrary = std::move(library);
    }
    if (printerName == nullptr || !CopyFixed(m_szPrinterName, printerName)) {
        m_szPrinterName[0] = L'\0';
        return 0;
    }
    m_bReady = true;
    return 1;
}

bool CSAgentControl::NarrowPrinter(char* out, size_t outChars) const {
    std::string narrow;
    // A name whose conversion fails, or that needs outChars bytes or more, is refused, which
    // leaves room for the terminator.
    if (!ToSystemCodePage(m_szPrinterName, narrow) || narrow.size() >= outChars) return false;
    narrow.copy(out, narrow.size());
    out[narrow.size()] = '\0';
    return true;
}

int CSAgentControl::InstallSAgent() {
    CriticalSectionLock lock(m_cs);
    char printer[kNarrowPrinterBytes] = {};
    if (!m_bReady || !NarrowPrinter(printer, sizeof(printer))) return -1;
    // Copied under the lock, which stays held for the whole call into the library.
    const PfnInstallSAgent fn = m_pInstall;
    return GuardedCall(kBdErrFault, [&] { return fn(printer); });
}

int CSAgentControl::StartSAgent() {
    CriticalSectionLock lock(m_cs);
    char printer[kNarrowPrinterBytes] = {};
    if (!m_bReady || !NarrowPrinter(printer, sizeof(printer))) return -1;
    const PfnStartSAgent fn = m_pStart;
    // Mode 1 is the only mode this code passes.
    return GuardedCall(kBdErrFault, [&] { return fn(printer, 1); });
}

int CSAgentControl::CheckSAgent(int* state) {
    CriticalSectionLock lock(m_cs);
    char printer[kNarrowPrinterBytes] = {};
    int answer = 0;
    if (!m_bReady || !NarrowPrinter(printer, sizeof(printer))) return -1;
    const PfnCheckSAgent fn = m_pCheck;
    const int result = GuardedCall(kBdErrFault, [&] { return fn(printer, &answer); });
    // A call that yields kBdErrFault reports state 0 rather than whatever answer holds.
    if (state != nullptr) *state = result == kBdErrFault ? 0 : answer;
    return result;
}

int CSAgentControl::UninstallSAgent() {
    CriticalSectionLock lock(m_cs);
    char printer[kNarrowPrinterBytes] = {};
    if (!m_bReady || !NarrowPrinter(printer, sizeof(printer))) return -1;
    const PfnUninstallSAgent fn = m_pUninstall;
    return GuardedCall(kBdErrFault, [&] { return fn(printer); });
}

int CSAgentControl::DoAction(int action) {
    switch (action) {
        case kSAgentActionInstall:
            InstallSAgent();
            // Install's own result is not passed on.
            return 0;
        case kSAgentActionInstallAndStart: {
            InstallSAgent();
            int state = -1;
            // The agent is started only when the check succeeds with state 0, that is neither
            // kSAgentStateRunning nor kSAgentStateShared.
            if (CheckSAgent(&state) == 0 && state == 0) return StartSAgent();
            return 0;
        }
        case kSAgentActionUninstall: return UninstallSAgent();
        default: return -1;
    }
}

DWORD WINAPI CSAgentControl::WorkerProc(void* param) {
    CSAgentControl* self = static_cast<CSAgentControl*>(param);
    const int result = self->DoAction(self->m_nAction);
    ::PostMessageW(self->m_hWnd, self->m_uMessage, static_cast<WPARAM>(self->m_nAction), static_cast<LPARAM>(result));
    return 0;
}

int CSAgentControl::RunAction(int action, HWND window, UINT message) {
    CTraceScope trace(L"CSAgentControl::RunAction");
    // Actions outside the install-to-uninstall range are refused as well.
    if (!m_bReady || action < kSAgentActionInstall || action > kSAgentActionUninstall) return -1;
    if (window != nullptr && message != 0) {
        WaitForWorker();
        m_nAction = action;
        m_hWnd = window;
        m_uMessage = message;
        m_hWorker.Reset(::CreateThread(nullptr, 0, WorkerProc, this, 0, nullptr));
        // With a window the caller always gets 0, and the action's result arrives only through the
        // message.
        if (m_hWorker) return 0;
        // Without a worker the action runs here; the window still gets its message.
        const int result = DoAction(action);
        ::PostMessageW(window, message, static_cast<WPARAM>(action), static_cast<LPARAM>(result));
        return 0;
    }
    DoAction(action);
    // Without a window the action runs synchronously, its result is dropped and 1 is returned.
    return 1;
}

void CSAgentControl::WaitForWorker() {
    if (!m_hWorker) return;
    ::WaitForSingleObject(m_hWorker.Get(), INFINITE);
    // Resetting the handle records that no worker is outstanding.
    m_hWorker.Reset();
}

}  // namespace zev
