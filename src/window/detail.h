// The status window (CDetail): one dialog (template 102 of the resource module) per process that
// shows one printer. It owns the polling thread and its watchdog, three command channels, the job
// progress meter, the layout (CDialogView) and the current status, decides after every status
// and job record whether it stays, changes its look or closes (the dialog condition table), and
// ends its threads in a fixed order, never waiting for ever on one that hangs.
//
// The controller's concerns are spread over a few files: detail.cpp (start, messages and end),
// detail_status_flow.cpp (the status flow and the condition table), detail_placement.cpp (where
// the window goes and the position memory) and detail_handover.cpp (the single-instance check).
// The other parts of the window plug in through detail_hooks.h.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comm/bd_cmd_chnl.h"
#include "comm/detail_bd_status.h"
#include "comm/status_mailbox.h"
#include "comm/watch_dog.h"
#include "controls/ink_meter.h"
#include "controls/modeless_dialog.h"
#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"
#include "progress/progress_data.h"
#include "progress/progress_meter.h"
#include "status/printer_status.h"
#include "status/status_history.h"
#include "status/status_object.h"
#include "window/detail_hooks.h"
#include "window/dialog_view.h"
#include "window/support_source.h"

namespace zev {

// Messages of the status window (WM_USER + n).
constexpr UINT WM_USERADDJOB = WM_USER + 0x05;        // 0x405, job handling
constexpr UINT WM_USERDETAIL = WM_USER + 0x06;        // 0x406, show the detail view
constexpr UINT WM_USERPOPUPREQUEST = WM_USER + 0x07;  // 0x407, a second popup request
constexpr UINT WM_SETWAITDIALOG = WM_USER + 0x46;     // 0x446, lParam: wait dialog or 0
constexpr UINT WM_WAITDIALOG_ERROR = WM_USER + 0x47;  // 0x447, sent to the wait dialog

// Timers of the window.
constexpr UINT_PTR kProgressTimer = 9;
constexpr UINT_PTR kWaitTimer = 10;
constexpr UINT_PTR kCommErrorTimer = 11;

// What the launch export hands the window.
struct DetailStart {
    std::wstring printerName;  // empty for a printer known only by its port
    std::wstring portName;
    std::wstring driverName;
    std::wstring modelId;
    std::wstring datFile;
    std::wstring installPath;  // the driver's install folder (the help file lies there)
    std::wstring driverKey;  // Software\ORVIK\ZEVA\Driver\<driver>; empty: the window does not open
    int viewType = 2;
    std::vector<uint8_t> request;  // view type 3 only
    HMODULE resources = nullptr;
    HMODULE pictures = nullptr;  // null: the resource module's pictures
};

// Time base of the window's threads; tests and benchmarks shorten it.
struct DetailTiming {
    StatusPollTiming poll;
    WatchDogTiming watch;
    LONG watchPeriod = 45;      // watchdog period, in watch steps
    DWORD commandStartMs = 500; // first pause of the command channels
    DWORD endLimitMs = 3000;    // longest wait for a thread at the end
};

class CDetail : public CModelessDialog {
public:
    CDetail(DetailStart start, const DetailTiming& timing = {});
    ~CDetail() override;

    // Runs the window until it ends: IDOK, IDCANCEL, or 2 when it could not be prepared or
    // started (a message box tells the user when the driver key is missing).
    INT_PTR DoModal();

    // The orderly end: safe to run more than once and after a failed start.
    void EndProc();
    // EndProc, then the dialog ends with result.
    void EndWindow(INT_PTR result);
    // True once EndProc ran or the dialog was asked to end: handlers and parts return early.
    bool IsClosing() const { return m_ending.load() || IsEnding(); }

    // The watchdog's emergency: the status procedure with call reason 1.
    void Emergency();

    // Copies of the current status (null when none) and, when progress is given, of the progress
    // record (*progressValid tells whether it holds one), made under the window lock.
    std::unique_ptr<CPrinterStatus> GetZevDispInfoPrt(ProgressData* progress = nullptr,
                                                      bool* progressValid = nullptr) const;
    // Replaces the progress copy (null: none).
    void SetProgressCopy(const ProgressData* progress);
    // The status flow after a change: the condition table, the view, the sounds.
    void RefreshView(int callReason);

    // For the parts of the window.
    HWND Hwnd() const { return GetSafeHwnd(); }
    CDialogView& View() { return m_view; }
    CProgressMeter& Meter() { return *m_meter; }
    CBdCmdChnl* CommandChannel() { return m_command.get(); }
    CBdCmdChnl* RemainChannel() { return m_remain.get(); }
    CBdCmdChnl* ResetChannel() { return m_reset.get(); }
    CDetailBdStatus* Poller() { return m_poller.get(); }
    const DetailStart& Start() const { return m_start; }
    const std::wstring& TargetKey() const { return m_targetKey; }
    const std::wstring& AddressName() const;
    HMODULE Resources() const { return m_start.resources; }
    HMODULE Pictures() const { return m_start.pictures ? m_start.pictures : m_start.resources; }
    HWND WaitDialog() const { return m_waitDialog; }
    HWND HelpWindow() const { return m_helpWindow; }
    bool IsAutomatic() const { return m_automatic; }
    void SetAutomatic(bool automatic) { m_automatic = automatic; }
    void SetTroubleshooting(bool running) { m_troubleshooting = running; }
    bool IsDuplicate() const { return m_duplicate; }
    bool CommErrorAllowed() const { return m_commErrAllowed; }

    // Timer 10: posts WM_PROGRESSIF_WAIT for jobId after 100 ms. Timer 9: sends
    // WM_PROGRESSIF_STATUS (wParam 1) after 1000 ms.
    void StartWaitTimer(DWORD jobId);
    void StartProgressTimer();

    // Real status number of the previous run of the condition table, process-wide.
    static int32_t LastStatusNumber();

    // For job handling: a status of the last reply's channel made from a reply with a forced
    // number (null when it cannot be made), the swap of the current status, the move or size in
    // progress, and the hidden progress view while jobs remain (automatic flag set).
    std::unique_ptr<CPrinterStatus> MakeForcedStatus(const uint8_t* reply, size_t length, int32_t number) const;
    void ReplaceCurrentStatus(std::unique_ptr<CPrinterStatus> status) { ReplaceStatus(std::move(status)); }
    bool InSizeMove() const { return m_inSizeMove; }
    void HideWhileJobsRemain();

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Start steps (detail.cpp).
    bool StartSteps();
    bool InitBdapiObject();
    void SetupSystemMenu();
    void ReadIntervals();
    bool StartThreads();
    // The single-instance check and the hand-over to a window that exists (detail_handover.cpp).
    // 0 registered; 1 handed over; 2 error (told to the user).
    int MultiExecute();
    void HandOver(HWND other);

    // Messages (detail.cpp).
    void OnCommand(int id);
    void OnTimer(UINT_PTR id);
    void OnUserDetail();
    void OnSysCommand(WPARAM id);
    // The ink monitor's notices at the end of each progress pass.
    void PopupInkMonitor();
    bool OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void OnSetWaitDialog(HWND window);
    void OnTipButton();
    void OnHelpButton();
    bool CloseAllowed() const;
    INT_PTR OnCtlColor(UINT msg, HDC dc, HWND control);

    // Status flow (detail_status_flow.cpp).
    void UpdateStatus(int callReason, int result);
    void StatusProc(int callReason, int result);
    int GetStatus(int result);
    bool SetDefStatus();
    int CheckDialogCondition();
    void SetSearchingStatus();
    // A status of the number alone on the selected channel (or channel).
    bool SetNumberStatus(int32_t number, uint32_t channel = 0);
    void ReplaceStatus(std::unique_ptr<CPrinterStatus> status);
    int32_t FailureNumber(int result);
    void ClearRemainPaperWait();
    void ShowRegistryErrorNotices();
    int EnableGetStatusErr();
    void StopCommErrorTimer();

    // Placement (detail_placement.cpp).
    void PlaceWindow();
    void StorePosition();

    DetailStart m_start;
    DetailTiming m_timing;
    std::wstring m_targetKey;
    DetailPlugins m_plugins;

    // Threads and channels; each outlives the dialog window and goes in the destructor (or is
    // abandoned, traced, when its thread would not end).
    std::unique_ptr<CDetailBdStatus> m_poller;
    std::unique_ptr<CBdCmdChnl> m_command;
    std::unique_ptr<CBdCmdChnl> m_remain;
    std::unique_ptr<CBdCmdChnl> m_reset;
    CWatchDog m_watchDog;
    std::unique_ptr<CProgressMeter> m_meter;
    std::unique_ptr<CStatusObjectFactory> m_factory;
    std::unique_ptr<CMailboxKey> m_mailbox;
    std::unique_ptr<CInkMeterClassUse> m_meterClass;
    CDialogView m_view;
    bool m_viewReady = false;

    mutable CriticalSection m_lock;  // the current status and the progress copy
    std::unique_ptr<CPrinterStatus> m_status;
    std::unique_ptr<CStatusHistoryRecorder> m_history;  // the printer's status history
    ProgressData m_progress{};
    bool m_progressValid = false;

    ScopedHandle m_map;  // the single-instance block while this window is registered
    bool m_registered = false;
    bool m_duplicate = false;
    bool m_emergencySet = false;
    std::atomic<bool> m_ending{false};
    bool m_endProcDone = false;
    bool m_positionMemory = false;
    bool m_automatic = false;
    bool m_inSizeMove = false;
    bool m_troubleshooting = false;
    bool m_commErrAllowed = true;
    bool m_deviceErrorShown = false;
    int m_enableGetStatusErr = -1;
    DWORD m_waitTimerJob = 0;
    bool m_waitTimerOn = false;
    bool m_useProgressTimer = false;
    bool m_timerFlag = false;
    HWND m_waitDialog = nullptr;
    HWND m_helpWindow = nullptr;
    int m_width = 0;
    int m_height = 0;
    SupportSource m_support;
    ScopedBrush m_highlight;
    ScopedIcon m_smallIcon;
    ScopedIcon m_bigIcon;
};

}  // namespace zev
