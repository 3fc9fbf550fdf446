/*
 * Waits for the printer to report its power as on before a job continues. DoModal builds a
 * detailed status poller addressed by printer name, or by port when no printer name is given. It
 * then runs the base wait without a base status channel. OnInitDialog takes the meter's notices,
 * reads the poll intervals and starts the poller thread with the dialog hidden. Each successful
 * poll reads the mailbox status and decodes it. A status with the power bit set ends the wait with
 * go-on; otherwise the alert is shown. The stop button cancels the job.
 */
#include "cartridge/pw_alert_dlg.h"

#include <new>
#include <vector>

#include "comm/status_mailbox.h"
#include "comm/status_notify.h"
#include "foundation/driver_key.h"
#include "foundation/monitor_interval.h"
#include "foundation/resource_text.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"
#include "status/status_object.h"

namespace zev {

namespace {

constexpr wchar_t kLocalTimerValue[] = L"LocalMonitoringTimer";
constexpr wchar_t kNetworkTimerValue[] = L"NetworkMonitoringTimer";
constexpr DWORD kDefaultNetworkInterval = 30;

}  // namespace

// A parse result of 0 or less falls back: "0" or "abc" gives fallback, and "15" gives 15.
DWORD PwPollInterval(const std::wstring& text, DWORD fallback) {
    const int interval = ParseMonitorInterval(text);
    return interval > 0 ? static_cast<DWORD>(interval) : fallback;
}

CPwAlertDlg::CPwAlertDlg(HMODULE resources, HWND statusWindow, const StatusPollTiming& timing)
    : CJobWaitDlg(resources, kPwAlertTemplate, statusWindow, false), m_timing(timing) {}

CPwAlertDlg::~CPwAlertDlg() { ReleaseStatusChannel(); }

INT_PTR CPwAlertDlg::DoModal(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                             CProgressMeter* meter, DWORD jobId) {
    CTraceScope trace(L"CPwAlertDlg::DoModal");
    if (meter == nullptr || jobId == 0 || (IsEmptyText(printerName) && IsEmptyText(portName))) {
        trace.Printf(L"parameter error: return IDOK");
        return kJobWaitGoOn;
    }
    m_printerName = printerName != nullptr ? printerName : L"";
    m_portName = portName != nullptr ? portName : L"";
    m_modelId = modelId != nullptr ? modelId : L"";
    // The printer name is preferred; the port name is used only when the printer name is empty.
    const bool byPrinter = !m_printerName.empty();
    const std::wstring& name = byPrinter ? m_printerName : m_portName;
    try {
        m_poller = std::make_unique<CDetailBdStatus>(byPrinter ? kBdKindPrinter : kBdKindPort, name.c_str(),
                                                     CBdApiBase::Process(), m_timing);
    } catch (const std::bad_alloc&) {
        return kJobWaitGoOn;
    }
    m_poller->Initialize(m_printerName.c_str(), m_portName.c_str(), m_modelId.c_str(), name.c_str());
    // An unusable poller releases everything and lets the job go on without any window.
    if (!m_poller->IsChannelUsable()) {
        ReleaseStatusChannel();
        return kJobWaitGoOn;
    }
    // The base wait opens no channel of its own here, because useStatusChannel is false; all
    // polling goes through m_poller.
    const INT_PTR result = CJobWaitDlg::DoModal(kWaitPowerCheck, meter, byPrinter ? kBdKindPrinter : kBdKindPort,
                                                name.c_str(), jobId);
    // The base DoModal already released the poller, so this call finds m_poller empty and stops
    // nothing more.
    ReleaseStatusChannel();
    return result;
}

void CPwAlertDlg::ReadPollIntervals() {
    std::wstring localDefault;
    LoadResourceText(Module(), kPwAlertLocalIntervalString, localDefault);
    // The local default comes from a resource string and falls back to kDefaultNormalPollInterval
    // when that text is 0 or not a number. The network default is 30.
    const DWORD local = PwPollInterval(localDefault, kDefaultNormalPollInterval);
    m_dwLocalInterval = local;
    m_dwNetworkInterval = kDefaultNetworkInterval;
    wchar_t driver[kMaxText] = {};
    // Driver-key registry values override the defaults only when the printer's driver name is
    // found. Each value falls back to its own default, so a setting of "15,60" gives 15.
    if (!m_printerName.empty() && GetDriverNameOfPrinter(m_printerName.c_str(), driver, kMaxText) && driver[0] != L'\0') {
        const std::wstring key = std::wstring(kDriverKeyPrefix) + driver;
        m_dwLocalInterval =
            PwPollInterval(GetPrivateRegString(key.c_str(), kLocalTimerValue, m_printerName.c_str(), driver), local);
        m_dwNetworkInterval = PwPollInterval(
            GetPrivateRegString(key.c_str(), kNetworkTimerValue, m_printerName.c_str(), driver), kDefaultNetworkInterval);
    }
    m_poller->SetPollInterval(m_dwLocalInterval, m_dwNetworkInterval);
}

BOOL CPwAlertDlg::OnInitDialog() {
    CTraceScope trace(L"CPwAlertDlg::OnInitDialog");
    if (!TakeOverNotices(kJobWaitGoOn)) return FALSE;
    ReadPollIntervals();
    // The intervals must be set before the poller thread starts. If the thread fails to start, the
    // wait ends with go-on.
    if (m_poller->StartStatusThread(GetSafeHwnd(), nullptr, 0) != 1) {
        End(kJobWaitGoOn);
        return FALSE;
    }
    ::ShowWindow(GetSafeHwnd(), SW_HIDE);
    trace.Printf(L"polling every %lu / %lu", static_cast<unsigned long>(m_dwLocalInterval),
                 static_cast<unsigned long>(m_dwNetworkInterval));
    return FALSE;
}

void CPwAlertDlg::OnResultBDStatus(WPARAM result) {
    const int poll = static_cast<int>(static_cast<INT_PTR>(result));
    HWND hwnd = GetSafeHwnd();
    // A failed poll ends the wait only while the alert is hidden. Once shown, the alert waits for
    // the user or for a later status.
    if (poll < 0) {
        if (!::IsWindowVisible(hwnd)) End(kJobWaitGoOn);
        return;
    }
    // Only a poll result of 1 carries a status to read.
    if (poll != 1) return;
    std::vector<uint8_t> reply;
    DWORD channel = 0;
    if (ReadMailboxStatus(m_printerName.c_str(), m_portName.c_str(), reply, &channel) != 1) return;
    // When the mailbox gives channel 0, the poller's selected channel is used to decode the reply.
    if (channel == 0) channel = m_poller->SelectedChannelId();
    std::unique_ptr<CPrinterStatus> status;
    try {
        const CStatusObjectFactory factory(m_printerName, std::wstring(), 9);
        status = factory.CreateStatusObject(channel, reply.data(), reply.size(), 0,
                                            (m_poller->SelectedMode() & kBdModeRemote) != 0, 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    StatusBuff buff;
    // A status that does not decode leaves the dialog as it is.
    if (!status || status->GetStatusBuff(&buff) != 1) return;
    // Power on ends the wait with go-on, even after the alert has been shown.
    if ((buff.byData28 & kPwStateOnBit) != 0) {
        End(kJobWaitGoOn);
        return;
    }
    // The alert is filled and shown once; later off statuses leave it as it is.
    if (!::IsWindowVisible(hwnd)) ShowAlert();
}

void CPwAlertDlg::ShowAlert() {
    HWND hwnd = GetSafeHwnd();
    std::wstring text;
    LoadResourceText(Module(), kPwAlertTextString, text);
    ::SetDlgItemTextW(hwnd, kPwAlertText, text.c_str());
    ::ShowWindow(hwnd, SW_SHOW);
    // SetForegroundWindow can fail. Making the window topmost and then not topmost still raises it
    // in the z-order without leaving it topmost.
    if (!::SetForegroundWindow(hwnd)) {
        ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

// The poller stops first, then the base releases its own channel, which this dialog never opens.
void CPwAlertDlg::ReleaseStatusChannel() {
    if (m_poller) {
        m_poller->EndStatusThread(1);
        m_poller.reset();
    }
    CJobWaitDlg::ReleaseStatusChannel();
}

INT_PTR CPwAlertDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Commands other than stop are consumed, so Esc and Enter do nothing.
        case WM_COMMAND:
            if (LOWORD(wParam) == kPwAlertStop) {
                ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kPwAlertStop), FALSE);
                Meter()->CancelJob(JobId(), kPwAlertCancelReason);
                End(kJobWaitEnded);
            }
            return TRUE;
        case WM_RESULT_BDDEVICEID:
            End(kJobWaitGoOn);
            return TRUE;
        default:
            return CJobWaitDlg::DialogProc(msg, wParam, lParam);
    }
}

}  // namespace zev
