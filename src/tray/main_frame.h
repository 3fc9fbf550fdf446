// The tray agent's main window: hidden, of class "TrayIconWClass" with the title "ZEVA TrayIcon",
// one per printer (or port) through the shared map. It owns the notification-area icon, the popup
// menu, the printer check and mask check timers and the utility caller, and ends by its rules:
// a second start with "/R", the monitor switched off for the printer, the printer deleted, or the
// Ctrl+Shift+Space right click.
#pragma once

#include <windows.h>

#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/window_check.h"
#include "tray/notify_icon.h"
#include "tray/tray_menu.h"
#include "tray/uty_call.h"

namespace zev {

constexpr wchar_t kTrayWindowClass[] = L"TrayIconWClass";
constexpr wchar_t kTrayWindowTitle[] = L"ZEVA TrayIcon";
// What a handle of a tray agent read from a shared place must show before anything is posted to it.
inline ExpectedWindow TrayAgentWindow() { return {kTrayWindowClass, kTrayWindowTitle}; }
// Rereads TrayIconSelected and shows that icon.
constexpr UINT WM_TRAYICON_REFRESH = WM_USER + 200;

// Timers of the main window.
constexpr UINT_PTR kTimerPrinterCheck = 2;
constexpr UINT_PTR kTimerMaskCheck = 4;
constexpr UINT_PTR kTimerIconRetry = 5;
constexpr UINT kMaskCheckMs = 3000;
// When the shell does not take the icon at logon, it is tried again this often before giving up.
constexpr UINT kIconRetryMs = 2000;
constexpr int kIconRetries = 5;

// Results of StartUp.
constexpr int kStartUpRunning = 1;
constexpr int kStartUpEnd = 0;
constexpr int kStartUpDisable = -1;  // remove the start-up entry and switch the icon off

class CMainFrame {
public:
    CMainFrame() = default;
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Registers the class and creates the (not yet shown) window; false on failure.
    bool Create(HINSTANCE instance);
    HWND Window() const { return m_hWnd; }

    void SetPrinter(const TrayPrinter& printer, bool remove, bool iconInstall);
    int StartUp();
    // Writes TrayIconEnable = 0 into the printer's registration.
    void DisableIconReg();
    // 1 while the printer exists (or the agent has no printer name to check); else the printer is
    // given up: start-up entry, command file, registration and smart-ordering state go, and 0.
    int ChkDelPrn();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    int DuplicationChk();
    int LoadRegSet();
    int LoadResDll();
    bool AddIcon();
    void OnTrayNotify(UINT event);
    void OnTimer(UINT_PTR id);
    void OnRefreshIcon();
    void OnCommand(UINT id);
    void DestroyWindow();
    bool PrinterUsable();  // icon install, or the printer still exists
    void StartZEVExe(bool preferences);
    void OnUniAux(UINT id);
    void MessageBoxText(const wchar_t* text);
    const wchar_t* ItemName() const;

    HWND m_hWnd = nullptr;
    ScopedWindowClass m_class;
    TrayPrinter m_printer;
    wchar_t m_szTargetKey[kMaxText] = {};
    wchar_t m_szDatPath[kMaxText] = {};
    wchar_t m_szResPath[kMaxText] = {};
    ScopedLibrary m_resources;
    ScopedLibrary m_bitmaps;
    DWORD m_trayIconSelected = 0;
    bool m_fRemove = false;
    bool m_fIconInstall = false;
    bool m_ending = false;
    bool m_menuOpen = false;
    UINT m_printerCheckMs = 0;
    int m_iconRetriesLeft = 0;
    UINT m_taskbarCreated = 0;
    ScopedHandle m_map;  // the shared map, held while this agent is the printer's tray agent
    CNotifyIcon m_icon;
    CTrayMenu m_menu;
    CUtyCall m_utyCall;
};

}  // namespace zev
