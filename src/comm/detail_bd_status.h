// The status window's status channel: its thread polls for as long as the window lives. At every
// poll it decides whether the printing side owns the printer (the monitor map file exists); if so
// it takes the status the printing side left in the registry mailbox, otherwise it asks the
// library and stores the reply in the mailbox itself. Every result is posted to the window.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "comm/bd_stat_channel.h"
#include "comm/status_mailbox.h"
#include "foundation/text_util.h"

namespace zev {

// Time base of the polling thread. The intervals are counted in steps; tests shorten the step.
struct StatusPollTiming {
    DWORD firstWaitMs = 500;  // wait before the first poll
    DWORD stepMs = 1000;      // one step ("second") of the poll intervals
};

constexpr DWORD kDefaultNormalPollInterval = 5;  // steps between polls
constexpr DWORD kDefaultSlowPollInterval = 30;   // steps between polls of a remote channel
constexpr DWORD kPrintingPollInterval = 1;       // steps between polls while the printing side owns the printer

class CDetailBdStatus : public CBdStatChannel {
public:
    // kind kBdKindPrinter with the printer name, or kBdKindPort with the port name.
    CDetailBdStatus(int kind, const wchar_t* name, CBdApiBase& base = CBdApiBase::Process(),
                    const StatusPollTiming& timing = {});
    // Ends the polling thread (waiting for it) before the members it uses go away.
    ~CDetailBdStatus() override;

    // Stores the printer name, port name and model ID that are given (not null) and names the map
    // file "ZV_MONS_" + mapSuffix. 0 while the thread runs (nothing changes) or when a given text
    // does not fit (that text is not stored); else 1.
    int Initialize(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                   const wchar_t* mapSuffix);
    // Stores each value that is not 0 (in steps).
    void SetPollInterval(DWORD normal, DWORD slow);

    // 1 when the printing side holds the monitor map file, else 0.
    int CheckMonitorMapFile() const;
    // The mailbox state as a poll result (see status_poll_rule.h).
    int GetComStatusResult() const;
    // GetComStatusResult while the printing side holds the map file, else 0.
    int CheckPrintingMailbox() const;
    // 1 the device's model is the model ID (ignoring case), -1 the device gives no model,
    // -2 another model.
    int CheckModelIDFromBDAPI();

    // While printing: 1 when the mailbox holds a status, else -1 (the window reads it itself).
    // Otherwise one fetch from the library, stored in the mailbox: 1 stored, 0 nothing fetched or
    // not stored, -1 the library failed, -2 no status obtainable or no memory.
    int GetPrinterStatus() override;
    // The status channel candidates; 0 ends the list.
    DWORD EnumChannel(int index) override;

    bool IsPrinting() const { return m_printing.load() != 0; }
    // The printing flag until the next poll decides it again (the window's first status).
    void SetPrinting(LONG printing) { m_printing.store(printing != 0 ? 1 : 0); }
    DWORD NormalInterval() const { return m_normalInterval.load(); }
    DWORD SlowInterval() const { return m_slowInterval.load(); }
    const std::wstring& MapFileName() const { return m_mapFileName; }
    // Steps until the next poll, as decided after the last one.
    DWORD NextInterval() const;
    // Polls begun and steps slept by the thread since the object was built.
    uint64_t PollCount() const { return m_polls.load(); }
    uint64_t StepCount() const { return m_steps.load(); }

protected:
    void BdStatusThreadMain() override;

private:
    // One poll; false when the thread was asked to stop during it.
    bool Poll(bool& modelConfirmed);
    CMailboxKey& Mailbox();
    void Post(UINT message, int result) const;

    StatusPollTiming m_timing;
    // The mailbox of the polling thread (and of GetPrinterStatus called while no thread runs):
    // its registration is found once, not at every poll.
    std::unique_ptr<CMailboxKey> m_mailbox;
    std::atomic<LONG> m_printing{0};
    wchar_t m_szModelId[kMaxText] = {};
    wchar_t m_szPrinterName[kMaxText] = {};
    wchar_t m_szPortName[kMaxText] = {};
    std::wstring m_mapFileName;
    std::atomic<DWORD> m_normalInterval{kDefaultNormalPollInterval};
    std::atomic<DWORD> m_slowInterval{kDefaultSlowPollInterval};
    std::atomic<uint64_t> m_polls{0};
    std::atomic<uint64_t> m_steps{0};
};

}  // namespace zev
