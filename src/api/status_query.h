// The status query of the monitored printer: one reply read on the status channel, classified,
// left in the printer's registry mailbox for the status window, and the pop-up and sound
// decision from the printer's Notify switches. When no reply can be had, a status number is
// chosen for the failure instead.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "comm/status_mailbox.h"
#include "foundation/printer_identity.h"
#include "foundation/scoped_handle.h"
#include "status/status_object.h"

namespace zev {

// Results of the query.
constexpr int kQueryDone = 1;      // outputs set, or nothing to do
constexpr int kQueryNoReply = 0;   // no reply available
constexpr int kQueryRefused = -1;  // reply refused or no status could be built

// Where the failure status comes from. The rows are tried in order; the first whose channel
// state matches and whose condition holds decides the status number and the "ComStatus" the
// mailbox gets (kComStatusKeep: left as it is).
enum class FailureCondition : uint8_t {
    MailboxState3,   // the mailbox's "ComStatus" reads 3
    PrinterOffline,  // the spooler holds the printer offline
    ErrorReporting,  // the caller asked for communication errors to be reported
    Always,
};

constexpr int32_t kComStatusKeep = -1;

struct FailureStatusRow {
    bool withChannel;  // the monitor buffer has a channel ID and handle
    FailureCondition condition;
    int32_t statusNo;
    int32_t comStatus;
};

inline constexpr FailureStatusRow kFailureStatusTable[] = {
    {true, FailureCondition::PrinterOffline, 72, 5},
    {true, FailureCondition::ErrorReporting, 22, 4},
    {true, FailureCondition::Always, 21, 0},
    {false, FailureCondition::MailboxState3, 16, kComStatusKeep},
    {false, FailureCondition::PrinterOffline, 72, 5},
    {false, FailureCondition::ErrorReporting, 22, kComStatusKeep},
    {false, FailureCondition::Always, 21, kComStatusKeep},
};

// Simple status of a reply whose pop-up is shown once while it lasts: a second identical notice
// of it while the printer is idle stays quiet.
constexpr int32_t kQuietRepeatSimpleStatus = 13;

// The outputs of the query; a null pointer is not written.
struct StatusQueryOutputs {
    int* pbPopup = nullptr;
    int* pbSoundPlay = nullptr;
    int* bPrinting = nullptr;
    int* pnRealStatusNo = nullptr;
    int* pnSimpleStatusNo = nullptr;
};

// What the status queries of one monitoring session keep between calls, so that a query costs
// little more than its reply read and its mailbox writes: the status object factory (the
// profile's ink count is read once) and the printer's registration key and its Notify subkey,
// held open. Built by the first query of a session for its printer; it goes with the monitor
// buffer at the end of monitoring, and a new start builds it anew. A registration deleted
// meanwhile is found again on the next failed write.
class CStatusQuerySession {
public:
    explicit CStatusQuerySession(const PrinterIdentity& identity);
    CStatusQuerySession(const CStatusQuerySession&) = delete;
    CStatusQuerySession& operator=(const CStatusQuerySession&) = delete;

    // True when the session was built for this printer and profile.
    bool Serves(const PrinterIdentity& identity) const;
    const CStatusObjectFactory& Factory() const { return m_factory; }
    CMailboxKey& Mailbox() { return m_mailbox; }
    // The registration's Notify subkey; null when there is none (asked again next time).
    HKEY Notify();

private:
    std::wstring m_printerName;
    std::wstring m_portName;
    std::wstring m_datFile;
    std::wstring m_modelId;
    CStatusObjectFactory m_factory;
    CMailboxKey m_mailbox;
    unsigned m_notifyGeneration = 0;  // the finding of the registration m_notify was opened below
    ScopedKey m_notify;
};

// The query on the core state's monitor buffer and printer identity (see PrGetStatus).
int QueryMonitoredStatus(int enableGetStatusErr, const StatusQueryOutputs& out);

}  // namespace zev
