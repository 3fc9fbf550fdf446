/*
 * Runs a print job's wait as a dialog. DoModal checks its inputs, may open a status channel of its
 * own, then runs the dialog loop. OnInitDialog sends the progress meter's notices to this dialog
 * and starts the channel's status thread. Meter and channel messages end the wait through End,
 * which gives the notices back and stops the thread. After the loop, DoModal gives back the
 * notices and releases the channel once more, so both are restored however the loop ended. Derived
 * dialogs override the handlers and End.
 */
#include "cartridge/job_wait_dlg.h"

#include <new>

#include "comm/bd_stat_channel.h"
#include "comm/status_notify.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"

namespace zev {

CJobWaitDlg::CJobWaitDlg(HMODULE resources, UINT templateId, HWND statusWindow, bool useStatusChannel)
    : CModelessDialog(resources, templateId, statusWindow),
      m_statusWindow(statusWindow),
      m_bUseStatusChannel(useStatusChannel) {}

CJobWaitDlg::~CJobWaitDlg() { ReleaseStatusChannel(); }

INT_PTR CJobWaitDlg::DoModal(DWORD waitReason, CProgressMeter* meter, int channelKind, const wchar_t* name,
                             DWORD jobId) {
    CTraceScope trace(L"CJobWaitDlg::DoModal");
    // Inputs that cannot support a wait let the job go on rather than block it.
    if (meter == nullptr || IsEmptyText(name) || jobId == 0) {
        trace.Printf(L"parameter error: return IDOK");
        return kJobWaitGoOn;
    }
    m_dwWaitReason = waitReason;
    m_meter = meter;
    m_dwJobId = jobId;
    if (m_bUseStatusChannel) {
        try {
            m_channel = std::make_unique<CBdStatChannel>(channelKind, name);
        } catch (const std::bad_alloc&) {
            return kJobWaitGoOn;
        }
        // A channel that cannot be used or opened also means the job goes on, before any window
        // exists.
        if (!m_channel->IsChannelUsable() || m_channel->OpenStatusChannel() <= 0) {
            ReleaseStatusChannel();
            return kJobWaitGoOn;
        }
    }
    INT_PTR result = Run();
    // However the loop ended, the meter has its notice window back and the channel is gone.
    m_notice.GiveBack();
    ReleaseStatusChannel();
    // Any other loop result becomes kJobWaitGoOn, so callers only ever see 1 or 2.
    if (result != kJobWaitGoOn && result != kJobWaitEnded) result = kJobWaitGoOn;
    trace.Printf(L"reason 0x%X result %d", waitReason, static_cast<int>(result));
    return result;
}

bool CJobWaitDlg::TakeOverNotices(INT_PTR noWaitResult, DWORD* pending) {
    // Notices are taken before the wait reason is checked. That way the End call on the no-reason
    // path has something to give back. A reason of 0 means nothing is pending.
    m_notice.Take(m_meter, GetSafeHwnd());
    DWORD flag = 0;
    if (m_meter->GetWaitReason(&flag) == 0) {
        End(noWaitResult);
        return false;
    }
    if (pending != nullptr) *pending = flag;
    return true;
}

BOOL CJobWaitDlg::OnInitDialog() {
    if (!TakeOverNotices(kJobWaitGoOn)) return FALSE;
    // The thread starts only after the notices are taken. If it fails to start, the wait ends with
    // go-on.
    if (m_channel && m_channel->StartStatusThread(GetSafeHwnd(), nullptr, 0) != 1) End(kJobWaitGoOn);
    return TRUE;
}

void CJobWaitDlg::End(INT_PTR result) {
    m_notice.GiveBack();
    if (m_channel) m_channel->EndStatusThread(0);
    EndDialog(result);
}

void CJobWaitDlg::ReleaseStatusChannel() {
    if (!m_channel) return;
    m_channel->EndStatusThread(1);
    m_channel.reset();
}

INT_PTR CJobWaitDlg::OnProgressIFStatus() { return kJobWaitEnded; }

INT_PTR CJobWaitDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
    // The wait notice is passed on to the window that owned the meter's notices before, and the
    // dialog then ends with go-on.
    if (HWND previous = m_notice.Previous()) ::PostMessageW(previous, WM_PROGRESSIF_WAIT, wParam, lParam);
    return kJobWaitGoOn;
}

void CJobWaitDlg::OnResultBDStChannel() { End(kJobWaitGoOn); }

// The base dialog ignores status results; CPwAlertDlg overrides this.
void CJobWaitDlg::OnResultBDStatus(WPARAM) {}

INT_PTR CJobWaitDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PROGRESSIF_STATUS:
            End(OnProgressIFStatus());
            return TRUE;
        case WM_PROGRESSIF_WAIT:
            End(OnProgressIFWait(wParam, lParam));
            return TRUE;
        case WM_RESULT_BDSTCHANNEL:
            OnResultBDStChannel();
            return TRUE;
        case WM_RESULT_BDSTATUS:
            OnResultBDStatus(wParam);
            return TRUE;
        case WM_COMMAND:
            return TRUE;  // the derived dialogs answer their buttons; Esc and Enter do nothing
        default:
            return FALSE;
    }
}

}  // namespace zev
