/*
 * Reads the printer's ink levels for a menu request. A worker thread checks that the device's
 * model matches, opens the status channel, decodes one reply and encodes its nine inks as the same
 * level, notify and ink code texts a notice carries. The caller waits a limited time. The request
 * and result live in a shared job, so the caller can give up while the worker still writes into
 * live memory; a lock orders the write against the read.
 */
#include "inkorder/ink_order_status.h"

#include <memory>
#include <mutex>
#include <optional>

#include "comm/bd_stat_channel.h"
#include "comm/bdapi_base.h"
#include "comm/device_id.h"
#include "foundation/scoped_handle.h"
#include "foundation/template_values.h"
#include "foundation/trace_scope.h"
#include "status/ink_tables.h"
#include "status/status_buff.h"
#include "status/status_info.h"

namespace zev {

namespace {

// The reply must report exactly this many inks, matching the nine entries of the request texts.
constexpr size_t kReadInks = 9;

std::optional<PrinterInkReading> ReadNow(const std::wstring& printer, const std::wstring& driver,
                                         const std::wstring& model) {
    if (!CheckModelID(printer.c_str(), driver.c_str(), model.c_str())) return std::nullopt;
    CBdStatChannel channel(kBdKindPrinter, printer.c_str());
    // Both calls report success as 1, and any other value drops the reading.
    if (channel.OpenStatusChannel() != 1 || channel.GetPrinterStatus() != 1) return std::nullopt;
    StatusBuff buff{};
    const std::vector<uint8_t>& reply = channel.StatusBuffer();
    if (CStatusInfo::ConvertStatusInfo(&buff, reply.data(), reply.size()) != 1 || buff.byInkCount != kReadInks)
        return std::nullopt;
    PrinterInkReading reading;
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    for (size_t i = 0; i < kReadInks; ++i) {
        const int32_t colour = MeterColourOfInkCode(static_cast<uint8_t>(buff.wInkCode[i]));
        // A meter colour of 0, or a code above one byte, rejects the whole reading rather than the
        // single ink.
        if (colour == 0 || buff.wInkCode[i] > 0xFF) return std::nullopt;  // not a known ink
        // Each level becomes two upper-case hex digits, high nibble first, so 100 gives "64".
        reading.levels += kHex[buff.byInkRemain[i] >> 4];
        reading.levels += kHex[buff.byInkRemain[i] & 15];
        // The "%.2d" form pads to two digits, so colour 5 gives "05", matching the two-digit codes
        // the request parsers read.
        reading.notifyCodes += FillTemplateValues(L"%.2d", {colour});
        reading.inkCodes += FillTemplateValues(L"%.2d", {buff.wInkCode[i]});
    }
    return reading;
}

// The worker's request and result; shared, so that a worker left behind still has them.
struct ReadJob {
    // The request strings are copied into the job, so the worker never refers to the caller's
    // strings.
    std::wstring printer;
    std::wstring driver;
    std::wstring model;
    // Guards reading between the worker that sets it and the caller that copies it.
    std::mutex lock;
    std::optional<PrinterInkReading> reading;
};

DWORD WINAPI ReadThread(void* context) {
    // The worker takes ownership of the heap-held shared pointer and frees it when it returns. Its
    // reference keeps the job alive even after the caller has left.
    const std::unique_ptr<std::shared_ptr<ReadJob>> owner(static_cast<std::shared_ptr<ReadJob>*>(context));
    ReadJob& job = **owner;
    std::optional<PrinterInkReading> reading = ReadNow(job.printer, job.driver, job.model);
    // The read itself runs unlocked. Only the hand-over of the result is locked, so a slow read
    // never blocks the caller's check.
    std::lock_guard<std::mutex> guard(job.lock);
    job.reading = std::move(reading);
    return 0;
}

}  // namespace

bool CheckModelID(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId) {
    CBdApiBase& base = CBdApiBase::Process();
    // The identity is set on the process-wide base before it initializes, so the device ID is
    // queried for this driver and model.
    base.SetPrinterIdentity(driverName, modelId, printerName);
    if (base.Initialize() != 1) return false;
    // Builds the narrow model string by converting each wide character to a char, then compares it
    // exactly, letter case included.
    return DeviceIdModel(base.BDGetDeviceID(kBdKindPrinter, printerName)) ==
           std::string(modelId, modelId + wcslen(modelId));
}

bool ReadPrinterInks(const std::wstring& printerName, const std::wstring& driverName, const std::wstring& modelId,
                     PrinterInkReading& out, DWORD limitMs) {
    CTraceScope trace(L"ReadPrinterInks");
    auto job = std::make_shared<ReadJob>();
    job->printer = printerName;
    job->driver = driverName;
    job->model = modelId;
    // A thread of the system's own: a worker that must be left behind needs no joining.
    auto context = std::make_unique<std::shared_ptr<ReadJob>>(job);
    // The thread receives the raw pointer to the shared pointer.
    const ScopedHandle thread(::CreateThread(nullptr, 0, ReadThread, context.get(), 0, nullptr));
    if (!thread) return false;
    // Released only after the thread exists. If creation fails, the unique pointer still frees the
    // context.
    context.release();  // the thread owns it now
    // A timeout or a failed wait both return false. The handle is closed on return while the
    // thread keeps running.
    if (::WaitForSingleObject(thread.Get(), limitMs) != WAIT_OBJECT_0) {
        trace.Printf(L"no answer within %u ms: the read is left behind", limitMs);
        return false;
    }
    // A finished thread has already stored its result, and the lock pairs with the worker's write.
    std::lock_guard<std::mutex> guard(job->lock);
    if (!job->reading) return false;
    out = *job->reading;
    return true;
}

}  // namespace zev
