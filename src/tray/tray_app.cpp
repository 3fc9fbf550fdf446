/*
 * Starts the tray agent and decides whether it keeps running. InitInstance parses the command
 * line, fills gaps in the printer identity from the spooler and the driver key, initializes the
 * driver add-on, waits a start delay, then creates the main frame and acts on its StartUp result.
 * Run may only follow a true InitInstance, and ExitInstance runs in either case, releasing the
 * frame before the add-on. When StartUp asks to disable, the start-up entry, the command file and
 * the icon registration are removed before the window is destroyed.
 */
#include "tray/tray_app.h"

#include <commctrl.h>

#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/setup_data.h"
#include "foundation/startup_entry.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

// Matches by class and title only; the window found may belong to an agent that is already ending.
bool AnotherAgentWindowExists() { return ::FindWindowW(kTrayWindowClass, kTrayWindowTitle) != nullptr; }

// Only empty fields are filled. The spooler is asked only when a printer name is given and the
// driver or port is missing; the model comes from the driver key's ModelID value. Example: /P
// given, /D and /O empty, so both come from the spooler, then modelId from that driver's key.
void FillPrinterIdentity(TrayOptions& o) {
    if ((o.driverName.empty() || o.portName.empty()) && !o.printerName.empty()) {
        wchar_t port[kMaxText] = {};
        wchar_t driver[kMaxText] = {};
        GetPrinterPortAndDriver(o.printerName.c_str(), port, kMaxText, driver, kMaxText);
        if (o.portName.empty()) o.portName = port;
        if (o.driverName.empty()) o.driverName = driver;
    }
    if (o.modelId.empty() && !o.driverName.empty()) {
        o.modelId = GetPrivateRegString((std::wstring(kDriverKeyPrefix) + o.driverName).c_str(), L"ModelID",
                                        o.printerName.c_str(), o.driverName.c_str());
    }
}

}  // namespace

bool CTrayIconApp::InitInstance(HINSTANCE instance, const wchar_t* commandLine) {
    TraceOutText(L"CmdLine", commandLine != nullptr ? commandLine : L"");
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);

    m_options = ParseTrayCommandLine(commandLine);
    if (m_options.malformed) {
        TraceOut(L"CTrayIconApp::InitInstance : malformed command line");
        return false;
    }
    TrayOptions& o = m_options;
    // With an unreadable command file nothing is filled in, so a model not given on the command
    // line ends the start at the modelId check below.
    if (!o.commandFileUnreadable) FillPrinterIdentity(o);

    // The add-on is initialized before any check that can fail; wWinMain calls ExitInstance even
    // after a false return, which releases it.
    if (InitializeDriverAddon(kAddonByDriver, o.driverName.c_str()) == kAddonFailed) return false;
    if (o.modelId.empty()) return false;

    if (o.iconFrom == kIconFromMachine) {
        ::Sleep(kMachineStartDelayMs);
    } else {
        ::Sleep(kStartDelayMs);
        if (!o.remove && AnotherAgentWindowExists()) ::Sleep(kRunningAgentDelayMs);
    }
    // Two identities are accepted: a printer with driver and port, or a port alone with no printer
    // name. Example: /O given and /P empty is byPort; /P given but the spooler knew no port is
    // neither, and the agent ends.
    const bool byPrinter = !o.printerName.empty() && !o.driverName.empty() && !o.portName.empty();
    const bool byPort = o.printerName.empty() && !o.portName.empty();
    if (!byPrinter && !byPort) return false;

    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->Create(instance)) return false;
    m_frame->SetPrinter({o.printerName, o.driverName, o.portName, o.modelId}, o.remove, o.iconInstall);
    switch (m_frame->StartUp()) {
    case kStartUpRunning:
        ::ShowWindow(m_frame->Window(), SW_HIDE);
        ::UpdateWindow(m_frame->Window());
        return true;
    // The agent is not to run again: its start-up entry, its command file and its icon
    // registration go, then the window is destroyed below.
    case kStartUpDisable:
        DeleteStartupReg(o.printerName.c_str(), o.commandFile.c_str());
        DeleteGivenCommandFile(o.commandFile);
        m_frame->DisableIconReg();
        break;
    default:
        break;
    }
    m_frame.reset();  // destroys the window
    return false;
}

// GetMessageW returns 0 for WM_QUIT and -1 on error; both end the loop, and with WM_QUIT the exit
// code is its wParam.
int CTrayIconApp::Run() {
    MSG msg{};
    BOOL got;
    while ((got = ::GetMessageW(&msg, nullptr, 0, 0)) != 0 && got != -1) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// The frame goes before the add-on is released.
void CTrayIconApp::ExitInstance() {
    m_frame.reset();
    ReleaseDriverAddon();
}

// A printer name takes precedence; the command file is used to find the entry only when no name is
// given.
void CTrayIconApp::DeleteStartupReg(const wchar_t* printerName, const wchar_t* commandFile) {
    if (!IsEmptyText(printerName)) {
        DeleteStartupEntry(printerName);
        return;
    }
    if (!IsEmptyText(commandFile)) DeleteStartupEntryOfCommandFile(commandFile);
}

void CTrayIconApp::DelOldIconRegFile(const wchar_t* valueName) { DeleteStartupEntryCommandFile(valueName); }

}  // namespace zev
