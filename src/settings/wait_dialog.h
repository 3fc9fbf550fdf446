// The agent setup wait dialog: switches the sharing agent of the bidirectional library on or off
// for one printer and shows a small modal wait (template 111) until the agent reports completion
// or 10 s pass. The agent is driven through the driver's agent control library when it has one,
// else through the library's setup program "bdapiset.exe", which posts WM_USER + 10 to the
// window named in its command line. Without template 111 the change runs without a window and
// without waiting.
#pragma once

#include <windows.h>

#include <string>

#include "comm/sagent_control.h"
#include "controls/modeless_dialog.h"
#include "foundation/resource_modules.h"

namespace zev {

// Completion messages.
constexpr UINT WM_BDAPISETUP_DONE = WM_USER + 10;
constexpr UINT WM_AGENTCONTROL_DONE = WM_USER + 11;

// HKEY_LOCAL_MACHINE key and value naming the setup program's folder.
constexpr wchar_t kBdApiInfoKey[] = L"Software\\ORVIK\\BDAPIInfo";
constexpr wchar_t kBdApiInstallDirValue[] = L"InstallDir";

class CWaitDlg : public CModelessDialog {
public:
    static constexpr UINT_PTR kStartTimer = 1;
    static constexpr UINT_PTR kLimitTimer = 10;
    static constexpr UINT kStartDelayMs = 100;
    static constexpr UINT kCompletionLimitMs = 10000;

    CWaitDlg(HWND owner, CResourceModules::Snapshot modules, std::wstring driverName, std::wstring printerName);

    // Requests state 1 (on) or 0 (off): with template 111 shows the wait, else changes at once.
    // 1 when the change was started successfully, else 0.
    int Run(int state);

    // Starts the change; 1 when started. Through the agent control library: mode 3 (off), 2 (on)
    // or 1 (other states), reporting WM_AGENTCONTROL_DONE to the dialog when it has a window.
    // Else the setup program for states 0 and 1 only.
    int SetSAgentEx(int state);

    // Tests shorten the wait for a completion that never comes.
    void SetCompletionLimit(UINT milliseconds) { m_limitMs = milliseconds; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    int StartSetupProgram(int state);
    void Finish();

    CResourceModules::Snapshot m_modules;
    std::wstring m_driverName;
    std::wstring m_printerName;
    CSAgentControl m_agent;
    bool m_agentReady = false;
    int m_state = 0;
    int m_result = 0;
    UINT m_limitMs = kCompletionLimitMs;
};

}  // namespace zev
