// The printer simulator behind the exports of bdapi.dll: printers, channels and replies from
// the scenario, injected results, hangs and faults, and a log line for every call.
#pragma once

#include <windows.h>

#include "call_log.h"
#include "comm/bdapi_binding.h"
#include "scenario.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zev::bdsim {

// What an export does once the simulator has handled a call: return the value, or fault.
struct Outcome {
    int result = 0;
    bool fault = false;
};

class Simulator {
public:
    // The one simulator of the loaded library; built (and its scenario read) at the first call.
    static Simulator& Instance();
    // Module of the library, for the scenario file beside it.
    static void SetModule(HMODULE module);

    Outcome Initialize();
    Outcome Release();
    Outcome GetAvailableChannel(int kind, const char* printer, BYTE* buffer, DWORD* size);
    Outcome GetDeviceID(int kind, const char* printer, char* buffer, DWORD* size);
    Outcome OpenChannel(int kind, const char* printer, DWORD channelId);
    Outcome CloseChannel(BdHandle channel);
    Outcome GetStatus(BdHandle channel, BYTE* buffer, DWORD* size);
    Outcome Send(BdHandle channel, const BYTE* data, DWORD length);
    Outcome Receive(BdHandle channel, BYTE* buffer, DWORD* size, DWORD timeoutMs);
    Outcome ReceiveCancel(BdHandle channel);
    Outcome SetOption(BdHandle channel, DWORD option, const BYTE* value, DWORD size);
    Outcome GetOption(BdHandle channel, DWORD option, BYTE* value, DWORD* size);
    Outcome GetEnvInfo(BYTE* buffer, DWORD* size);

private:
    using Clock = std::chrono::steady_clock;

    struct QueuedReply {
        std::vector<uint8_t> bytes;
        Clock::time_point readyAt;
    };
    struct OpenChannelState {
        size_t printer = 0;
        ChannelDef def;
        std::deque<QueuedReply> replies;
        uint64_t cancelGeneration = 0;
    };
    struct PrinterState {
        std::wstring name;  // scenario names, converted once for comparisons
        std::wstring port;
        bool started = false;
        size_t step = 0;
        uint32_t polls = 0;  // polls served by the current step
        Clock::time_point stepStart;
    };
    // Result of the work of one call and the out values for its log line.
    struct CallResult {
        int result = 0;
        std::string out;
    };

    Simulator();
    void LoadScenario();

    // Runs one call: picks an injection, hangs, faults or returns an injected result, else runs
    // the work; logs one line either way.
    Outcome Dispatch(Call call, std::optional<size_t> printer, const std::string& args,
                     const std::function<CallResult()>& work);

    std::optional<size_t> FindPrinter(int kind, const char* printer) const;
    std::optional<size_t> PrinterOfHandle(BdHandle channel);
    const StatusStep* CurrentStep(size_t printer, Clock::time_point now);
    void CountPoll(size_t printer, Clock::time_point now);
    bool NextStep(size_t printer);
    void QueueCommandReply(OpenChannelState& channel, const BYTE* data, DWORD length, std::string& out);

    Scenario m_scenario;
    CallLog m_log;
    std::mutex m_mutex;  // guards everything below
    std::condition_variable m_replyArrived;
    bool m_initialized = false;
    BdHandle m_nextHandle = 1;
    std::map<BdHandle, OpenChannelState> m_channels;
    std::vector<PrinterState> m_printers;
    std::vector<uint32_t> m_ruleAnswers;     // per command rule
    std::vector<uint32_t> m_injectionSeen;   // per injection rule: matching calls so far
};

}  // namespace zev::bdsim
