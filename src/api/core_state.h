// The core library's process-wide state: the printer identity, the monitor buffer that exists
// between the start and the end of monitoring, and the status number of the last status query.
// The exports use it from one caller thread at a time.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "api/base_info.h"
#include "api/model_settings.h"
#include "comm/bdapi_binding.h"

namespace zev {

class CStatusQuerySession;

struct MonitorBuffer {
    DWORD dwChannelId = 0;   // 0: no status channel
    WORD wMode = 0;          // mode word of the selected channel
    BdHandle hChannel = 0;   // open when IsOpenBdHandle
    HWND hMonitorWindow = nullptr;
    std::shared_ptr<CStatusQuerySession> querySession;  // built by the first status query
};

// No status number remembered yet.
constexpr int kNoLastStatusNo = -1;

struct CoreState {
    CBaseInfo baseInfo;
    std::unique_ptr<MonitorBuffer> monitorBuffer;
    std::atomic<int> lastStatusNo{kNoLastStatusNo};
    // Of the printer whose status window was launched last.
    ModelSettings modelSettings;
    std::atomic<int> refreshCount{kDefaultRefreshCount};
};

CoreState& Core();

}  // namespace zev
