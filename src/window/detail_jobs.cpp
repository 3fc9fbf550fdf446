/*
 * Adapts the status window's job hooks to CJobHandler and back. Each hook first lends the window's
 * meter, channels and printer names to the handler (EnsureAttached), then forwards the call. After
 * a handler action, the handler's progress copy is pushed to CDetail unless the window is closing.
 * The JobWindowHost overrides carry the handler's requests to CDetail, and OnEnd detaches, so the
 * next hook attaches again.
 */
#include "window/detail_jobs.h"

#include "status/notification_rule.h"
#include "window/detail.h"

namespace zev {

CDetailJobs::CDetailJobs(CDetail& detail) : m_detail(detail), m_handler(*this) {}

// Fails while the window closes or before both channels exist, so early hooks report unhandled.
// Once attached, m_attached skips the setup until OnEnd.
bool CDetailJobs::EnsureAttached() {
    if (m_attached) return true;
    if (m_detail.IsClosing() || m_detail.CommandChannel() == nullptr || m_detail.ResetChannel() == nullptr) {
        return false;
    }
    const DetailStart& start = m_detail.Start();
    JobHandlerSetup setup;
    setup.meter = &m_detail.Meter();
    setup.commandChannel = m_detail.CommandChannel();
    setup.resetChannel = m_detail.ResetChannel();
    setup.printerName = start.printerName;
    setup.portName = start.portName;
    setup.driverName = start.driverName;
    setup.modelId = start.modelId;
    setup.resources = start.resources;
    m_handler.Attach(setup);
    m_attached = true;
    return true;
}

void CDetailJobs::SyncProgressCopy() {
    ProgressData progress{};
    const bool has = m_handler.ProgressForView(progress);
    m_detail.SetProgressCopy(has ? &progress : nullptr);
}

// An unhandled message leaves *result as it was. WM_TIMER with kResetRepeatTimerId goes to
// OnTimer, which gives no dialog value, so *result becomes 0 for it.
bool CDetailJobs::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    // Timers 9 and 10 and request records by WM_COPYDATA are the window's own.
    if ((message == WM_TIMER && wParam != kResetRepeatTimerId) || message == WM_COPYDATA) return false;
    if (!EnsureAttached()) return false;
    LRESULT handled = 0;
    const bool taken = message == WM_TIMER ? m_handler.OnTimer(wParam)
                                           : m_handler.OnMessage(message, wParam, lParam, handled);
    if (!taken) return false;
    // result may be null when the caller wants no dialog value.
    if (result != nullptr) *result = static_cast<INT_PTR>(handled);
    if (!m_detail.IsClosing()) SyncProgressCopy();
    return true;
}

bool CDetailJobs::OnCommand(int id) {
    if (!EnsureAttached() || !m_handler.OnCommand(id)) return false;
    if (!m_detail.IsClosing()) SyncProgressCopy();
    return true;
}

void CDetailJobs::OnRequestRecord(const uint8_t* record, size_t size) {
    if (EnsureAttached()) m_handler.HandleRequestRecord(record, size);
}

void CDetailJobs::CheckWaitPaperRemain(const uint8_t* reply, size_t length) {
    if (!EnsureAttached()) return;
    m_handler.CheckWaitPaperRemain(0, reply, length, false);
}

void CDetailJobs::CancelPrintingData(int viewType) {
    if (!EnsureAttached()) return;
    m_handler.CancelPrintingData(viewType);
    if (!m_detail.IsClosing()) SyncProgressCopy();
}

void CDetailJobs::OnEnd() {
    m_handler.Detach();
    m_attached = false;
}

HWND CDetailJobs::Window() { return m_detail.Hwnd(); }

bool CDetailJobs::IsEnding() { return m_detail.IsClosing(); }

CDialogView& CDetailJobs::View() { return m_detail.View(); }

// Each call replaces m_statusCopy, so a pointer returned earlier stops being valid at the next
// call. It is null while the window has no status.
const CPrinterStatus* CDetailJobs::CurrentStatus() {
    // A copy of the window's status, renewed at each look; read under this adapter's lock.
    CriticalSectionLock lock(m_lock);
    m_statusCopy = m_detail.GetZevDispInfoPrt();
    return m_statusCopy.get();
}

void CDetailJobs::ReplaceStatus(std::unique_ptr<CPrinterStatus> status) {
    m_detail.ReplaceCurrentStatus(std::move(status));
}

// The channel and remote arguments are not used: CDetail takes both from its poller.
std::unique_ptr<CPrinterStatus> CDetailJobs::MakeStatus(uint32_t, const uint8_t* reply, size_t length,
                                                        int32_t forcedNumber, bool) {
    // The window knows the reply's channel and mode.
    return m_detail.MakeForcedStatus(reply, length, forcedNumber);
}

// Syncs first so the refresh sees the handler's latest progress. Reason 4 lets the refresh end the
// window with IDCANCEL when the condition table says close.
void CDetailJobs::RefreshView() {
    SyncProgressCopy();
    m_detail.RefreshView(4);
}

void CDetailJobs::StartProgressTimer() { m_detail.StartProgressTimer(); }

void CDetailJobs::StartWaitTimer(DWORD jobId) { m_detail.StartWaitTimer(jobId); }

void CDetailJobs::EndWindow(INT_PTR result) { m_detail.EndWindow(result); }

// Without a registration key no notification rule is read, so no popup is asked.
bool CDetailJobs::AsksErrorPopup(const CPrinterStatus& status) {
    if (m_detail.TargetKey().empty()) return false;
    int popup = 0;
    DecideNotification(m_detail.TargetKey().c_str(), status.GetNotifyCategory(), &popup, nullptr);
    return popup != 0;
}

void CDetailJobs::HideWhileJobsRemain() { m_detail.HideWhileJobsRemain(); }

// The stored help handle can outlive its window, hence the IsWindow check.
bool CDetailJobs::HelpWindowOpen() {
    const HWND help = m_detail.HelpWindow();
    return help != nullptr && ::IsWindow(help);
}

bool CDetailJobs::InSizeMove() { return m_detail.InSizeMove(); }

}  // namespace zev
