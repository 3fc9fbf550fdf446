/*
 * Answers PrGetStatus for the monitored printer. QueryMonitoredStatus checks that monitoring runs,
 * clears the outputs, and keeps or replaces the per-identity CStatusQuerySession held in the
 * monitor buffer, then runs one StatusQuery. StatusQuery reads a reply in two steps through the
 * channel that PrGetChannel opened, turns it into a status object, stores it in the mailbox and
 * decides on popup and sound. On a channel or reply failure it takes a substitute status from
 * kFailureStatusTable instead. The session keeps the status object factory, the mailbox and the
 * Notify key across calls until the identity changes.
 */
#include "api/status_query.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "api/core_state.h"
#include "comm/bdapi.h"
#include "comm/bdapi_base.h"
#include "comm/status_mailbox.h"
#include "comm/status_poll_rule.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "status/status_classifier.h"
#include "status/notification_rule.h"
#include "status/status_object.h"

namespace zev {

namespace {

// The mailbox communication status value that HasMailboxState3 compares against.
constexpr DWORD kMailboxState3 = 3;

// Outputs are optional; a null pointer is skipped.
void Put(int* out, int value) {
    if (out != nullptr) *out = value;
}

// One query: the monitored printer, its channel and the session's kept objects.
class StatusQuery {
public:
    // The channel fields are copied from the buffer. out, info and session are held by reference
    // and must outlive the query, as the locals in QueryMonitoredStatus do.
    StatusQuery(int enableGetStatusErr, const StatusQueryOutputs& out, const PrinterIdentity& info,
                const MonitorBuffer& buffer, CStatusQuerySession& session)
        : m_enableErr(enableGetStatusErr),
          m_out(out),
          m_info(info),
          m_channelId(buffer.dwChannelId),
          m_handle(buffer.hChannel),
          m_remote((buffer.wMode & kBdModeRemote) != 0),
          m_session(session) {}

    int Run(CBdApi& api);

private:
    int FailureStatus();
    bool HasMailboxState3();
    void WriteComStatus(DWORD value);
    void StoreReply(const uint8_t* reply, DWORD length);
    void Notify(int32_t category) {
        // Popup and sound are decided against the mailbox key and the session's Notify key for the
        // given category.
        DecideNotification(m_session.Mailbox().Key(), m_session.Notify(), category, m_out.pbPopup,
                           m_out.pbSoundPlay);
    }

    int m_enableErr;
    const StatusQueryOutputs& m_out;
    const PrinterIdentity& m_info;
    DWORD m_channelId;
    BdHandle m_handle;
    bool m_remote;
    CStatusQuerySession& m_session;
};

int StatusQuery::Run(CBdApi& api) {
    CTraceScope trace(L"PrGetStatus");
    // Without a channel ID and an open handle there is nothing to read, so the failure table
    // decides.
    if (m_channelId == 0 || !IsOpenBdHandle(m_handle)) return FailureStatus();

    DWORD size = 0;
    // The first call only asks for the size. kBdOk at this step means that no reply is waiting.
    int result = api.BDGetStatus(m_handle, nullptr, &size);
    if (result == kBdOk) return kQueryNoReply;
    if (result == kBdErrNoStatus) return kQueryRefused;
    // kBdErrMoreData is the expected answer to the size query; any other negative value is a
    // failure.
    if (result < 0 && result != kBdErrMoreData) return FailureStatus();
    // A size of 0 leaves nothing to fetch; a size beyond any reply is a broken answer.
    if (size == 0) return kQueryNoReply;
    // kBdMaxTwoStepBytes bounds the buffer, so a corrupt size cannot cause a huge allocation.
    if (size > kBdMaxTwoStepBytes) return FailureStatus();
    std::vector<uint8_t> reply(size);
    DWORD filled = size;
    // On success the result is the number of bytes filled. A value above the buffer's size is
    // treated as broken.
    result = api.BDGetStatus(m_handle, reply.data(), &filled);
    if (result == kBdOk) return kQueryNoReply;
    if (result == kBdErrNoStatus) return kQueryRefused;
    if (result < 0 || static_cast<DWORD>(result) > size) return FailureStatus();
    const DWORD length = static_cast<DWORD>(result);

    // The status object is built from the reply. If none can be built, the failure table decides.
    const std::unique_ptr<CPrinterStatus> status =
        m_session.Factory().CreateStatusObject(m_channelId, reply.data(), length, 0, m_remote, 0);
    if (!status) return FailureStatus();
    const int32_t statusNo = status->GetStatusNo();
    // Communication error statuses are also routed to the failure table, so they get its
    // substitute status and mailbox state.
    if (statusNo == kStatusCommError || statusNo == kStatusCommErrorReport) return FailureStatus();

    // The reply is stored only after it has passed every check above.
    StoreReply(reply.data(), length);
    const int printing = status->GetPrintingState();
    const int32_t simple = status->GetSimpleStatusNo();
    Put(m_out.pnRealStatusNo, statusNo);
    Put(m_out.pnSimpleStatusNo, simple);
    Put(m_out.bPrinting, printing);
    trace.Printf(L"status %d simple %d printing %d", statusNo, simple, printing);

    std::atomic<int>& last = Core().lastStatusNo;
    // An idle printer with the quiet simple status and the same status number as last time gets no
    // notification. pbPopup and pbSoundPlay then keep the 0 that QueryMonitoredStatus wrote.
    if (printing == kPrintingStateIdle && simple == kQuietRepeatSimpleStatus && statusNo == last.load()) {
        return kQueryDone;
    }
    // Updated before notifying, so the next identical idle status is the one that gets suppressed.
    last = statusNo;
    Notify(status->GetNotifyCategory());
    return kQueryDone;
}

int StatusQuery::FailureStatus() {
    CTraceScope trace(L"PrGetStatus failure");
    // The table has separate rows for queries with a usable channel and without one; this flag
    // selects which rows apply.
    const bool withChannel = m_channelId != 0 && IsOpenBdHandle(m_handle);
    const wchar_t* printer = m_info.printerName;
    const FailureStatusRow* chosen = nullptr;
    // Rows are tried in table order, and the first whose condition holds wins.
    for (const FailureStatusRow& row : kFailureStatusTable) {
        if (row.withChannel != withChannel) continue;
        bool holds = false;
        switch (row.condition) {
            case FailureCondition::MailboxState3: holds = HasMailboxState3(); break;
            case FailureCondition::PrinterOffline: holds = CStatusObjectFactory::CheckPrinterOffline(printer) != 0; break;
            case FailureCondition::ErrorReporting: holds = m_enableErr >= 1; break;
            case FailureCondition::Always: holds = true; break;
        }
        if (holds) {
            chosen = &row;
            break;
        }
    }
    // No matching row means the query is refused with no output beyond the zeros already written.
    if (chosen == nullptr) return kQueryRefused;
    // kComStatusKeep leaves the mailbox's communication status as it is.
    if (chosen->comStatus != kComStatusKeep) WriteComStatus(static_cast<DWORD>(chosen->comStatus));

    const std::unique_ptr<CPrinterStatus> status =
        m_session.Factory().CreateStatusObject(m_channelId, nullptr, 0, chosen->statusNo, m_remote, 0);
    trace.Printf(L"status %d", chosen->statusNo);
    if (!status) return kQueryRefused;
    // Only the simple status is written here; the real status stays at the 0 set by
    // QueryMonitoredStatus.
    Put(m_out.pnSimpleStatusNo, status->GetSimpleStatusNo());
    Notify(status->GetNotifyCategory());
    return kQueryDone;
}

bool StatusQuery::HasMailboxState3() {
    DWORD value = 0;
    // A failed read counts as not being in the state.
    return m_session.Mailbox().ReadComStatus(value) && value == kMailboxState3;
}

void StatusQuery::WriteComStatus(DWORD value) { m_session.Mailbox().WriteComStatus(value); }

void StatusQuery::StoreReply(const uint8_t* reply, DWORD length) {
    // The reply is stored together with its channel and a communication status that marks it as
    // new.
    m_session.Mailbox().WriteStatus(reply, length, m_channelId, kComStatusNewStatus);
}

}  // namespace

int QueryMonitoredStatus(int enableGetStatusErr, const StatusQueryOutputs& out) {
    CoreState& core = Core();
    // Nothing to do before monitoring has started or while the identity is unusable.
    PrinterIdentity identity;
    // Returns without writing any output, so callers see no change to their variables.
    if (!core.monitorBuffer || core.baseInfo.Snapshot(identity) < 0) return kQueryDone;
    CBdApi api;
    if (!api.IsUsable()) return kQueryDone;
    // From here every result leaves these four written, whatever follows.
    Put(out.pbSoundPlay, 0);
    Put(out.pbPopup, 0);
    Put(out.bPrinting, 0);
    Put(out.pnRealStatusNo, 0);
    std::shared_ptr<CStatusQuerySession>& session = core.monitorBuffer->querySession;
    // A session is made when there is none, or when any of printer, port, profile or model has
    // changed since the last call.
    if (!session || !session->Serves(identity)) session = std::make_shared<CStatusQuerySession>(identity);
    StatusQuery query(enableGetStatusErr, out, identity, *core.monitorBuffer, *session);
    return query.Run(api);
}

// The session's keys are copied here, so Serves can compare later identities against them.
CStatusQuerySession::CStatusQuerySession(const PrinterIdentity& identity)
    : m_printerName(identity.printerName),
      m_portName(identity.portName),
      m_datFile(identity.datFile),
      m_modelId(identity.modelId),
      // The profile gives the ink count only: the trouble-shooting choices that a status object
      // also carries serve the status window, not this query, so none are read.
      m_factory(identity.printerName, std::wstring(), ReadInkColorNum(identity.datFile, identity.modelId)),
      m_mailbox(identity.printerName, identity.portName) {}

// Only these four fields decide whether a session can be reused; other identity fields are not
// compared.
bool CStatusQuerySession::Serves(const PrinterIdentity& identity) const {
    return m_printerName == identity.printerName && m_portName == identity.portName &&
           m_datFile == identity.datFile && m_modelId == identity.modelId;
}

HKEY CStatusQuerySession::Notify() {
    const HKEY target = m_mailbox.Key();
    // A registration found anew has a Notify key of its own.
    if (m_mailbox.Generation() != m_notifyGeneration) {
        m_notify.Reset();
        m_notifyGeneration = m_mailbox.Generation();
    }
    // Opened lazily. If the open fails, m_notify stays empty and the open is tried again on the
    // next call.
    if (!m_notify && target != nullptr) ::RegOpenKeyExW(target, kNotifySubkey, 0, KEY_QUERY_VALUE, m_notify.Put());
    return m_notify.Get();
}

}  // namespace zev
