/*
 * Routes the status window's messages, commands and reset-repeat timer through OnMessage,
 * OnCommand and OnTimer to handlers that drive the lent progress meter and the two command
 * channels. The handler keeps its own progress copy (m_progress), which is read and written only
 * under the host's window lock. ProgressTimer renews the copy from the meter, and the views read
 * it through ProgressForView. Wait reasons from the meter are answered in a loop of modal dialogs
 * supplied as hooks, while the remaining-paper flag is followed separately after each status
 * reply. Attach must come before any message is handled, and after Detach every handler that needs
 * the meter returns early on its null pointer.
 */
#include "window/job_handler.h"

#include <winspool.h>

#include <array>
#include <vector>

#include "comm/bd_cmd_chnl.h"
#include "comm/status_notify.h"
#include "foundation/command_file.h"
#include "foundation/driver_key.h"
#include "foundation/job_descriptor.h"
#include "foundation/message_box.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/spooler_jobs.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"
#include "status/status_object.h"
#include "window/dialog_layout_rules.h"
#include "window/dialog_view.h"
#include "window/job_rules.h"

namespace zev {

// One flag for the whole process, shared by every handler. It is set only around the double-sided
// hook, so a second duplex wait in any window ends its handling instead of opening another dialog.
std::atomic<bool> CJobHandler::s_doubleSidedRuns{false};

namespace {

// Key under the current user; its value named after the printer (or port) holds the service-call
// text.
constexpr wchar_t kServiceCallKey[] = L"Software\\ORVIK\\ZEVA\\ZEVData";
constexpr wchar_t kServiceCallCaption[] = L"Service Call Error!";
constexpr wchar_t kCommonKey[] = L"Software\\ORVIK\\ZEVA\\ZEVCommon";
// Resource string used as the caption of every registry notice.
constexpr UINT kTitleString = 1100;

// The registry error notices, in the order they are shown.
struct RegistryNotice {
    const wchar_t* value;
    UINT textId;
};
constexpr std::array<RegistryNotice, 3> kRegistryNotices = {{
    {L"RST_FREPLACE", 1233},
    {L"ERR_BDAPIINUSE", 1234},
    {L"ERR_OTHERS", 1235},
}};

// Bit of the reset channel's selected mode that may require the job-name check in SendResetCommand
// mode 0.
constexpr DWORD kNetworkModeBit = 0x8000;
// On this channel id, the name check is always made in network mode.
constexpr DWORD kNetworkChannel = 4;
// Status numbers for which the window stays shown while the double-sided dialog runs, unless the
// view is the progress type.
constexpr int32_t kStatusDuplexKeepsWindow1 = 20;
constexpr int32_t kStatusDuplexKeepsWindow2 = 32;
// Delay before a reset the printer was busy for is sent again.
constexpr DWORD kResetRepeatMs = 500;

// The printer as the spooler and the dialogs know it: its name, or the port for a network printer.
const std::wstring& PrinterOrPort(const JobHandlerSetup& parts) {
    // An empty printer name selects the port name, so the result is empty only when both are
    // empty.
    return parts.printerName.empty() ? parts.portName : parts.printerName;
}

}  // namespace

// Keeps only a reference, so the host must outlive the handler.
CJobHandler::CJobHandler(JobWindowHost& host) : m_host(host) {}

// Detaching here kills a reset-repeat timer that may still be pending.
CJobHandler::~CJobHandler() { Detach(); }

// The pointers are borrowed from the window; the strings are copied.
void CJobHandler::Attach(const JobHandlerSetup& setup) { m_parts = setup; }

// Only the timer and the borrowed pointers are dropped; names and the resource module stay. Later
// messages then fail the null checks in the handlers.
void CJobHandler::Detach() {
    StopTimer(kResetRepeatTimerId, m_resetTimerRunning);
    m_parts.meter = nullptr;
    m_parts.commandChannel = nullptr;
    m_parts.resetChannel = nullptr;
}

// KillTimer is called only for a timer this handler started and only while the window exists; the
// flag is cleared either way.
void CJobHandler::StopTimer(UINT_PTR id, bool& running) {
    if (running && m_host.Window() != nullptr) ::KillTimer(m_host.Window(), id);
    running = false;
}

bool CJobHandler::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Every handled message returns 0 except WM_COPYDATA, which sets TRUE below.
    result = 0;
    switch (message) {
        case WM_USERADDJOB:
            // While ending or without a meter, the job is dropped, but the message still counts as
            // handled.
            if (m_parts.meter != nullptr && !m_host.IsEnding()) {
                // The same layout HandleRequestRecord sends: the job id in lParam, the option in
                // wParam.
                m_parts.meter->AddPMJob(static_cast<DWORD>(lParam), static_cast<DWORD>(wParam));
            }
            return true;
        case WM_COPYDATA: {
            // Records of other processes arrive only this way, with the size the sender gave.
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data != nullptr && data->lpData != nullptr) {
                // The sender's byte count bounds the parse; an empty payload is skipped.
                HandleRequestRecord(static_cast<const uint8_t*>(data->lpData), data->cbData);
            }
            // TRUE tells the sending process the record was taken.
            result = TRUE;
            return true;
        }
        case WM_PROGRESSIF_JOBINIT:
            OnJobInit();
            return true;
        case WM_PROGRESSIF_STATUS:
            // wParam tells the sender: 1 from progress timer 9, 2 from the end of
            // OnProgressIFWait.
            OnProgressIFStatus(wParam);
            return true;
        case WM_PROGRESSIF_WAIT:
            OnProgressIFWait(static_cast<DWORD>(lParam));
            return true;
        case WM_RESULT_BDSENDREV:
            OnBdSendRev(wParam);
            return true;
        default:
            return false;
    }
}

bool CJobHandler::OnCommand(int id) {
    // Every button handler below dereferences m_parts.meter without checking, which relies on this
    // guard.
    if (m_host.IsEnding() || m_parts.meter == nullptr) return false;
    switch (id) {
        case IDOK:
            OnMainButton();
            return true;
        case kSubButtonCommand:
            OnSubButton();
            return true;
        // 310 cancel, 309 pause, 308 stop; the same ids appear in the header's command list.
        case 310:
            OnCancelButton();
            return true;
        case 309:
            OnPauseButton();
            return true;
        case 308:
            OnStopButton();
            return true;
        case kServiceCallCommand:
            OnServiceCall();
            return true;
        case kUtilityCommandFirst:
        case kUtilityCommandSecond:
            OnUtility();
            return true;
        default:
            return false;
    }
}

bool CJobHandler::OnTimer(UINT_PTR id) {
    // The timer is used as a one-shot: it is killed first, so a slow reset cannot make it fire
    // again.
    if (id != kResetRepeatTimerId) return false;
    StopTimer(kResetRepeatTimerId, m_resetTimerRunning);
    // Mode 1 sends without checking the status's job id.
    if (!m_host.IsEnding()) SendResetCommand(1);
    return true;
}

// ---- requests and progress ----

void CJobHandler::HandleRequestRecord(const uint8_t* record, size_t size) {
    // Only the detail and add-job requests act; other requests are ignored.
    if (m_host.IsEnding()) return;
    const JobDescriptorInfo info = ParseJobDescriptor(record, size);
    switch (info.Request()) {
        case kViewRequestDetail:
            ::SendMessageW(m_host.Window(), WM_USERDETAIL, 0, 0);
            break;
        case kViewRequestAddJob:
            ::SendMessageW(m_host.Window(), WM_USERADDJOB, info.option, static_cast<LPARAM>(info.jobId));
            break;
        default:
            break;
    }
}

void CJobHandler::OnJobInit() {
    // Copies the meter's record and loads it into the progress copy only when dwParam is non-zero.
    if (m_host.IsEnding() || m_parts.meter == nullptr) return;
    ProgressData record{};
    m_parts.meter->CopyProgressData(record);
    {
        CriticalSectionLock lock(m_host.WindowLock());
        // A zero dwParam keeps the old copy, but the display is enabled anyway.
        if (record.dwParam != 0) {
            m_progress.ResetProgress();
            m_progress.SetProgressData(record);
        }
        m_progress.SetEnabled(true);
    }
    // Buttons are changed outside the lock.
    m_host.View().EnableMainButtons(true);
}

bool CJobHandler::ProgressForView(ProgressData& out) {
    CriticalSectionLock lock(m_host.WindowLock());
    // Cleared first, so a false return always leaves zeros in out.
    out = ProgressData{};
    if (!m_progress.IsValid() || !m_progress.IsEnabled()) return false;
    m_progress.GetProgressData(out, 1);
    return true;
}

void CJobHandler::OnProgressIFStatus(WPARAM source) {
    // Only the progress timer sends wParam 1: it has run out.
    if (source == 1) m_bUseProgressTimer = false;
    CProgressMeter* meter = m_parts.meter;
    // A running wait dialog also blocks refreshes; OnProgressIFWait sends wParam 2 once it clears
    // m_bDispWaitDlg.
    if (meter == nullptr || meter->IsStopping() || m_host.IsEnding() || m_bDispWaitDlg || m_bUseProgressTimer) return;
    ProgressTimer();
    // RefreshView can end the window, hence the check that follows.
    m_host.RefreshView();
    if (m_host.IsEnding()) return;
    bool completed = false;
    {
        CriticalSectionLock lock(m_host.WindowLock());
        completed = m_progress.IsCompleted();
    }
    // The finished job stays on the display for one more second.
    if (completed) {
        m_bUseProgressTimer = true;
        m_host.StartProgressTimer();
    }
}

// Without a meter, the copy is left as it is.
void CJobHandler::ProgressTimer() {
    CProgressMeter* meter = m_parts.meter;
    if (meter == nullptr) return;
    ProgressData current{};
    // The meter holds a job only when the call succeeds and the record's dwParam is non-zero.
    const bool meterHasRecord = meter->GetJobStatus(&current) != 0 && current.dwParam != 0;
    bool applyInkView = false;
    bool clearInkOrder = false;
    {
        CriticalSectionLock lock(m_host.WindowLock());
        ProgressData copy{};
        m_progress.GetProgressData(copy, 0);
        const DWORD copyJob = copy.dwJobId;
        const bool running = m_progress.IsValid() && !m_progress.IsCompleted() && m_progress.IsEnabled();
        // No job at the meter: a running copy is marked completed so its end is shown; any other
        // copy is reset.
        if (!meterHasRecord) {
            if (running) {
                m_progress.MarkCompleted();
            } else {
                m_progress.ResetProgress();
            }
        } else if (running && copyJob != current.dwJobId) {
            // The shown job ended and the next one began: show the end first.
            m_progress.MarkCompleted();
            clearInkOrder = true;
            m_lastProgressJob = current.dwJobId;
            applyInkView = true;
        } else {
            m_progress.SetProgressData(current);
            if (current.dwJobId != copyJob) {
                m_progress.SetEnabled(true);
                m_host.View().EnableMainButtons(true);
                applyInkView = true;
            }
            // The ink order state is cleared only on a change between two known jobs, not for the
            // first job.
            if (m_lastProgressJob != 0 && m_lastProgressJob != current.dwJobId) clearInkOrder = true;
            m_lastProgressJob = current.dwJobId;
        }
    }
    // Host calls are made after the lock is released.
    if (clearInkOrder) m_host.ClearInkOrderDisabled();
    if (applyInkView) m_host.ApplyInkTankView();
    m_host.PopupInkMonitor();
}

// ---- wait reasons ----

uint32_t CJobHandler::HighestWaitFlag() {
    DWORD flag = 0;
    // A failed query and an absent meter both read as no flag.
    if (m_parts.meter == nullptr || m_parts.meter->GetWaitReason(&flag) == 0) return 0;
    return flag;
}

void CJobHandler::OnProgressIFWait(DWORD jobId) {
    if (m_host.IsEnding() || m_parts.meter == nullptr) return;
    // The remaining-paper flag is answered by CheckWaitPaperRemain and the buttons, not by a
    // dialog here.
    if (jobId == 0 || HighestWaitFlag() == OVM_WAIT_REMAINPAPER) return;
    HWND window = m_host.Window();
    // During a drag or resize, the wait is retried through timer 10 instead of opening a modal
    // dialog.
    if (m_host.InSizeMove()) {
        m_host.StartWaitTimer(jobId);
        return;
    }
    // Stays set while the dialogs run, so OnProgressIFStatus skips refreshes meanwhile.
    m_bDispWaitDlg = true;
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);

    // Each pass answers the flag the meter reports now and clears it, until none remains. If the
    // remaining-paper flag appears meanwhile, the loop stops without the final status message.
    for (;;) {
        const uint32_t flag = HighestWaitFlag();
        if (flag == 0) break;
        if (flag == OVM_WAIT_REMAINPAPER) {
            m_bDispWaitDlg = false;
            return;
        }
        bool endHandling = false;
        const int answer = RunWaitDialog(flag, jobId, endHandling);
        // A nested dialog lets the window's messages run: the window may have ended meanwhile.
        if (endHandling || m_host.IsEnding() || m_parts.meter == nullptr) return;
        // Answer 2 on a flag the rules keep leaves it pending and hides the progress display
        // instead of clearing it.
        if (answer == 2 && WaitAnswerKeepsFlag(flag)) {
            DisableProgressDisplay();
            break;
        }
        m_parts.meter->ClearWaitReason(flag);
    }
    m_bDispWaitDlg = false;
    ::SendMessageW(window, WM_PROGRESSIF_STATUS, 2, 0);
}

int CJobHandler::RunWaitDialog(uint32_t flag, DWORD jobId, bool& endHandling) {
    HWND window = m_host.Window();
    CProgressMeter& meter = *m_parts.meter;
    switch (flag) {
        // Without a hook, the result 0 lets the caller clear the flag at once.
        case kWaitChipCheck: {
            if (!m_hooks.chipCheckWait) return 0;
            const int answer = m_hooks.chipCheckWait(window, meter);
            // A window that ended during the dialog gets no reset.
            if (m_host.IsEnding()) return answer;
            if (answer == 1 && m_parts.resetChannel != nullptr) m_parts.resetChannel->SendChipReplaceReset();
            return answer;
        }
        case kWaitDuplex1:
        case kWaitDuplex2: {
            // Another double-sided dialog is running in this process, so this wait ends without a
            // dialog and leaves the flag pending.
            if (s_doubleSidedRuns.load()) {
                endHandling = true;
                return 0;
            }
            int32_t realNumber = 0;
            bool asksPopup = false;
            {
                // Only the status number and the popup decision are taken under the lock; the
                // dialog runs without it.
                CriticalSectionLock lock(m_host.WindowLock());
                const CPrinterStatus* status = m_host.CurrentStatus();
                if (status != nullptr) {
                    realNumber = status->GetStatusNo();
                    asksPopup = m_host.AsksErrorPopup(*status);
                }
            }
            // An error popup takes precedence: wait handling ends and the flag stays pending.
            if (asksPopup) {
                m_bDispWaitDlg = false;
                endHandling = true;
                return 0;
            }
            if (!m_hooks.doubleSided) return 0;
            // Example: status 20 in a popup view keeps the window shown; the same status in the
            // progress view hides it.
            const bool keepShown = (realNumber == kStatusDuplexKeepsWindow1 || realNumber == kStatusDuplexKeepsWindow2) &&
                                   m_host.View().DialogType() != ZEV_DLGTYPE_PROGRESS;
            if (!keepShown) ::ShowWindow(window, SW_HIDE);
            // Set around the modal call only, so DoubleSidedDialogRuns reports true just while the
            // hook runs.
            s_doubleSidedRuns = true;
            const int answer = m_hooks.doubleSided(window, flag, meter, PrinterOrPort(m_parts), jobId);
            s_doubleSidedRuns = false;
            // An ended window stays hidden.
            if (!keepShown && !m_host.IsEnding()) m_host.View().Show(SW_SHOW);
            return answer;
        }
        case kWaitPwCheck:
            if (!m_hooks.pwAlert) return 0;
            return m_hooks.pwAlert(window, meter, jobId);
        default:
            return 0;
    }
}

void CJobHandler::EndPaperRemainWait() {
    // The flag is cleared only while it is the one the meter reports, but the paper display ends
    // in any case.
    if (m_parts.meter != nullptr && HighestWaitFlag() == OVM_WAIT_REMAINPAPER) {
        m_parts.meter->ClearWaitReason(OVM_WAIT_REMAINPAPER);
    }
    m_bDispPaperRemain = false;
}

void CJobHandler::CheckWaitPaperRemain(uint32_t channel, const uint8_t* reply, size_t length, bool remote) {
    if (m_host.IsEnding() || m_parts.meter == nullptr) return;
    int32_t number = 0;
    {
        CriticalSectionLock lock(m_host.WindowLock());
        const CPrinterStatus* status = m_host.CurrentStatus();
        if (status == nullptr) return;
        // The flag is checked under the same lock as the status.
        if (HighestWaitFlag() != OVM_WAIT_REMAINPAPER) {
            // The decision ended elsewhere (a failed status, a cancel): so did its display.
            m_bDispPaperRemain = false;
            return;
        }
        // Once the display is up, the paper-remain number is followed; before that, the status
        // number is used.
        number = m_bDispPaperRemain ? status->GetPaperRemainNo() : status->GetStatusNo();
    }
    const int32_t shown = PaperNearEndStatus(number);
    // No near-end state to show, so the flag is cleared and printing goes on.
    if (shown == 0) {
        m_bDispPaperRemain = false;
        m_parts.meter->ClearWaitReason(OVM_WAIT_REMAINPAPER);
        return;
    }
    m_bDispPaperRemain = true;
    // A status is built from the reply with the near-end number forced, then swapped in by the
    // host under its lock.
    std::unique_ptr<CPrinterStatus> status = m_host.MakeStatus(channel, reply, length, shown, remote);
    if (!status) {
        // If no status can be built, an empty one replaces the current status and the decision
        // ends.
        status = std::make_unique<CPrinterStatus>();
        m_parts.meter->ClearWaitReason(OVM_WAIT_REMAINPAPER);
        m_bDispPaperRemain = false;
    }
    m_host.ReplaceStatus(std::move(status));
}

// ---- buttons ----

ProgressData CJobHandler::CopyRecord() {
    // Returned by value, so callers use the record after the lock is released.
    CriticalSectionLock lock(m_host.WindowLock());
    ProgressData record{};
    m_progress.GetProgressData(record, 1);
    return record;
}

void CJobHandler::DisableProgressDisplay() {
    CriticalSectionLock lock(m_host.WindowLock());
    m_progress.SetEnabled(false);
}

void CJobHandler::OnCancelButton() {
    CDialogView& view = m_host.View();
    // Buttons go off before the meter is asked, so a second click cannot cancel again.
    view.EnableStopButtons(false);
    view.EnablePauseButton(false);
    DisableProgressDisplay();
    m_parts.meter->CancelJob(CopyRecord().dwJobId, kDeleteUserCancel);
}

void CJobHandler::OnPauseButton() {
    m_host.View().EnablePauseButton(false);
    const ProgressData record = CopyRecord();
    // Toggles by the paused bit of the copy, not of the meter.
    if ((record.dwJobStatus & kJobStatusPaused) != 0) {
        m_parts.meter->ResumeJob(record.dwJobId);
    } else {
        m_parts.meter->PauseJob(record.dwJobId);
    }
}

void CJobHandler::OnStopButton() {
    CDialogView& view = m_host.View();
    view.EnableStopButtons(false);
    view.EnablePauseButton(false);
    DisableProgressDisplay();
    // Mode 1 queues the reset without comparing the job with the status, before the meter deletes
    // the job.
    SendResetCommand(1);
    m_parts.meter->CancelJob(CopyRecord().dwJobId, kDeleteUserCancel);
}

void CJobHandler::OnMainButton() {
    CDialogView& view = m_host.View();
    const bool popup = view.DialogType() == ZEV_DLGTYPE_POPUP;
    CProgressMeter& meter = *m_parts.meter;
    switch (MainButtonAction(view.MainButtonType())) {
        case JobAction::CancelJob:
            view.EnableMainButtons(false);
            // Outside the popup view, this action only disables the buttons.
            if (!popup) break;
            DisableProgressDisplay();
            // Cancelling during the remaining-paper decision uses its own delete reason and ends
            // the paper display.
            if (HighestWaitFlag() == OVM_WAIT_REMAINPAPER) {
                meter.CancelJob(CopyRecord().dwJobId, kDeletePaperDecision);
                m_bDispPaperRemain = false;
            } else {
                meter.CancelJob(CopyRecord().dwJobId, kDeleteUserCancel);
            }
            break;
        case JobAction::DischargePaper:
            view.EnableMainButtons(false);
            if (m_parts.commandChannel != nullptr) m_parts.commandChannel->SendPaperDischarge();
            break;
        case JobAction::ResetThenCancel: {
            view.EnableMainButtons(false);
            // The job reset is offered while the window holds a job (the cancel button's rule).
            const ProgressData record = CopyRecord();
            // In the popup view with a job, the job reset is sent; otherwise an ink reset goes to
            // the command channel.
            if (popup && record.dwJobId != 0) {
                SendResetCommand(1);
            } else if (m_parts.commandChannel != nullptr) {
                m_parts.commandChannel->SendInkReset();
            }
            if (popup) {
                DisableProgressDisplay();
                meter.CancelJob(record.dwJobId, kDeleteUserCancel);
            }
            break;
        }
        default:
            // The window closes only with no jobs left and no help window; otherwise it hides into
            // the progress view.
            if (meter.GetJobCount() == 0 && !m_host.HelpWindowOpen()) {
                m_host.EndWindow(IDOK);
            } else {
                m_host.HideWhileJobsRemain();
            }
            break;
    }
}

void CJobHandler::OnSubButton() {
    CDialogView& view = m_host.View();
    CProgressMeter& meter = *m_parts.meter;
    switch (SubButtonAction(view.SubButtonType())) {
        case JobAction::DischargePaper:
            view.EnableMainButtons(false);
            if (m_parts.commandChannel != nullptr) m_parts.commandChannel->SendPaperDischarge();
            break;
        case JobAction::ReturnInk:
            view.EnableMainButtons(false);
            if (m_parts.commandChannel != nullptr) m_parts.commandChannel->SendPaperEject();
            break;
        case JobAction::OfflineCancel:
            view.EnableMainButtons(false);
            // Buttons stay off for the whole loop and come back on afterwards.
            CancelOfflineJobs();
            view.EnableMainButtons(true);
            break;
        case JobAction::ContinuePrint: {
            // Continuing ends the remaining-paper decision first.
            if (HighestWaitFlag() == OVM_WAIT_REMAINPAPER) {
                view.EnableMainButtons(false);
                meter.ClearWaitReason(OVM_WAIT_REMAINPAPER);
                m_bDispPaperRemain = false;
            }
            const DWORD job = meter.GetCurrentWinJobId();
            // If other flags remain, the wait message is posted, so their dialogs run after this
            // command returns.
            if (HighestWaitFlag() != 0 && job != 0) {
                ::PostMessageW(m_host.Window(), WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job));
            }
            break;
        }
        default:
            break;
    }
}

void CJobHandler::CancelOfflineJobs() {
    CProgressMeter& meter = *m_parts.meter;
    SpoolerJobSeam& spooler = CurrentSeam<SpoolerJobSeam>();
    const wchar_t* printer = m_parts.printerName.c_str();
    // Each pass opens the printer for itself; a pass that cancels nothing ends the loop, so a
    // job the spooler no longer lists, or refuses to cancel, cannot keep it going.
    while (meter.GetJobCount() > 0) {
        std::vector<SpoolerJob> jobs;
        if (spooler.ListJobs(printer, 0, 2, jobs) <= 0) break;
        bool cancelled = false;
        for (const SpoolerJob& job : jobs) {
            // Jobs the meter does not know are skipped, and only the first known job is handled
            // per pass.
            if (meter.FindJob(job.id) < 0) continue;
            if (spooler.ControlJob(printer, job.id, JOB_CONTROL_CANCEL)) {
                meter.RemoveJob(job.id);
                cancelled = true;
            }
            break;
        }
        if (!cancelled) break;
    }
}

// ---- job reset and command replies ----

int CJobHandler::SendResetCommand(int mode) {
    CBdCmdChnl* reset = m_parts.resetChannel;
    // Needs an open reset channel and a meter; otherwise nothing is sent and 0 is returned.
    if (reset == nullptr || m_parts.meter == nullptr || !reset->IsOpen()) return 0;
    DWORD jobId = 0;
    JobHostInfo hostInfo{};
    BOOL hostRead = FALSE;
    {
        CriticalSectionLock lock(m_host.WindowLock());
        ProgressData record{};
        // The copy's record is preferred; the meter's current job is used only when the copy holds
        // none.
        if (m_progress.GetProgressData(record, 1) != 0) {
            jobId = record.dwJobId;
            hostInfo = record.hostInfo;
            hostRead = record.bHostInfoRead != 0;
        } else {
            jobId = m_parts.meter->GetCurrentWinJobId();
            m_parts.meter->GetJobHostInfo(&hostInfo, &hostRead);
        }
    }
    // Without host info, no command can name the job.
    if (!hostRead) return 0;

    if (mode == 0) {
        StatusBuff buff{};
        {
            CriticalSectionLock lock(m_host.WindowLock());
            const CPrinterStatus* status = m_host.CurrentStatus();
            // In mode 0 the current status must name a job; the status is read under the lock.
            if (status == nullptr || status->GetStatusBuff(&buff) == 0 || buff.dwJobID == 0) return 0;
        }
        bool checkName = false;
        if ((reset->SelectedMode() & kNetworkModeBit) != 0) {
            // In network mode, channel 4 always checks the name; other channels check only when
            // the job is not reported as EMF spooled.
            if (reset->SelectedChannelId() == kNetworkChannel) {
                checkName = true;
            } else {
                const wchar_t* printer = m_parts.printerName.empty() ? nullptr : m_parts.printerName.c_str();
                checkName = CStatusObjectFactory::IsEMFSpool(jobId, printer, m_parts.portName.c_str()) != 1;
            }
        }
        if (checkName && !JobNameMatches(hostInfo.data, hostInfo.byLength, hostInfo.m1, buff.byJobData)) return 0;
        // Example: copy job 12 with status job 12 is sent; status job 13 returns 0.
        if (jobId != buff.dwJobID) return 0;
    }
    // Only a command that was queued counts as sent, and as one of the repeats.
    if (!reset->ResetPrinterRJ(jobId, hostInfo.m1, hostInfo.data, JobNameLength(hostInfo.byLength))) return 0;
    // Counts sends since the last ClearRetries reply; DecideResetReply weighs it.
    ++m_resetSends;
    return 1;
}

void CJobHandler::CancelPrintingData(int viewType) {
    CProgressMeter* meter = m_parts.meter;
    // Acts only when jobs exist and the mode 0 reset was queued, that is, when the status names
    // the job.
    if (m_host.IsEnding() || meter == nullptr || meter->GetJobCount() == 0 || SendResetCommand(0) != 1) return;
    CDialogView& view = m_host.View();
    // Which buttons go off depends on the view type; other types change no buttons.
    if (viewType == ZEV_DLGTYPE_PROGRESS) {
        view.EnableStopButtons(false);
        view.EnablePauseButton(false);
    } else if (viewType == ZEV_DLGTYPE_POPUP) {
        view.EnableMainButtons(false);
    }
    DisableProgressDisplay();
    meter->CancelJob(CopyRecord().dwJobId, kDeleteUserCancel);
}

void CJobHandler::OnBdSendRev(WPARAM handle) {
    if (m_host.IsEnding()) return;
    // wParam is the handle of the channel whose reply arrived; it is matched against each open
    // channel.
    const auto channelHandle = static_cast<BdHandle>(handle);
    BdCommandRecord record;
    CBdCmdChnl* command = m_parts.commandChannel;
    CBdCmdChnl* reset = m_parts.resetChannel;
    if (command != nullptr && command->IsOpen() && command->Handle() == channelHandle) {
        // Without a reply, nothing is popped.
        if (command->PeekReply(record) == 0) return;
        const uint8_t* reply = record.reply.data();
        const size_t length = record.reply.size();
        // Replies "pe:01:" and "pj:01:" re-enable the main buttons that the discharge and eject
        // buttons turned off.
        if (ReplyStartsWith(reply, length, "pe:01:") || ReplyStartsWith(reply, length, "pj:01:")) {
            m_host.View().EnableMainButtons(true);
        }
        command->PopReply();
    } else if (reset != nullptr && reset->IsOpen() && reset->Handle() == channelHandle) {
        if (reset->PeekReply(record) == 0) return;
        switch (DecideResetReply(reset->PrintServerType(), record.nResult, record.reply.data(), record.reply.size(),
                                 m_resetSends)) {
            case ResetReplyAction::ClearRetries:
                m_resetSends = 0;
                break;
            case ResetReplyAction::Retry:
                // Repeated after a pause, without holding up the window meanwhile.
                if (!m_resetTimerRunning) {
                    // A failed SetTimer leaves the flag false, so the next Retry reply tries
                    // again.
                    m_resetTimerRunning =
                        ::SetTimer(m_host.Window(), kResetRepeatTimerId, kResetRepeatMs, nullptr) != 0;
                }
                break;
            case ResetReplyAction::Keep:
                break;
        }
        // Every peeked reply on a matching channel is popped, whatever the decision was.
        reset->PopReply();
    }
}

// ---- notices and the maintenance utility ----

void CJobHandler::ShowText(const std::wstring& text, const std::wstring& caption, UINT type) {
    // Texts from settings and resources are shown as they are, never used as a format.
    ShowMessageBox(m_host.Window(), text, caption, type);
}

void CJobHandler::OnServiceCall() {
    const std::wstring& name = PrinterOrPort(m_parts);
    CRegKey key(HKEY_CURRENT_USER, kServiceCallKey);
    // A missing key shows nothing.
    if (!key.IsOpen()) return;
    wchar_t text[kMaxText] = {};
    key.ReadString(name.c_str(), text);
    // A missing or empty value shows nothing.
    if (text[0] != L'\0') ShowText(text, kServiceCallCaption, MB_OK | MB_ICONINFORMATION);
}

void CJobHandler::ShowRegistryNotices() {
    if (m_noticesShown || m_host.IsEnding()) return;
    // Set before any box appears, so messages run by a message box cannot show the notices again.
    m_noticesShown = true;
    CRegKey key(HKEY_LOCAL_MACHINE, kCommonKey);
    std::wstring caption;
    // A failed caption load leaves the caption empty; the texts are still shown.
    LoadResourceText(m_parts.resources, kTitleString, caption);
    for (const RegistryNotice& notice : kRegistryNotices) {
        // A missing value reads as 0 and is skipped.
        if (key.ReadDword(notice.value, 0) != 1) continue;
        std::wstring text;
        // A module without the notice's text shows nothing for it.
        if (!LoadResourceText(m_parts.resources, notice.textId, text) || text.empty()) continue;
        ShowText(text, caption, MB_OK);
        // Stops if the window began to end while a box was open.
        if (m_host.IsEnding()) return;
    }
}

void CJobHandler::OnUtility() {
    CTraceScope trace(L"CJobHandler::OnUtility");
    wchar_t program[kMaxText] = {};
    // Without a program path, nothing starts.
    if (GetStatusProgramPath(program, std::size(program), m_parts.driverName.c_str(), m_parts.modelId.c_str(),
                             m_parts.printerName.c_str()) == 0) {
        trace.Printf(L"no utility program\n");
        return;
    }
    // The window handle goes into the text as a 64-bit number, alongside the printer, driver and
    // model.
    const ParamText text =
        UtilityCommandText(U16Text(m_parts.printerName), U16Text(m_parts.driverName), U16Text(m_parts.modelId),
                           static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m_host.Window())));
    // The file is written from one string whatever its length; a failed start deletes it.
    if (!StartWithParamFile(program, text)) trace.Printf(L"utility not started\n");
}

}  // namespace zev
