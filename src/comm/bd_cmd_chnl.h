// A command channel with its own worker thread: commands are queued by the owner, sent one per
// pass (at most one per period) by the worker, and their replies are queued for the owner, who
// is told by a posted WM_RESULT_BDSENDREV (or the notify callback when no window is set).
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "comm/bdapi_ex2.h"
#include "comm/status_notify.h"
#include "comm/thread_abandon.h"

namespace zev {

// One command with its reply and result (the reply length or an error code).
struct BdCommandRecord {
    std::vector<uint8_t> command;
    std::vector<uint8_t> reply;
    int nResult = 0;
};

// Pacing of the worker; tests may shorten the first pause.
struct BdCmdChnlTimings {
    DWORD startDelayMs = 500;  // pause before the first pass
};

class CBdCmdChnl : public CBdApiEx2 {
public:
    // byPrinterName: 1 for a printer name, 0 for a port name. With a channel ID other than 0 the
    // channel is selected at once for commands (mode mask 3).
    CBdCmdChnl(int byPrinterName, const wchar_t* name, DWORD preselectedChannel = 0,
               CBdApiBase& base = CBdApiBase::Process());
    ~CBdCmdChnl() override;

    // Starts the worker: 1 started, 0 not (already running, or the thread could not start).
    // The channel numbers of the list (listBytes / 4 of them) are added to the channel table.
    int StartBlockingThread(HWND target, const DWORD* channels, DWORD listBytes, DWORD periodMs,
                            StatusNotifyProc notify = nullptr, UINT_PTR userData = 0);
    // The same without a list: the channel table stays as it is.
    int StartBlockingThread(HWND target, DWORD periodMs, StatusNotifyProc notify = nullptr, UINT_PTR userData = 0);

    // Stops the worker; with wait 1 it waits for it to end within the end limit, cancelling a
    // receive in progress meanwhile. A worker still inside a library call at the limit is
    // abandoned (traced): it reports nothing more and the object stays with it (Abandoned(); see
    // DisposeAbandonable). Both queues are emptied.
    void EndBlockingThread(int wait);
    // The longest EndBlockingThread(1) waits; kDefaultEndLimitMs unless set.
    void SetEndLimit(DWORD ms) { m_endLimitMs = ms; }
    bool Abandoned() const { return m_abandoned.load(); }

    bool IsRunning() const { return m_bRunning.load(); }

    // Queues command bytes; false when there are none to queue and length is not 0.
    bool Enqueue(const uint8_t* bytes, size_t length);

    // Queue the commands of the command table.
    bool SendPaperEject();       // "pe"
    bool SendPaperDischarge();   // "pj"
    bool SendInkReset();         // "rs"
    bool SendChipReplaceReset(); // "ex": in the SNMP status packet through a print server of type 1
    // Ink information request of (kind, index): kinds 1, 2 and 4 to 9; other kinds queue an empty
    // command (in the SNMP status packet through a print server of type 1). False when the index
    // is outside the kind's table.
    bool SendInkInfoRequest(int kind, int index);
    // Job reset "rj" in the form of the connection. False when it cannot be built.
    bool ResetPrinterRJ(uint32_t jobValue, uint8_t type, const uint8_t* table, size_t tableLength);

    // 1 and a copy of the oldest reply record, 0 when there is none.
    int PeekReply(BdCommandRecord& out);
    // Removes the oldest reply record.
    void PopReply();

    size_t PendingCommands();
    void SetTimings(const BdCmdChnlTimings& timings) { m_timings = timings; }

private:
    void BdBlockingThreadMain();
    void WorkerPasses();
    bool EnsureChannelOpen();
    // True when commands take the SNMP form: channel 4 through a print server of type 1.
    bool UsesSnmpCarriage() const;
    bool EnqueueForConnection(const uint8_t* bytes, size_t length);
    // Sleeps up to ms; true when the worker was told to stop.
    bool PauseOrStop(DWORD ms);
    void Notify(BdHandle handle, int result);

    std::mutex m_sendLock;
    std::deque<BdCommandRecord> m_sendQueue;
    std::mutex m_replyLock;
    std::deque<BdCommandRecord> m_replyQueue;

    std::vector<DWORD> m_channelTable;  // owner's thread before start; worker's while it runs
    std::thread m_worker;
    HWND m_hTargetWnd = nullptr;
    StatusNotifyProc m_pNotify = nullptr;
    UINT_PTR m_userData = 0;
    std::atomic<bool> m_bRunning{false};
    DWORD m_dwPeriod = 1000;
    BdCmdChnlTimings m_timings;
    std::atomic<DWORD> m_dwActiveChannel{0};  // the open channel's ID, for the owner's thread
    std::atomic<bool> m_bInCall{false};       // the worker is inside a send and receive
    std::atomic<bool> m_bWorkerDone{true};    // the worker has left its loop
    DWORD m_endLimitMs = kDefaultEndLimitMs;
    std::atomic<bool> m_abandoned{false};
    std::mutex m_notifyLock;  // held while notifying; an abandoned worker is detached under it
    bool m_detached = false;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};

}  // namespace zev
