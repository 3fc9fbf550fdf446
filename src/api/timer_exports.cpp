// Monitoring intervals: of the monitored printer, and of any printer without monitoring.
#include <string>

#include "api/core_state.h"
#include "api/export_guard.h"
#include "api/ink_query.h"
#include "api/ink_query_mark.h"
#include "api/model_check.h"
#include "comm/bdapi_channel.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/monitor_interval.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/trace_scope.h"
#include "status/status_text.h"
#include "zevcore.h"

namespace {

constexpr wchar_t kLocalTimerValue[] = L"LocalMonitoringTimer";
constexpr wchar_t kNetworkTimerValue[] = L"NetworkMonitoringTimer";
// Resource string with the interval used when the driver names none.
constexpr UINT kTimerDefaultString = 1340;
// Remote printers are polled this many times less often when the interval comes from the
// resource module.
constexpr int kRemoteTimerFactor = 3;
// Intervals of PrGetZevMonitorTimer when the driver names none.
constexpr int kDefaultLocalTimer = 10;
constexpr int kDefaultNetworkTimer = 30;
// The interval of the resource module's string; 0 when the string is missing or not a number.
// *loaded tells whether the module could be loaded at all.
int ResourceInterval(const wchar_t* resourcePath, bool* loaded) {
    *loaded = false;
    if (resourcePath == nullptr || !zev::IsFullPath(resourcePath)) return 0;
    // Only its strings are needed: the module is mapped as data, none of its code runs.
    zev::ScopedLibrary module(::LoadLibraryExW(resourcePath, nullptr,
                                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return 0;
    *loaded = true;
    std::wstring text;
    if (!zev::LoadResourceText(module.Get(), kTimerDefaultString, text)) return 0;
    return zev::ParseMonitorInterval(text);
}

}  // namespace

extern "C" int ZEVAPI PrGetTimerValue(DWORD channelId, int* network) {
    return zev::GuardExport(L"PrGetTimerValue", -1, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrGetTimerValue");
        PrinterIdentity info;
        if (core.baseInfo.Snapshot(info) < 0 || !core.monitorBuffer) return -1;

        WORD mode = core.monitorBuffer->wMode;
        bool selectedHere = false;
        if (channelId != 0 && mode == 0) {
            CBdApiChannel channel(AddressKind(info), info.AddressName());
            if (channel.SelectChannel(channelId, kBdModeStatus) != 1) return -1;
            mode = channel.SelectedMode();
            selectedHere = true;
        }

        const bool remote = (mode & kBdModeRemote) != 0;
        if (network != nullptr) *network = remote ? 1 : 0;
        const std::wstring text = GetPrivateRegString(info.driverKey, remote ? kNetworkTimerValue : kLocalTimerValue,
                                                      info.printerName, info.driverName);
        if (!text.empty()) {
            const int value = ParseMonitorInterval(text);
            trace.Printf(L"driver interval \"%s\" = %d\n", text.c_str(), value);
            return value > 0 ? value : -1;
        }

        bool loaded = false;
        int value = ResourceInterval(info.resourceModule, &loaded);
        if (!loaded || value <= 0) return -1;
        if (selectedHere && remote) value *= kRemoteTimerFactor;
        return value;
    });
}

extern "C" int ZEVAPI PrGetZevMonitorTimer(LPCWSTR printerName, int* network, int* interval) {
    return zev::GuardExport(L"PrGetZevMonitorTimer", ZEV_ERR_FAULT, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrGetZevMonitorTimer");
        if (network == nullptr || interval == nullptr) return ZEV_ERR_BAD_POINTER;
        // The same start as the ink queries: driver library, driver and model ID of this printer.
        CInkQueryPrinter printer;
        if (const int started = printer.Start(printerName, false); started != 0) return started;
        const PrinterIdentity& id = printer.Identity();
        core.baseInfo.SetNames(id.printerName, id.driverName, id.modelId);

        CInkQueryMark mark;
        if (!mark.Claim()) return ZEV_ERR_INK_QUERY_BUSY;

        const int model = CheckModelID(printerName, id.modelId);
        if (model < 0) return model;

        WORD mode = 0;
        {
            CBdApiChannel channel(kBdKindPrinter, printerName);
            if (!channel.IsChannelUsable()) return ZEV_ERR_CHANNEL_UNUSABLE;
            // The channel list is fetched once here so that a fault inside the library is told
            // apart from a printer without a status channel.
            if (channel.Base().BDGetAvailableChannel(kBdKindPrinter, printerName) == kBdErrFault) return ZEV_ERR_FAULT;
            if (channel.SelectStatusChannel() != 1) return ZEV_ERR_NO_CHANNEL;
            const BdHandle handle = channel.OpenChannel();
            if (handle == kBdErrFault) return ZEV_ERR_FAULT;
            if (handle <= 0) return ZEV_ERR_NO_CHANNEL;
            mode = channel.SelectedMode();
            channel.CloseChannel();
        }

        const auto readInterval = [&](const wchar_t* valueName, int fallback) {
            const std::wstring text = GetPrivateRegString(id.driverKey, valueName, id.printerName, id.driverName);
            const int value = text.empty() ? fallback : ParseMonitorInterval(text);
            return value > 0 ? value : fallback;
        };
        const int local = readInterval(kLocalTimerValue, kDefaultLocalTimer);
        const int remoteInterval = readInterval(kNetworkTimerValue, kDefaultNetworkTimer);
        const bool remote = (mode & kBdModeRemote) != 0;
        *network = remote ? 1 : 0;
        *interval = remote ? remoteInterval : local;
        trace.Printf(L"network %d interval %d\n", *network, *interval);
        return 0;
    });
}
