// Control of the sharing agent through the driver's agent control library: install, start, check
// and uninstall the agent for one printer, at once or on a worker thread that posts the result to
// a window. The four calls are serialised by the object's lock and guarded against faults.
#pragma once

#include <windows.h>

#include <atomic>

#include "comm/sagent_binding.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Actions of RunAction.
constexpr int kSAgentActionInstall = 1;
constexpr int kSAgentActionInstallAndStart = 2;
constexpr int kSAgentActionUninstall = 3;

class CSAgentControl {
public:
    CSAgentControl() = default;
    ~CSAgentControl();
    CSAgentControl(const CSAgentControl&) = delete;
    CSAgentControl& operator=(const CSAgentControl&) = delete;

    // Loads the library named by the driver key ("SAgentType" 1, "SAgentControlDll" a full path
    // of an existing file) when none is loaded and takes the printer name; 1 when ready, else 0.
    int Prepare(const wchar_t* driverName, const wchar_t* printerName);
    bool IsReady() const { return m_bReady; }

    // The agent's answer; -1 when not ready or the printer name cannot be narrowed; -99 on a fault.
    int InstallSAgent();
    int StartSAgent();
    int CheckSAgent(int* state);
    int UninstallSAgent();

    // Runs action 1, 2 or 3: with a window and a message on a worker thread (0; the message is
    // posted with the action as wParam and the result as lParam), else at once (1). -1 when not
    // ready or the action is unknown.
    int RunAction(int action, HWND window, UINT message);
    // Runs an action on the calling thread and gives its result.
    int DoAction(int action);
    // Waits for the worker, if one was started.
    void WaitForWorker();

private:
    static DWORD WINAPI WorkerProc(void* param);
    bool NarrowPrinter(char* out, size_t outChars) const;

    bool m_bReady = false;
    wchar_t m_szPrinterName[260] = {};
    CriticalSection m_cs;
    ScopedLibrary m_hLibrary;
    PfnInstallSAgent m_pInstall = nullptr;
    PfnStartSAgent m_pStart = nullptr;
    PfnCheckSAgent m_pCheck = nullptr;
    PfnUninstallSAgent m_pUninstall = nullptr;

    ScopedHandle m_hWorker;
    int m_nAction = 0;
    HWND m_hWnd = nullptr;
    UINT m_uMessage = 0;
};

}  // namespace zev
