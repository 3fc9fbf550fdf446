// Start and end of monitoring, the status channel and the model check of the monitored printer.
#include <new>
#include <string>

#include "api/core_state.h"
#include "api/export_guard.h"
#include "foundation/job_descriptor.h"
#include "api/model_check.h"
#include "comm/bdapi_channel.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"
#include "zevcore.h"

namespace {

// The descriptor carries its own size in its first word; only that many bytes are read.
zev::JobDescriptorInfo ReadJobDescriptor(const BYTE* descriptor) {
    if (descriptor == nullptr) return {};
    const uint32_t total = zev::JobDescriptorTotalSize(descriptor, 4);
    if (total < zev::kJobHeaderBytes || total > zev::kJobDescriptorMaxBytes) return {};
    return zev::ParseJobDescriptor(descriptor, total);
}

}  // namespace

extern "C" int ZEVAPI PrMonitoringStart(HWND monitorWindow, LPCWSTR printerName, LPCWSTR driverName,
                                        LPCWSTR portName, LPCWSTR modelId, LPCWSTR datFile, LPCWSTR resourceName,
                                        const BYTE* jobDescriptor) {
    return zev::GuardExport(L"PrMonitoringStart", ZEV_FAILED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrMonitoringStart");
        const int enable = core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, datFile,
                                                               resourceName, nullptr);

        const JobDescriptorInfo job = ReadJobDescriptor(jobDescriptor);
        if (job.FollowsJob()) {
            trace.Printf(L"file port job %u followed\n", job.jobId);
            const PrinterIdentity identity = core.baseInfo.Identity();
            WaitForPrintingCompletion(identity.printerName, identity.portName, job.jobId);
            return ZEV_FAILED;
        }

        // Without a printer identity no hold is taken: a failed start is not followed by an end.
        if (enable < 0) return ZEV_FAILED;
        CBdApi api;
        if (!api.IsUsable()) return ZEV_FAILED;
        CBdApi::HoldBinding(api.Base());
        if (core.monitorBuffer) {
            core.monitorBuffer->querySession.reset();  // profile and registration read anew
            return ZEV_OK;
        }
        core.monitorBuffer.reset(new (std::nothrow) MonitorBuffer);
        if (!core.monitorBuffer) {
            CBdApi::ReleaseBinding(api.Base());
            return ZEV_FAILED;
        }
        core.monitorBuffer->hMonitorWindow = monitorWindow;
        return ZEV_OK;
    });
}

extern "C" int ZEVAPI PrGetChannel(DWORD* channelId) {
    return zev::GuardExport(L"PrGetChannel", ZEV_FAILED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrGetChannel");
        if (channelId != nullptr) *channelId = 0;
        MonitorBuffer* buffer = core.monitorBuffer.get();
        PrinterIdentity identity;
        if (buffer == nullptr || core.baseInfo.Snapshot(identity) < 0) return ZEV_FAILED;
        CBdApi api;
        if (!api.IsUsable()) return ZEV_FAILED;
        // A channel opened by an earlier call stays in use; opening another would lose its handle.
        if (IsOpenBdHandle(buffer->hChannel)) {
            if (channelId != nullptr) *channelId = buffer->dwChannelId;
            return ZEV_OK;
        }

        const int kind = AddressKind(identity);
        const wchar_t* name = identity.AddressName();
        CBdApiChannel channel(kind, name, 0, kBdModeCommandMask, api.Base());
        if (!channel.IsChannelUsable()) return ZEV_FAILED;
        DWORD candidate = 0;
        for (int index = 0;; ++index) {
            candidate = CBdApiChannel::EnumStatusChannel(index);
            if (candidate == 0 || channel.SelectChannel(candidate, kBdModeStatus) >= 1) break;
        }
        if (candidate == 0) return ZEV_FAILED;

        // Opened through the binding itself: the handle outlives the channel object and is closed
        // at the end of monitoring.
        const BdHandle handle = api.Base().BDOpenChannel(kind, name, candidate);
        trace.Printf(L"channel 0x%08X handle %d\n", static_cast<unsigned>(candidate), handle);
        if (!IsOpenBdHandle(handle)) return ZEV_FAILED;
        buffer->dwChannelId = candidate;
        buffer->wMode = channel.SelectedMode();
        buffer->hChannel = handle;
        if (channelId != nullptr) *channelId = candidate;
        return ZEV_OK;
    });
}

extern "C" int ZEVAPI PrCheckModelID(void) {
    return zev::GuardExport(L"PrCheckModelID", ZEV_MODEL_UNKNOWN, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrCheckModelID");
        PrinterIdentity identity;
        if (!core.monitorBuffer || core.baseInfo.Snapshot(identity) < 0) return ZEV_MODEL_UNKNOWN;
        CBdApi api;
        if (!api.IsUsable()) return ZEV_MODEL_UNKNOWN;
        const std::string deviceId = api.Base().BDGetDeviceID(AddressKind(identity), identity.AddressName());
        return CompareDeviceIdModel(deviceId, identity.modelId);
    });
}

extern "C" int ZEVAPI PrMonitoringEnd(void) {
    return zev::GuardExport(L"PrMonitoringEnd", ZEV_FAILED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrMonitoringEnd");
        // This object keeps the library loaded until the channel is closed; when it goes, the
        // binding is released if no other user or hold is left.
        CBdApi api;
        if (!api.IsUsable()) return ZEV_FAILED;
        CBdApi::ReleaseBinding(api.Base());
        if (core.monitorBuffer) {
            if (IsOpenBdHandle(core.monitorBuffer->hChannel)) api.BDCloseChannel(core.monitorBuffer->hChannel);
            core.monitorBuffer.reset();
        }
        return ZEV_OK;
    });
}

extern "C" int ZEVAPI PrReleaseRegistry(LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName, LPCWSTR modelId) {
    return zev::GuardExport(L"PrReleaseRegistry", ZEV_FAILED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrReleaseRegistry");
        return core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, nullptr, nullptr,
                                                   nullptr) >= 0
                   ? ZEV_OK
                   : ZEV_FAILED;
    });
}
