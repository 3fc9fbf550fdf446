// The status window's status flow: poll results and the watchdog's emergency become the current
// status, the dialog condition table decides the view, and the view and the sounds get copies.
#include <atomic>

#include "foundation/message_box.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/trace_scope.h"
#include "status/notification_rule.h"
#include "status/status_classifier.h"
#include "window/detail.h"
#include "window/detail_condition_table.h"

namespace zev {

namespace {

// Real status number of the previous run of the condition table, for every window of the process.
std::atomic<int32_t> g_lastStatusNumber{-1};

// Registry error notices: machine switches and the texts they show, in this order.
struct RegistryNotice {
    // Registry value under kCommonKey; its notice is shown when it reads 1.
    const wchar_t* value;
    // Resource text shown for the notice; a text that fails to load is skipped.
    UINT text;
};
constexpr RegistryNotice kRegistryNotices[] = {
    {L"RST_FREPLACE", 1233},
    {L"ERR_BDAPIINUSE", 1234},
    {L"ERR_OTHERS", 1235},
};
constexpr wchar_t kCommonKey[] = L"Software\\ORVIK\\ZEVA\\ZEVCommon";

// For these statuses the cartridge dialog receives null instead of the status.
bool NoInkIcons(int32_t number) {
    return number == kStatusMailboxState3 || number == kStatusCommError || number == kStatusCommErrorReport;
}

}  // namespace

// Shared by every window in the process; it is -1 before any condition-table run.
int32_t CDetail::LastStatusNumber() { return g_lastStatusNumber.load(); }

// Copies under m_lock so callers can use the status without holding the lock. The progress outputs
// are filled even when there is no status and null is returned.
std::unique_ptr<CPrinterStatus> CDetail::GetZevDispInfoPrt(ProgressData* progress, bool* progressValid) const {
    CriticalSectionLock lock(m_lock);
    if (progress != nullptr) *progress = m_progress;
    if (progressValid != nullptr) *progressValid = m_progressValid;
    if (!m_status) return nullptr;
    return std::make_unique<CPrinterStatus>(*m_status);
}

// Null marks the progress invalid and zeroes it, so the condition table sees no job.
void CDetail::SetProgressCopy(const ProgressData* progress) {
    CriticalSectionLock lock(m_lock);
    m_progressValid = progress != nullptr;
    m_progress = progress != nullptr ? *progress : ProgressData{};
}

// Without a poller, the status is made on channel 0 and as local.
std::unique_ptr<CPrinterStatus> CDetail::MakeForcedStatus(const uint8_t* reply, size_t length, int32_t number) const {
    if (!m_factory) return nullptr;
    const uint32_t channel = m_poller ? m_poller->SelectedChannelId() : 0;
    const bool remote = m_poller && (m_poller->SelectedMode() & kBdModeRemote) != 0;
    return m_factory->CreateStatusObject(channel, reply, length, number, remote, 0);
}

// Sets automatic mode before hiding; does nothing while the window closes.
void CDetail::HideWhileJobsRemain() {
    if (IsClosing()) return;
    m_automatic = true;
    m_view.ChangeDialogType(ZEV_DLGTYPE_HIDEPROGRESS);
}

// Null is ignored. The history observes outside m_lock; only the swap is locked.
void CDetail::ReplaceStatus(std::unique_ptr<CPrinterStatus> status) {
    if (!status) return;
    if (m_history) m_history->Observe(*status);  // a changed condition goes into the history
    CriticalSectionLock lock(m_lock);
    m_status = std::move(status);
}

void CDetail::SetSearchingStatus() {
    // The searching status lives on no channel (reply kind 0); on a status channel it would read
    // as "status unknown".
    if (m_factory) ReplaceStatus(m_factory->CreateStatusObject(0, nullptr, 0, kStatusNoCommYet, false, 0));
}

// Channel 0 takes the poller's channel and remote mode. If it is still 0 (no poller, or none
// selected), the network channel is used and the status is local. A failed factory call leaves the
// current status as it was and returns false.
bool CDetail::SetNumberStatus(int32_t number, uint32_t channel) {
    if (!m_factory) return false;
    bool remote = false;
    if (channel == 0 && m_poller) {
        channel = m_poller->SelectedChannelId();
        remote = (m_poller->SelectedMode() & kBdModeRemote) != 0;
    }
    if (channel == 0) channel = kBdChannelNetwork;
    auto status = m_factory->CreateStatusObject(channel, nullptr, 0, number, remote, 0);
    if (!status) return false;
    ReplaceStatus(std::move(status));
    return true;
}

// Read once: a negative cache means unread. With no dat file the value is 0; otherwise it is the
// model's EnableGetStatusErr entry, default 0.
int CDetail::EnableGetStatusErr() {
    if (m_enableGetStatusErr < 0) {
        m_enableGetStatusErr = m_start.datFile.empty()
                                   ? 0
                                   : static_cast<int>(::GetPrivateProfileIntW(m_start.modelId.c_str(),
                                                                              L"EnableGetStatusErr", 0,
                                                                              m_start.datFile.c_str()));
    }
    return m_enableGetStatusErr;
}

// For example, result -1 with the printer online falls past the switch. It then gives
// kStatusCommErrorReport when EnableGetStatusErr is 1, and kStatusCommError when it is 0.
int32_t CDetail::FailureNumber(int result) {
    switch (result) {
        case -2:
            return kStatusMailboxState3;
        case -3:
            return kStatusCommErrorReport;
        case -4:
            return kStatusOffline;
        default:
            break;
    }
    if (CStatusObjectFactory::CheckPrinterOffline(m_start.printerName.c_str()) == 1) return kStatusOffline;
    return EnableGetStatusErr() > 0 ? kStatusCommErrorReport : kStatusCommError;
}

// Clears only when remaining paper is the meter's wait reason; other waits stay.
void CDetail::ClearRemainPaperWait() {
    DWORD flag = 0;
    if (m_meter->GetWaitReason(&flag) == 1 && flag == kWaitRemainPaper) m_meter->ClearWaitReason(kWaitRemainPaper);
    // The remaining-paper display belongs to job handling; it sees the cleared flag.
}

// From here on, a plain comm error is shown as such instead of as searching.
void CDetail::StopCommErrorTimer() {
    if (HWND hwnd = Hwnd()) ::KillTimer(hwnd, kCommErrorTimer);
    m_commErrAllowed = true;
}

// Runs once per window. The flag is set before the key is read, so a missing key or a closed
// window is not retried.
void CDetail::ShowRegistryErrorNotices() {
    if (m_deviceErrorShown) return;
    m_deviceErrorShown = true;
    CRegKey key(HKEY_LOCAL_MACHINE, kCommonKey);
    if (!key.IsOpen()) return;
    std::wstring caption;
    LoadResourceText(m_start.resources, kStringWindowTitle, caption);
    for (const RegistryNotice& notice : kRegistryNotices) {
        if (key.ReadDword(notice.value, 0) != 1) continue;
        std::wstring text;
        if (!LoadResourceText(m_start.resources, notice.text, text)) continue;
        ShowMessageBox(Hwnd(), text, caption, MB_OK);
        if (IsClosing()) return;  // the window ended while the box was up
    }
}

// The view is refreshed only if StatusProc left the window open.
void CDetail::UpdateStatus(int callReason, int result) {
    CTraceScope trace(L"CDetail::UpdateStatus");
    StatusProc(callReason, result);
    if (IsClosing()) return;
    RefreshView(callReason);
}

// A close decision ends the window with IDCANCEL, except on reason 1, where the window stays.
void CDetail::RefreshView(int callReason) {
    if (IsClosing() || !m_viewReady) return;
    const int type = CheckDialogCondition();
    if (IsClosing()) return;
    if (type != kCondClose) {
        ProgressData progress{};
        bool valid = false;
        const auto status = GetZevDispInfoPrt(&progress, &valid);
        m_view.SetViewStatus(status.get(), valid ? &progress : nullptr);
        if (status && m_plugins.sounds) m_plugins.sounds->SetSoundStatus(*status);
    } else if (callReason != 1) {
        EndWindow(IDCANCEL);
    }
}

// Reason 1 asks the poller's mailbox. A result of 0 shows searching and a positive value is read
// as a poll result. A result of -1 shows the registry notices and then, like any other negative
// value, becomes a failure status. Reason 4 always goes to GetStatus. Other reasons ignore a
// result of 0 or more.
void CDetail::StatusProc(int callReason, int result) {
    if (callReason == 1) {
        result = m_poller ? m_poller->CheckPrintingMailbox() : 0;
        if (result == 0) {
            SetSearchingStatus();
            return;
        }
        if (result == -1) {
            ShowRegistryErrorNotices();
            if (IsClosing()) return;
        }
        if (result > 0) {
            // The printing side has a status for the window: it is read like a poll's.
            GetStatus(result);
            return;
        }
    }
    if (callReason == 4) {
        GetStatus(result);
        return;
    }
    if (result >= 0) return;
    ClearRemainPaperWait();
    const int32_t number = FailureNumber(result);
    // During the grace time (m_commErrAllowed false), a plain comm error shows as searching.
    if (number == kStatusCommError && !m_commErrAllowed) {
        SetSearchingStatus();
    } else {
        SetNumberStatus(number);
    }
}

// Result 1 reads the mailbox, and a failed read becomes -1. The watchdog counter rises on every
// call, including 0 and -2, which return without touching the status.
int CDetail::GetStatus(int result) {
    std::vector<uint8_t> reply;
    DWORD channel = 0;
    if (result == 1) {
        if (!m_mailbox || m_mailbox->ReadStatus(reply, &channel) != 1) result = -1;
        if (channel == 0 && m_poller) channel = m_poller->SelectedChannelId();
    }
    m_watchDog.IncrementCounter();
    if (result == 0 || result == -2) return result;

    // Any other result is handled as failure -1. For example, FailureNumber(-1) with the printer
    // offline gives kStatusOffline, which is set as the status.
    if (result != 1) {
        ClearRemainPaperWait();
        const int32_t number = FailureNumber(-1);
        if (number == kStatusCommError && !m_commErrAllowed) {
            SetSearchingStatus();
        } else {
            SetNumberStatus(number);
        }
        return result;
    }

    EnableGetStatusErr();
    // A network channel on an SNMP print server passes 1 as the factory's last argument.
    const bool printServer = m_reset && m_reset->SelectedChannelId() == kBdChannelNetwork &&
                             m_reset->PrintServerType() == kPrintServerSnmp;
    const bool remote = m_poller && (m_poller->SelectedMode() & kBdModeRemote) != 0;
    std::unique_ptr<CPrinterStatus> status =
        m_factory ? m_factory->CreateStatusObject(channel, reply.data(), reply.size(), 0, remote, printServer ? 1 : 0)
                  : nullptr;
    // A reply the factory cannot decode still replaces the current status, with an empty one, but
    // no ink order decision follows.
    const bool failed = !status;
    if (failed) {
        status = std::make_unique<CPrinterStatus>();
        ClearRemainPaperWait();
    }
    StatusBuff buff{};
    // These values are read before the status moves into m_status.
    const bool cancelRequested = status->GetStatusBuff(&buff) == 1 && buff.dwCancel == 1;
    const int32_t number = status->GetStatusNo();
    const bool hasInk = status->HasReply();
    ReplaceStatus(std::move(status));

    // The plugin calls below can run the window's messages, so closing is checked after the calls
    // that may end the window, and the rest is skipped.
    if (m_plugins.jobs) m_plugins.jobs->CheckWaitPaperRemain(reply.data(), reply.size());
    if (IsClosing()) return 1;
    // The first good status ends the grace time of communication errors.
    if (!m_commErrAllowed) StopCommErrorTimer();
    if (cancelRequested && m_plugins.jobs) {
        m_plugins.jobs->CancelPrintingData(m_view.DialogType());
        if (IsClosing()) return 1;
    }
    if (!failed && m_plugins.inkOrder) {
        if (const auto copy = GetZevDispInfoPrt()) m_plugins.inkOrder->PopupInkOrder(*copy);
        if (IsClosing()) return 1;
    }
    if (m_plugins.cartridge && m_plugins.cartridge->IsOpen()) {
        const auto copy = GetZevDispInfoPrt();
        // The dialog gets null when the reply had no ink data or the number is one of NoInkIcons.
        m_plugins.cartridge->UpdateInkIcons(copy && hasInk && !NoInkIcons(number) ? copy.get() : nullptr);
    }
    return 1;
}

// Without a registration key, the default is a comm error on the network channel. ComStatus 1
// reads the mailbox like a poll and succeeds when a status results. Values 3, 4 and 5 map to
// mailbox state 3, comm error report and offline. Any other value becomes offline only when the
// printer reports offline.
bool CDetail::SetDefStatus() {
    int32_t number = kStatusCommError;
    CRegKey key;
    if (!m_targetKey.empty() && key.Open(HKEY_CURRENT_USER, m_targetKey.c_str())) {
        m_poller->SetPrinting(1);
        const DWORD comStatus = key.ReadDword(L"ComStatus", 0);
        if (comStatus == 1) {
            GetStatus(1);
            return GetZevDispInfoPrt() != nullptr;
        }
        if (comStatus == 3) {
            number = kStatusMailboxState3;
        } else if (comStatus == 4) {
            number = kStatusCommErrorReport;
        } else if (comStatus == 5 || CStatusObjectFactory::CheckPrinterOffline(m_start.printerName.c_str()) == 1) {
            number = kStatusOffline;
        }
    }
    return SetNumberStatus(number, kBdChannelNetwork);
}

// Gathers the facts for DecideDialogCondition; the progress is read under m_lock separately from
// the status copy.
int CDetail::CheckDialogCondition() {
    const auto status = GetZevDispInfoPrt();
    DialogConditionFacts facts;
    facts.currentView = m_view.DialogType();
    {
        CriticalSectionLock lock(m_lock);
        facts.progressHasJob = m_progressValid && m_progress.dwJobId != 0;
    }
    facts.registeredJobs = m_meter->GetJobCount();
    DWORD wait = 0;
    if (m_meter->GetWaitReason(&wait) == 1) facts.highestWait = wait;
    facts.realStatus = status ? status->GetStatusNo() : 0;
    facts.lastStatus = g_lastStatusNumber.load();
    facts.automatic = m_automatic;
    facts.helpOpen = m_helpWindow != nullptr && ::IsWindow(m_helpWindow);
    if (status && !m_targetKey.empty()) {
        int popup = 0;
        DecideNotification(m_targetKey.c_str(), status->GetNotifyCategory(), &popup, nullptr);
        facts.popup = popup != 0;
    }
    const int32_t result = DecideDialogCondition(facts);

    // Hand-over to a registered wait dialog, or a pending wait offered again.
    const int32_t real = facts.realStatus;
    // With a live wait dialog, a status that asks for a popup and is not 20, 21 or 32 is sent to
    // it. Without one, a wait of reason 4 with no popup is offered again for the current job, and
    // the wait timer is stopped.
    if (m_waitDialog && ::IsWindow(m_waitDialog)) {
        if (facts.popup && real != 20 && real != 21 && real != 32) {
            ::SendMessageW(m_waitDialog, WM_WAITDIALOG_ERROR, 0, 0);
            if (IsClosing()) return facts.currentView;
        }
    } else if (facts.highestWait == 4 && !facts.popup) {
        if (const DWORD job = m_meter->GetCurrentWinJobId(); job != 0) {
            ::PostMessageW(Hwnd(), WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(job));
        }
        ::KillTimer(Hwnd(), kWaitTimer);
        m_waitTimerOn = false;
        m_waitTimerJob = 0;
    }
    // Stored after the hand-over, so the next run in any window compares against this status.
    g_lastStatusNumber.store(real);

    // A close also allows the ink order again.
    if (result == kCondClose) {
        if (m_plugins.inkOrder) m_plugins.inkOrder->ClearDisabledState();
        return kCondClose;
    }
    // The view changes only for a positive type that differs from the current one.
    if (result != facts.currentView && result > 0) {
        // A hidden window with a wait dialog is shown before changing to type 1 when the status is
        // 20 or 32.
        if (m_waitDialog && !::IsWindowVisible(Hwnd()) && result == 1 && (real == 20 || real == 32)) {
            m_view.Show(SW_SHOWNOACTIVATE);
        }
        m_view.ChangeDialogType(result);
        // The hide-progress type is never shown; any other new type is shown without activation if
        // it is hidden.
        if (result != ZEV_DLGTYPE_HIDEPROGRESS && !m_view.IsShown()) {
            m_view.Show(SW_SHOWNOACTIVATE);
            m_view.Present();
        }
        // Changing to any type but the detail view ends the comm error grace time.
        if (result != ZEV_DLGTYPE_DETAIL) StopCommErrorTimer();
    }
    // Returns the view's type, which stays the current one when the table gave 0 or less or the
    // same type.
    return m_view.DialogType();
}

}  // namespace zev
