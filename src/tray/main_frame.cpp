/*
 * Runs the tray agent's hidden window. Create registers the class and creates the window,
 * SetPrinter stores the printer, and StartUp claims the printer's place in the shared map, reads
 * the profile and registry settings, loads the resource modules, adds the icon, builds the menu
 * and starts the timers. WndProc binds the object and hands messages to OnMessage, which
 * dispatches icon clicks, menu commands and timer ticks. Checks that find the printer gone or the
 * monitor switched off post WM_CLOSE, and WM_DESTROY sets m_ending, undoes the start-up through
 * the member DestroyWindow and ends the message loop.
 */
#include "tray/main_frame.h"

#include <winspool.h>

#include "foundation/driver_key.h"
#include "foundation/monitor_switch.h"
#include "foundation/reg_key.h"
#include "foundation/printer_presence.h"
#include "foundation/resource_paths.h"
#include "foundation/shared_map.h"
#include "foundation/startup_entry.h"
#include "foundation/target_registry.h"
#include "foundation/trace_log.h"
#include "tray/tray_app.h"
#include "tray/tray_launch.h"
#include "tray/tray_printer.h"

namespace zev {

namespace {

constexpr wchar_t kCaption[] = L"ORVIK Zeva";
constexpr wchar_t kNoMemory[] = L"Insufficient memory.";

// The high bit of GetKeyState is set while the key is down, as the thread saw it when the current
// message was queued.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// m_hWnd is cleared at WM_NCDESTROY, so a window that is already gone is not destroyed a second
// time.
CMainFrame::~CMainFrame() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

bool CMainFrame::Create(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = &CMainFrame::WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kTrayWindowClass;
    if (!m_class.Register(wc)) return false;
    // The id of the shell's restart broadcast. A value of 0 means registration failed, and
    // OnMessage checks for that case.
    m_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    // Passing this as the create parameter lets WndProc bind the object at WM_NCCREATE. The window
    // is never shown.
    m_hWnd = ::CreateWindowExW(0, kTrayWindowClass, kTrayWindowTitle, WS_OVERLAPPEDWINDOW | WS_MINIMIZE,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                               this);
    return m_hWnd != nullptr;
}

void CMainFrame::SetPrinter(const TrayPrinter& printer, bool remove, bool iconInstall) {
    m_printer = printer;
    m_fRemove = remove;
    m_fIconInstall = iconInstall;
}

// The printer name, or the port name for an agent that has no printer name. It serves as the icon
// tip, the menu's item name and the key for the registration and start-up entry.
const wchar_t* CMainFrame::ItemName() const {
    return m_printer.printerName.empty() ? m_printer.portName.c_str() : m_printer.printerName.c_str();
}

void CMainFrame::MessageBoxText(const wchar_t* text) { ShowTrayMessage(m_hWnd, text, kCaption); }

int CMainFrame::StartUp() {
    TraceOut(L"CMainFrame::StartUp");
    // The duplication check comes first, so a second agent for the same printer loads nothing and
    // only signals the running one.
    if (DuplicationChk() == 0) return kStartUpEnd;
    if (m_fRemove) {
        // This point is reached only when no agent was running: the /R start removes the entry it
        // has just claimed and ends.
        ClearMapEntry(m_map.Get(), m_printer.printerName.c_str(), m_printer.portName.c_str(), kMapKindTray);
        m_map.Reset();
        return kStartUpEnd;
    }
    if (IsMonitorSwitchedOff(m_printer.printerName.c_str())) {
        TraceOut(L"Zev is invalid.");
        return kStartUpDisable;
    }
    GetProfilePath(m_szDatPath, kMaxText, m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                   m_printer.printerName.c_str());
    // The order matters. LoadRegSet needs m_szDatPath as its fallback and fills m_szResPath, which
    // LoadResDll loads. A missing profile, TrayIconEnable = 0 or a failed module load disables the
    // agent.
    if (m_szDatPath[0] == L'\0' || LoadRegSet() == 0 || LoadResDll() == 0) return kStartUpDisable;

    if (!AddIcon()) return kStartUpEnd;
    // The menu takes its bitmaps from the bitmap module when one was loaded, and from the resource
    // module otherwise.
    if (!m_menu.Load(m_resources.Get(), m_bitmaps ? m_bitmaps.Get() : m_resources.Get(), m_printer, ItemName())) {
        return kStartUpEnd;
    }
    // Menus, icons and bitmaps taken from the modules stay valid without them.
    m_bitmaps.Reset();
    m_resources.Reset();

    // 0 means no printer check. Otherwise the value is the interval in milliseconds, e.g. 60000
    // rechecks the printer once a minute.
    m_printerCheckMs = ::GetPrivateProfileIntW(m_printer.modelId.c_str(), L"TrayIconEndTime", 0, m_szDatPath);
    if (m_printerCheckMs != 0) ::SetTimer(m_hWnd, kTimerPrinterCheck, m_printerCheckMs, nullptr);
    ::SetTimer(m_hWnd, kTimerMaskCheck, kMaskCheckMs, nullptr);
    return kStartUpRunning;
}

// Returns 1 only when this process should go on as the printer's tray agent, and 0 when it must
// end.
int CMainFrame::DuplicationChk() {
    HWND running = nullptr;
    const int result = MultiExecuteCheck(m_printer.printerName.c_str(), m_printer.portName.c_str(), kMapKindTray,
                                         MapPlaceholderWindow(), &running, &m_map, TrayAgentWindow());
    // The map place was claimed. The window handle is stored under the map name so that later
    // starts can find and signal this agent.
    if (result == 0) {
        std::wstring mapName;
        if (GetSharedMapName(m_printer.printerName.c_str(), mapName)) {
            SethWindowSub(m_printer.printerName.c_str(), m_printer.portName.c_str(), m_hWnd, kMapKindTray,
                          mapName.c_str());
        }
        return 1;
    }
    if (result == 1) {
        // Only a window that is a tray agent's is told anything.
        if (IsTrayAgentWindow(running)) {
            ::PostMessageW(running, m_fRemove ? WM_CLOSE : WM_TRAYICON_REFRESH, 0, 0);
        }
        m_map.Reset();
        return 0;
    }
    // Any result other than 0 or 1 is reported as a memory failure.
    MessageBoxText(kNoMemory);
    m_map.Reset();
    return 0;
}

// Returns 0 when TrayIconEnable is 0 in the source that was read: the HKCU target key when it
// opens, otherwise the model section of the profile. A missing enable value counts as 0, while a
// missing TrayIconSelected keeps the current choice.
int CMainFrame::LoadRegSet() {
    if (GetOrRegisterTarget(m_printer.printerName.c_str(), m_printer.portName.c_str(), m_printer.modelId.c_str(),
                            nullptr, m_szTargetKey, kMaxText, nullptr) != 0) {
        m_szTargetKey[0] = L'\0';
    }
    CRegKey target;
    if (m_szTargetKey[0] != L'\0' && target.Open(HKEY_CURRENT_USER, m_szTargetKey)) {
        m_trayIconSelected = target.ReadDword(kTrayIconSelected, m_trayIconSelected);
        if (target.ReadDword(kTrayIconEnable, 0) == 0) return 0;
    } else if (m_szDatPath[0] != L'\0') {
        const wchar_t* section = m_printer.modelId.c_str();
        m_trayIconSelected = ::GetPrivateProfileIntW(section, kTrayIconSelected, 0, m_szDatPath);
        if (::GetPrivateProfileIntW(section, kTrayIconEnable, 0, m_szDatPath) == 0) return 0;
    }
    GetResPathFromProfile(m_szResPath, kMaxText, m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                          m_printer.printerName.c_str());
    return 1;
}

int CMainFrame::LoadResDll() {
    // Loading as a data file and image resource maps the module without running its code. An empty
    // path and a failed load both end in the memory message.
    m_resources.Reset(m_szResPath[0] != L'\0'
                          ? ::LoadLibraryExW(m_szResPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)
                          : nullptr);
    if (!m_resources) {
        MessageBoxText(kNoMemory);
        return 0;
    }
    wchar_t bmpPath[kMaxText] = {};
    // The bitmap module is optional: when it is not found or not loaded, m_bitmaps stays empty and
    // the resource module stands in for it.
    if (GetBmpDllPath(bmpPath, kMaxText, m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                      m_printer.printerName.c_str())) {
        m_bitmaps.Reset(::LoadLibraryExW(bmpPath, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }
    return 1;
}

// A failed icon load or tip copy ends start-up. A failed add does not: the retry timer tries
// kIconRetries times, every kIconRetryMs, which is 5 × 2000 ms, about 10 seconds.
bool CMainFrame::AddIcon() {
    if (!m_icon.LoadIcons(m_resources.Get()) || !m_icon.Prepare(m_hWnd, ItemName(), m_trayIconSelected)) {
        return false;
    }
    if (m_icon.Add()) return true;
    // At logon the shell may not be ready yet: try again a few times before giving up.
    m_iconRetriesLeft = kIconRetries;
    ::SetTimer(m_hWnd, kTimerIconRetry, kIconRetryMs, nullptr);
    return true;
}

LRESULT CALLBACK CMainFrame::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the create parameters. Binding here sets
    // m_hWnd before CreateWindowExW returns. Messages that arrive earlier find no pointer and go
    // to DefWindowProcW.
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CMainFrame*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CMainFrame*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // WM_NCDESTROY is the last message. Unbinding here stops later messages from reaching the
    // object and lets the destructor skip the window.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT CMainFrame::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TRAYICON_NOTIFY:
        // The low word of lParam carries the mouse message that happened on the icon.
        OnTrayNotify(LOWORD(lParam));
        return 0;
    case WM_TRAYICON_REFRESH:
        OnRefreshIcon();
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_MEASUREITEM:
        // TRUE only for the owner-drawn items the menu handles. Other items fall through to the
        // default handling.
        if (m_menu.OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_DRAWITEM:
        if (m_menu.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_CLOSE:
        TraceOut(L"CMainFrame::OnClose");
        if (m_menuOpen) {
            // The menu's own loop still runs on the menu: close it first, then the window.
            ::EndMenu();
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        // Without an open menu, DefWindowProcW destroys the window, which leads to WM_DESTROY.
        break;
    case WM_DESTROY:
        // Set first, so clicks, commands and timer ticks do nothing while the agent tears down.
        m_ending = true;
        m_utyCall.CheckUtyCall();
        DestroyWindow();
        ::PostQuitMessage(0);
        return 0;
    default:
        // The nonzero check keeps WM_NULL, which is message 0 and is posted after every menu, from
        // being taken for a shell restart when registration failed.
        if (msg == m_taskbarCreated && m_taskbarCreated != 0) {
            // The shell restarted: its notification area is empty again.
            TraceOut(L"CMainFrame : TaskbarCreated");
            if (!m_ending) m_icon.Add();
            return 0;
        }
        break;
    }
    return ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// In icon-install mode the deleted-printer check is skipped. Otherwise ChkDelPrn both checks the
// printer and cleans up after a deleted one.
bool CMainFrame::PrinterUsable() { return m_fIconInstall || ChkDelPrn() == 1; }

void CMainFrame::OnTrayNotify(UINT event) {
    if (m_ending) return;
    // A double click opens the status window, while a right button press opens the menu. Either
    // way, an unusable printer closes the agent instead.
    if (event == WM_LBUTTONDBLCLK) {
        if (PrinterUsable()) {
            OnCommand(kCmdStatusWindow);
        } else {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        return;
    }
    if (event != WM_RBUTTONDOWN) return;
    if (!PrinterUsable()) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    if (KeyHeld(VK_CONTROL) && KeyHeld(VK_SHIFT) && KeyHeld(VK_SPACE)) {
        ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return;
    }
    POINT pt{};
    ::GetCursorPos(&pt);
    // TrackPopupMenu runs its own modal loop. While the flag is set, a WM_CLOSE arriving meanwhile
    // ends the menu first.
    m_menuOpen = true;
    ::TrackPopupMenu(m_menu.Popup(), TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    m_menuOpen = false;
    // Lets the menu close on the next click elsewhere.
    if (m_hWnd != nullptr) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (m_ending) return;
    switch (id) {
    // Each periodic timer is killed before its check and set again only when the agent stays. A
    // slow check therefore queues no extra ticks, and a closing agent leaves no timer behind.
    case kTimerPrinterCheck:
        TraceOut(L"CMainFrame::OnTimer : Printer check");
        ::KillTimer(m_hWnd, kTimerPrinterCheck);
        if (PrinterUsable()) {
            ::SetTimer(m_hWnd, kTimerPrinterCheck, m_printerCheckMs, nullptr);
        } else {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        break;
    case kTimerMaskCheck:
        TraceOut(L"CMainFrame::OnTimer : Mask check");
        ::KillTimer(m_hWnd, kTimerMaskCheck);
        // The mask check runs every 3000 ms. When the monitor is switched off, ChkDelPrn still
        // cleans up after a printer that was deleted too, and then the agent closes.
        if (IsMonitorSwitchedOff(m_printer.printerName.c_str())) {
            ChkDelPrn();
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        } else {
            ::SetTimer(m_hWnd, kTimerMaskCheck, kMaskCheckMs, nullptr);
        }
        break;
    case kTimerIconRetry:
        // With kIconRetries at 5, the fifth failed tick kills the timer and closes the agent.
        if (m_icon.Add()) {
            ::KillTimer(m_hWnd, kTimerIconRetry);
        } else if (--m_iconRetriesLeft <= 0) {
            ::KillTimer(m_hWnd, kTimerIconRetry);
            TraceOut(L"CMainFrame::OnTimer : the icon could not be added");
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        break;
    default:
        break;
    }
}

void CMainFrame::OnRefreshIcon() {
    CRegKey target(HKEY_CURRENT_USER, m_szTargetKey);
    const LONG selected = target.ReadDword(kTrayIconSelected);
    // A key that does not open, or a read that gives -1, leaves the current icon unchanged.
    if (target.IsOpen() && selected != -1) {
        m_trayIconSelected = static_cast<DWORD>(selected);
        m_icon.Modify(m_trayIconSelected);
    }
    ::UpdateWindow(m_hWnd);
}

void CMainFrame::OnCommand(UINT id) {
    if (m_ending) return;
    // The status window and the preferences both start the status program and differ only in the
    // flag. All other ids go to the extension handling.
    if (id == kCmdStatusWindow || id == kCmdPreferences) {
        StartZEVExe(id == kCmdPreferences);
        return;
    }
    OnUniAux(id);
}

void CMainFrame::StartZEVExe(bool preferences) {
    if (StartStatusProgram(m_printer, preferences)) return;
    MessageBoxText(preferences ? L"\nUnable to open Monitoring Preferences window for this printer."
                               : L"\nUnable to open Printer Status window for this printer.");
}

void CMainFrame::OnUniAux(UINT id) {
    // Ids outside 920 to 998 and ids whose value is empty start nothing.
    if (!tray::IsExtensionId(static_cast<int>(id))) return;
    TraceOutNumber(L"CMainFrame::OnAux : id", static_cast<int32_t>(id));
    const std::wstring value = ReadMenuValue(m_printer, static_cast<int>(id));
    if (value.empty()) return;
    // Only ids below 950 can run the utility caller. For example, id 925 with a utility-call value
    // goes to m_utyCall, while id 955 always goes to LaunchMenuValue.
    if (static_cast<int>(id) < tray::kFirstShellId &&
        CUtyCall::IsUtyCallMenu(m_printer.driverName.c_str(), m_printer.printerName.c_str(),
                                m_printer.modelId.c_str(), value.c_str())) {
        m_utyCall.StartUtyCall(m_printer.printerName.c_str(), value.c_str());
        return;
    }
    LaunchMenuValue(m_printer, static_cast<int>(id), value);
}

void CMainFrame::DestroyWindow() {
    ::KillTimer(m_hWnd, kTimerMaskCheck);
    ::KillTimer(m_hWnd, kTimerIconRetry);
    // The map is held only while this agent owns the printer's place. The /R path and a failed
    // duplication check have already reset it.
    if (m_map) {
        ClearMapEntry(m_map.Get(), m_printer.printerName.c_str(), m_printer.portName.c_str(), kMapKindTray);
        m_map.Reset();
    }
    m_icon.Delete();
    m_menu.Destroy();
    ::KillTimer(m_hWnd, kTimerPrinterCheck);
    // Called last, so a printer deleted while the agent ran still loses its start-up entry and
    // registration.
    ChkDelPrn();
}

int CMainFrame::ChkDelPrn() {
    // An agent known only by its port has no printer to look for; a spooler that is not answering
    // (at logoff, for one) is not a deleted printer.
    if (m_printer.printerName.empty() || !IsPrinterGone(m_printer.printerName.c_str())) return 1;
    TraceOutText(L"CMainFrame::ChkDelPrn : printer deleted", m_printer.printerName.c_str());
    ::KillTimer(m_hWnd, kTimerPrinterCheck);
    CTrayIconApp::DelOldIconRegFile(ItemName());
    DeleteStartupEntry(ItemName());
    wchar_t target[kMaxText] = {};
    // The second argument tells the lookup that the item name is a port name. The key is deleted
    // only when it was found.
    if (FindTargetKey(ItemName(), m_printer.printerName.empty(), target, kMaxText) == 0) {
        ::RegDeleteKeyW(HKEY_CURRENT_USER, target);  // a key with subkeys stays until the next clean-up
    }
    CloseSmartOrdering(m_printer);
    return 0;
}

void CMainFrame::DisableIconReg() {
    wchar_t target[kMaxText] = {};
    // Without a registration nothing is written. The key is opened for setting values only.
    if (FindTargetKey(ItemName(), m_printer.printerName.empty(), target, kMaxText) != 0) return;
    CRegKey key(HKEY_CURRENT_USER, target, false, KEY_SET_VALUE);
    key.WriteDword(kTrayIconEnable, 0);
}

}  // namespace zev
