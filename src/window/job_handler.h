// Job handling of the status window: registering jobs with the progress meter (directly, or from a
// view request record of PrStartView or another instance), following the progress record, the
// meter's wait reasons and their dialogs, the remaining-paper decision, the job and printer command
// buttons, the job reset with its repeats, the command channels' replies, the service-call notice,
// the maintenance utility buttons, the registry error notices and the offline cancel.
//
// The status window (CDetail) owns one CJobHandler and routes to it the messages, commands and
// timers below; everything runs on the dialog thread. What the handler needs of the window is the
// narrow JobWindowHost; the meter and the command channels stay the window's and are lent by
// Attach until Detach (at the window's end).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/scoped_handle.h"
#include "progress/progress_info.h"
#include "status/printer_status.h"
#include "window/detail.h"

namespace zev {

class CBdCmdChnl;
class CDialogView;
class CProgressMeter;

// Timer of job handling on the status window (the window runs timers 9 and 10 for it).
constexpr UINT_PTR kResetRepeatTimerId = 12;  // 500 ms: repeats a reset the printer was busy for

// Commands of the status window that job handling answers.
constexpr int kServiceCallCommand = 91;
constexpr int kUtilityCommandFirst = 410;
constexpr int kUtilityCommandSecond = 411;
constexpr int kSubButtonCommand = 325;

// Delete reasons passed to the meter.
constexpr DWORD kDeleteUserCancel = 0x10000;
constexpr DWORD kDeletePaperDecision = 0x200000;

// What job handling needs from the status window that owns it.
class JobWindowHost {
public:
    virtual ~JobWindowHost() = default;
    virtual HWND Window() = 0;
    // The window's ending flag: set once it began to end; nothing is touched afterwards.
    virtual bool IsEnding() = 0;
    virtual CDialogView& View() = 0;
    // Guards the current status and the progress copy (re-entrant on the dialog thread).
    virtual CriticalSection& WindowLock() = 0;
    // The current status, read under the window lock; null when there is none.
    virtual const CPrinterStatus* CurrentStatus() = 0;
    // Replaces the current status (the host takes the lock for the swap).
    virtual void ReplaceStatus(std::unique_ptr<CPrinterStatus> status) = 0;
    // A status made from a reply with a forced status number; null when it cannot be made.
    virtual std::unique_ptr<CPrinterStatus> MakeStatus(uint32_t channel, const uint8_t* reply, size_t length,
                                                       int32_t forcedNumber, bool remote) = 0;
    // The progress copy changed: the window runs its condition table with the current status and
    // the copy, and either closes or gives both to the view.
    virtual void RefreshView() = 0;
    // Timer 9: WM_PROGRESSIF_STATUS with wParam 1 after a second. Timer 10: WM_PROGRESSIF_WAIT
    // with the job id after 100 ms.
    virtual void StartProgressTimer() = 0;
    virtual void StartWaitTimer(DWORD jobId) = 0;
    // The window's orderly end with a dialog result.
    virtual void EndWindow(INT_PTR result) = 0;
    // Whether the status asks for an error popup by the printer's notification switches.
    virtual bool AsksErrorPopup(const CPrinterStatus& status) = 0;
    // Sets the automatic flag and changes to the hidden progress view.
    virtual void HideWhileJobsRemain() = 0;
    virtual bool HelpWindowOpen() = 0;
    // Between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.
    virtual bool InSizeMove() = 0;
    virtual void ApplyInkTankView() = 0;
    // Clears the ink order's disabled state of the printer's target key.
    virtual void ClearInkOrderDisabled() = 0;
    virtual void PopupInkMonitor() = 0;
};

// The pre-print wait dialogs, run modally for the window. An empty hook shows no dialog (the wait
// flag is then answered at once, as for flags without a dialog). Results: 1 or 2 as the dialogs
// give them; 2 leaves the flag pending.
struct PrePrintWaitHooks {
    // Flag 0x1: the cartridge chip check wait dialog; 1 queues the chip replacement reset.
    std::function<int(HWND owner, CProgressMeter& meter)> chipCheckWait;
    // Flags 0x2, 0x4: the double-sided printing dialog for the printer (or port) and job.
    std::function<int(HWND owner, uint32_t flag, CProgressMeter& meter, const std::wstring& printer, DWORD jobId)>
        doubleSided;
    // Flag 0x10000: the pre-print alert.
    std::function<int(HWND owner, CProgressMeter& meter, DWORD jobId)> pwAlert;
};

// The parts of the window that job handling uses.
struct JobHandlerSetup {
    CProgressMeter* meter = nullptr;
    CBdCmdChnl* commandChannel = nullptr;  // "pe", "pj", "rs"
    CBdCmdChnl* resetChannel = nullptr;    // "rj", "ex"
    std::wstring printerName;
    std::wstring portName;
    std::wstring driverName;
    std::wstring modelId;
    HMODULE resources = nullptr;  // strings 1100 and 1233 to 1235
};

class CJobHandler {
public:
    explicit CJobHandler(JobWindowHost& host);
    ~CJobHandler();
    CJobHandler(const CJobHandler&) = delete;
    CJobHandler& operator=(const CJobHandler&) = delete;

    void Attach(const JobHandlerSetup& setup);
    // Stops the handler's timers and forgets the meter and channels (the window's end).
    void Detach();
    void SetPrePrintHooks(PrePrintWaitHooks hooks) { m_hooks = std::move(hooks); }

    // WM_USERADDJOB, WM_COPYDATA, WM_PROGRESSIF_JOBINIT, WM_PROGRESSIF_STATUS, WM_PROGRESSIF_WAIT
    // and WM_RESULT_BDSENDREV: true when handled, with the message's result.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // IDOK, the sub button, 91, 308, 309, 310, 410 and 411: true when handled.
    bool OnCommand(int id);
    // Timer 12: true when handled.
    bool OnTimer(UINT_PTR id);

    // A view request record of size bytes (the start of view type 3, or WM_COPYDATA).
    void HandleRequestRecord(const uint8_t* record, size_t size);
    // After every status reply: the remaining-paper decision.
    void CheckWaitPaperRemain(uint32_t channel, const uint8_t* reply, size_t length, bool remote);
    // The printer asked for print data to be cancelled.
    void CancelPrintingData(int viewType);
    // Renews the progress copy from the meter.
    void ProgressTimer();
    // The notices flagged in the common key, once per window.
    void ShowRegistryNotices();
    // 1 when an "rj" command was queued, else 0. mode 0: the printer asked; 1: the user acts.
    int SendResetCommand(int mode);
    // A failed status while the remaining-paper flag is pending: the flag and the paper display end.
    void EndPaperRemainWait();

    // The window's progress copy; read and written under the window lock.
    CProgressInfo& Progress() { return m_progress; }
    // A copy of the progress record for the views: true while the copy is valid and enabled.
    bool ProgressForView(ProgressData& out);
    bool WaitDialogShown() const { return m_bDispWaitDlg; }
    bool PaperRemainShown() const { return m_bDispPaperRemain; }
    int ResetSendsInRow() const { return m_resetSends; }
    bool ResetRepeatPending() const { return m_resetTimerRunning; }

    // Whether a double-sided printing dialog runs in this process.
    static bool DoubleSidedDialogRuns() { return s_doubleSidedRuns.load(); }

private:
    void OnProgressIFStatus(WPARAM source);
    void OnProgressIFWait(DWORD jobId);
    void OnJobInit();
    void OnBdSendRev(WPARAM handle);
    void OnMainButton();
    void OnSubButton();
    void OnCancelButton();
    void OnPauseButton();
    void OnStopButton();
    void OnServiceCall();
    void OnUtility();
    void CancelOfflineJobs();
    // Runs the dialog of one wait flag; the dialog's result (0 when none ran).
    int RunWaitDialog(uint32_t flag, DWORD jobId, bool& endHandling);
    // The highest pending wait flag, 0 when none.
    uint32_t HighestWaitFlag();
    // The copy's record with force 1 (zeros when it holds none).
    ProgressData CopyRecord();
    void DisableProgressDisplay();
    void StopTimer(UINT_PTR id, bool& running);
    void ShowText(const std::wstring& text, const std::wstring& caption, UINT type);

    JobWindowHost& m_host;
    JobHandlerSetup m_parts;
    PrePrintWaitHooks m_hooks;
    CProgressInfo m_progress;

    bool m_bDispWaitDlg = false;
    bool m_bDispPaperRemain = false;
    bool m_bUseProgressTimer = false;
    bool m_resetTimerRunning = false;
    DWORD m_lastProgressJob = 0;
    int m_resetSends = 0;
    bool m_noticesShown = false;

    static std::atomic<bool> s_doubleSidedRuns;
};

}  // namespace zev
