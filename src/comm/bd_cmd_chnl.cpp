/*
 * Runs a command channel. The owner queues command records from any thread, and a worker thread
 * started by StartBlockingThread takes the oldest record on each pass, sends it through
 * CommonBDSend once a channel is open, moves it with its reply and result to the reply queue, and
 * then notifies the owner. The send queue entry is removed only after the reply is queued, so
 * PendingCommands still counts a command while it is being sent. Pauses wait on m_wake, so
 * EndBlockingThread wakes the worker at once, and m_bInCall tells it when a receive needs
 * cancelling. For a network channel behind an SNMP print server, some commands are wrapped in an
 * SNMP packet before they are queued.
 */
#include "comm/bd_cmd_chnl.h"

#include <chrono>
#include <system_error>

#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr WORD kCommandModeMask = kBdModeCommandMask;  // 3
// Slice in which EndBlockingThread rechecks the worker and, while the worker is inside a call,
// cancels the receive again. With an end limit of 1000 ms that gives about 50 rounds.
constexpr DWORD kCancelRetryMs = 20;

}  // namespace

// Any nonzero byPrinterName counts as a printer name. Without a preselected channel the mode mask
// passed is 0.
CBdCmdChnl::CBdCmdChnl(int byPrinterName, const wchar_t* name, DWORD preselectedChannel, CBdApiBase& base)
    : CBdApiEx2(byPrinterName != 0 ? kBdKindPrinter : kBdKindPort, name, preselectedChannel,
                preselectedChannel != 0 ? kCommandModeMask : 0, base) {}

// Waits for the worker so that it stops using the queues and locks before they are destroyed; a
// worker that has to be abandoned keeps the object instead.
CBdCmdChnl::~CBdCmdChnl() { EndBlockingThread(1); }

int CBdCmdChnl::StartBlockingThread(HWND target, const DWORD* channels, DWORD listBytes, DWORD periodMs,
                                    StatusNotifyProc notify, UINT_PTR userData) {
    CTraceScope trace(L"CBdCmdChnl::StartBlockingThread");
    // A running worker keeps its table, target and callbacks; nothing is changed.
    if (m_bRunning.load()) return 0;
    // Joins a worker that has stopped but was never joined: assigning a new thread to a joinable
    // std::thread would call std::terminate.
    EndBlockingThread(1);
    if (channels != nullptr) {
        // Channels are appended to the table, not replaced, and a partial DWORD is dropped: 10
        // list bytes give 2 channels.
        for (DWORD i = 0; i < listBytes / sizeof(DWORD); ++i) m_channelTable.push_back(channels[i]);
    }
    m_hTargetWnd = target;
    m_dwPeriod = periodMs;
    m_pNotify = notify;
    m_userData = userData;
    // Mirrors a channel that is already open, so UsesSnmpCarriage and ResetPrinterRJ can see it
    // from the owner's thread.
    m_dwActiveChannel = IsOpen() ? SelectedChannelId() : 0;
    // Both flags are set before the thread exists, so its first loop test sees it running and
    // EndBlockingThread waits for it.
    m_bRunning = true;
    m_bWorkerDone = false;
    try {
        m_worker = std::thread(&CBdCmdChnl::BdBlockingThreadMain, this);
    } catch (const std::system_error&) {
        // std::thread throws when no thread can be created; clearing the flag lets a later start
        // try again.
        m_bRunning = false;
        trace.Printf(L"worker not started");
        return 0;
    }
    return 1;
}

int CBdCmdChnl::StartBlockingThread(HWND target, DWORD periodMs, StatusNotifyProc notify, UINT_PTR userData) {
    return StartBlockingThread(target, nullptr, 0, periodMs, notify, userData);
}

void CBdCmdChnl::EndBlockingThread(int wait) {
    // Cleared first, so the worker's loop test and the PauseOrStop predicate both see the stop.
    m_bRunning = false;
    {
        // Taken once so that a worker between its flag test and its wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_wakeLock);
    }
    m_wake.notify_all();
    // Waiting is skipped when the worker itself calls this, because joining its own thread would
    // throw.
    if (wait == 1 && m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
        // A receive in progress would hold the worker for its whole time limit: end it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_endLimitMs);
        std::unique_lock<std::mutex> lock(m_wakeLock);
        // Waits in kCancelRetryMs slices until the worker reports done or the deadline from
        // m_endLimitMs passes.
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(kCancelRetryMs),
                                [this] { return m_bWorkerDone.load(); })) {
            if (std::chrono::steady_clock::now() >= deadline) break;
            // Outside a send the worker will see the stop at its next pause, so there is nothing
            // to cancel.
            if (!m_bInCall.load()) continue;
            // The lock is released during the cancel so the worker can take m_wakeLock to set
            // m_bWorkerDone.
            lock.unlock();
            ReceiveCancel();
            lock.lock();
        }
        const bool done = m_bWorkerDone.load();
        lock.unlock();
        if (done) {
            m_worker.join();
        } else {
            {
                std::lock_guard<std::mutex> notifyLock(m_notifyLock);
                // Set under m_notifyLock, so a Notify already in progress finishes first and every
                // later Notify returns without reporting.
                m_detached = true;
            }
            m_abandoned = true;
            m_worker.detach();
            NoteAbandonedThread(L"command channel");
            return;  // the queues stay with the worker
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_sendQueue.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        m_replyQueue.clear();
    }
}

// A null pointer with a positive length is refused. Length 0 queues an empty command, which the
// worker sends with length 0.
bool CBdCmdChnl::Enqueue(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr && length > 0) return false;
    BdCommandRecord record;
    if (length > 0) record.command.assign(bytes, bytes + length);
    std::lock_guard<std::mutex> lock(m_sendLock);
    m_sendQueue.push_back(std::move(record));
    return true;
}

size_t CBdCmdChnl::PendingCommands() {
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_sendQueue.size();
}

bool CBdCmdChnl::UsesSnmpCarriage() const {
    // While running, the worker may switch channels, so its atomic copy is read; otherwise the
    // channel selected on this object is used.
    const DWORD channel = m_bRunning.load() ? m_dwActiveChannel.load() : SelectedChannelId();
    return channel == kBdChannelNetwork && PrintServerType() == kPrintServerSnmp;
}

bool CBdCmdChnl::EnqueueForConnection(const uint8_t* bytes, size_t length) {
    if (!UsesSnmpCarriage()) return Enqueue(bytes, length);
    uint8_t packet[printer_command::kCommandBufferSize];
    const size_t packetLength = snmp_packet::MakeSnmpCommandPacket(bytes, length, SnmpSettings(), packet, sizeof(packet));
    // A packet length of 0 means the SNMP packet could not be built, and nothing is queued.
    return packetLength != 0 && Enqueue(packet, packetLength);
}

bool CBdCmdChnl::SendPaperEject() {
    const auto& c = printer_command::Fixed(printer_command::FixedCommand::PaperEject);
    return Enqueue(c.bytes, c.length);
}

bool CBdCmdChnl::SendPaperDischarge() {
    const auto& c = printer_command::Fixed(printer_command::FixedCommand::PaperDischarge);
    return Enqueue(c.bytes, c.length);
}

bool CBdCmdChnl::SendInkReset() {
    const auto& c = printer_command::Fixed(printer_command::FixedCommand::InkReset);
    return Enqueue(c.bytes, c.length);
}

bool CBdCmdChnl::SendChipReplaceReset() {
    const auto& c = printer_command::Fixed(printer_command::FixedCommand::ChipReplaceReset);
    // The only fixed command here that takes the connection's form; the others are queued as they
    // are.
    return EnqueueForConnection(c.bytes, c.length);
}

bool CBdCmdChnl::SendInkInfoRequest(int kind, int index) {
    uint8_t command[printer_command::kMaxFixedCommand];
    const int length = printer_command::BuildInkInfoCommand(kind, index, command, sizeof(command));
    // A negative length means the builder refused the kind or index.
    if (length < 0) return false;
    return EnqueueForConnection(command, static_cast<size_t>(length));
}

bool CBdCmdChnl::ResetPrinterRJ(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength) {
    CTraceScope trace(L"CBdCmdChnl::ResetPrinterRJ");
    uint8_t command[printer_command::kCommandBufferSize];
    size_t length = 0;
    // Chooses the builder: network with an SNMP print server gives the MIB form, network with a
    // silent server gives the network form, and anything else gives the local form.
    const DWORD channel = m_bRunning.load() ? m_dwActiveChannel.load() : SelectedChannelId();
    const int serverType = PrintServerType();
    bool built = false;
    if (channel == kBdChannelNetwork && serverType == kPrintServerSnmp) {
        built = BuildNetWkRJcommandMibD4(jobValue, type, table, tableLength, command, sizeof(command), &length);
    } else if (channel == kBdChannelNetwork && serverType == kPrintServerSilent) {
        built = BuildNetWkRJcommand(jobValue, type, table, tableLength, command, sizeof(command), &length);
    } else {
        built = BuildLocalRJcommand(jobValue, type, table, tableLength, command, sizeof(command), &length);
    }
    if (!built) {
        trace.Printf(L"job reset not built (table of %u bytes)", static_cast<unsigned>(tableLength));
        return false;
    }
    return Enqueue(command, length);
}

int CBdCmdChnl::PeekReply(BdCommandRecord& out) {
    std::lock_guard<std::mutex> lock(m_replyLock);
    if (m_replyQueue.empty()) return 0;
    // Copies under the lock, so the caller keeps its record while the worker pushes more; the
    // record stays queued until PopReply.
    out = m_replyQueue.front();
    return 1;
}

void CBdCmdChnl::PopReply() {
    std::lock_guard<std::mutex> lock(m_replyLock);
    if (!m_replyQueue.empty()) m_replyQueue.pop_front();
}

bool CBdCmdChnl::PauseOrStop(DWORD ms) {
    std::unique_lock<std::mutex> lock(m_wakeLock);
    // True when stopped; the predicate ignores spurious wake-ups and returns at once when the stop
    // came before the wait.
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_bRunning.load(); });
}

// Tries the table's channels in order and keeps the first one that selects and opens; the network
// channel also checks the print server so the carriage choice is known.
bool CBdCmdChnl::EnsureChannelOpen() {
    if (IsOpen()) return true;
    CTraceScope trace(L"CBdCmdChnl::EnsureChannelOpen");
    if (m_channelTable.empty()) {
        trace.Printf(L"Channel selected table NULL");
        return false;
    }
    for (DWORD channel : m_channelTable) {
        if (SelectChannel(channel, kCommandModeMask) == 1 && OpenChannel() > 0) {
            m_dwActiveChannel = channel;
            if (channel == kBdChannelNetwork) CheckPrintServer();
            return true;
        }
        CloseChannel();  // a handle of 0 counts as not opened here
    }
    trace.Printf(L"Channel select error");
    return false;
}

void CBdCmdChnl::Notify(BdHandle handle, int result) {
    const WPARAM wParam = static_cast<WPARAM>(handle);
    const LPARAM lParam = static_cast<LPARAM>(result);
    std::lock_guard<std::mutex> lock(m_notifyLock);
    // After the worker has been abandoned, nothing more reaches the owner.
    if (m_detached) return;
    if (m_hTargetWnd != nullptr) {
        ::PostMessageW(m_hTargetWnd, WM_RESULT_BDSENDREV, wParam, lParam);
    } else if (m_pNotify != nullptr) {
        m_pNotify(m_userData, WM_RESULT_BDSENDREV, wParam, lParam);
    }
}

// m_bWorkerDone is set under m_wakeLock so that EndBlockingThread cannot miss it between its
// predicate test and its wait.
void CBdCmdChnl::BdBlockingThreadMain() {
    WorkerPasses();
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_bWorkerDone = true;
    }
    m_wake.notify_all();
}

void CBdCmdChnl::WorkerPasses() {
    // Start delay; a stop during it ends the worker without a pass.
    if (PauseOrStop(m_timings.startDelayMs)) return;
    while (m_bRunning.load()) {
        // When no channel opens, the pass only waits a period and tries again.
        if (EnsureChannelOpen()) {
            BdCommandRecord record;
            bool have = false;
            {
                std::lock_guard<std::mutex> lock(m_sendLock);
                if (!m_sendQueue.empty()) {
                    // A copy is taken, so the entry stays counted and queued while the send runs
                    // without the lock.
                    record = m_sendQueue.front();
                    have = true;
                }
            }
            if (have) {
                if (!m_bRunning.load()) break;
                // Gives CommonBDSend a valid pointer even for an empty command.
                static const uint8_t kNoBytes = 0;
                m_bInCall = true;
                record.nResult =
                    CommonBDSend(record.command.empty() ? &kNoBytes : record.command.data(),
                                 static_cast<DWORD>(record.command.size()), record.reply);
                m_bInCall = false;
                // The handle is read after the call, while the channel is still the one that was
                // used.
                const BdHandle handle = Handle();
                const int result = record.nResult;
                {
                    std::lock_guard<std::mutex> lock(m_replyLock);
                    m_replyQueue.push_back(std::move(record));
                }
                // When stopping, the reply is queued but not reported, and the send entry is left
                // for EndBlockingThread to clear.
                if (!m_bRunning.load()) break;
                Notify(handle, result);
                std::lock_guard<std::mutex> lock(m_sendLock);
                if (!m_sendQueue.empty()) m_sendQueue.pop_front();
            }
        }
        // Paces the worker to at most one command per period, for example one a second with the
        // default m_dwPeriod of 1000.
        if (PauseOrStop(m_dwPeriod)) break;
    }
}

}  // namespace zev
