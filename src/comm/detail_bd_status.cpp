/*
 * Runs the status window's polling. BdStatusThreadMain sleeps in steps of m_timing.stepMs and
 * calls Poll when the step count reaches the interval chosen after the previous poll. Poll checks
 * the monitor map file to learn whether the printing side holds the printer, and DecidePoll
 * chooses among reporting a device-ID error, opening the channel and fetching. Every result goes
 * to the target window. GetPrinterStatus asks the library for the size first, then the data, and
 * writes the reply into the registry mailbox. Initialize refuses to change the names while the
 * thread runs, so they are set before it starts.
 */
#include "comm/detail_bd_status.h"

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "comm/device_id.h"
#include "comm/status_mailbox.h"
#include "comm/status_notify.h"
#include "comm/status_poll_rule.h"
#include "foundation/target_registry.h"

namespace zev {

namespace {


// Copies text into field when it is given; a text that does not fit leaves field as it was.
bool StoreGiven(wchar_t (&field)[kMaxText], const wchar_t* text) {
    // Null keeps the stored text, so Initialize can change one field and leave the others.
    if (text == nullptr) return true;
    // A length equal to kMaxText would leave no room for the terminator, so such text is refused
    // before copying.
    if (std::wcslen(text) >= kMaxText) return false;
    return CopyFixed(field, text);
}

}  // namespace

CDetailBdStatus::CDetailBdStatus(int kind, const wchar_t* name, CBdApiBase& base, const StatusPollTiming& timing)
    : CBdStatChannel(kind, name, base), m_timing(timing) {}

CDetailBdStatus::~CDetailBdStatus() { EndStatusThread(1); }

int CDetailBdStatus::Initialize(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId,
                                const wchar_t* mapSuffix) {
    if (IsRunning()) return 0;
    bool stored = StoreGiven(m_szPrinterName, printerName);
    // StoreGiven stands before && so an earlier failure does not skip the later copies; stored
    // keeps that failure.
    stored = StoreGiven(m_szPortName, portName) && stored;
    stored = StoreGiven(m_szModelId, modelId) && stored;
    // The mailbox is rebuilt from the names just stored, replacing one from an earlier call.
    m_mailbox = std::make_unique<CMailboxKey>(m_szPrinterName, m_szPortName);
    m_mapFileName = MonitorMapFileName(mapSuffix != nullptr ? mapSuffix : L"");
    return stored ? 1 : 0;
}

void CDetailBdStatus::SetPollInterval(DWORD normal, DWORD slow) {
    // 0 leaves an interval unchanged, so an interval of 0 steps cannot be set here.
    if (normal != 0) m_normalInterval.store(normal);
    if (slow != 0) m_slowInterval.store(slow);
}

int CDetailBdStatus::CheckMonitorMapFile() const { return zev::CheckMonitorMapFile(m_mapFileName); }

int CDetailBdStatus::GetComStatusResult() const { return zev::GetComStatusResult(m_szPrinterName, m_szPortName); }

CMailboxKey& CDetailBdStatus::Mailbox() {
    // Built on first use when Initialize has not run.
    if (!m_mailbox) m_mailbox = std::make_unique<CMailboxKey>(m_szPrinterName, m_szPortName);
    return *m_mailbox;
}

int CDetailBdStatus::CheckPrintingMailbox() const {
    return CheckMonitorMapFile() == 1 ? GetComStatusResult() : 0;
}

int CDetailBdStatus::CheckModelIDFromBDAPI() {
    // Without a printer name, the device ID is asked for by port name.
    const wchar_t* name = IsEmptyText(m_szPrinterName) ? m_szPortName : m_szPrinterName;
    const int kind = IsEmptyText(m_szPrinterName) ? kBdKindPort : kBdKindPrinter;
    const std::string model = DeviceIdModel(Base().BDGetDeviceID(kind, name));
    if (model.empty()) return -1;
    std::string modelId;
    // A model ID that cannot be converted to the system code page also gives -2.
    if (!ToSystemCodePage(m_szModelId, modelId)) return -2;
    return SameModelIgnoringCase(model, modelId) ? 1 : -2;
}

DWORD CDetailBdStatus::EnumChannel(int index) { return EnumStatusChannel(index); }

DWORD CDetailBdStatus::NextInterval() const {
    // While printing, a poll runs every step. An open, selected remote channel is polled at the
    // slow interval (30 steps by default), and anything else at the normal interval (5).
    if (IsPrinting()) return kPrintingPollInterval;
    if (IsOpen() && IsSelected() && (SelectedMode() & kBdModeRemote) != 0) return m_slowInterval.load();
    return m_normalInterval.load();
}

int CDetailBdStatus::GetPrinterStatus() {
    if (IsPrinting()) {
        std::vector<uint8_t> status;
        // Only the presence of a status matters here; the bytes read are discarded.
        return Mailbox().ReadStatus(status, nullptr) == 1 ? 1 : -1;
    }

    DWORD size = 0;
    // The first call, with no buffer, asks only for the size.
    int result = GetStatus(nullptr, &size);
    if (result == 0) return 0;
    if (result == kBdErrNoStatus) return -2;
    // kBdErrMoreData is the expected answer to the size query; any other negative result is a
    // failure.
    if (result < 0 && result != kBdErrMoreData) return -1;
    // A size the library cannot mean is treated like a failed allocation.
    if (size == 0 || size > kBdMaxTwoStepBytes) return -2;
    std::vector<uint8_t> reply;
    try {
        // One byte more than reported, filled with zeros: size 40 gives a 41-byte buffer and
        // filled 41.
        reply.assign(static_cast<size_t>(size) + 1, 0);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    DWORD filled = size + 1;
    result = GetStatus(reply.data(), &filled);
    if (result == 0) return 0;
    if (result < 0) return -1;
    // The returned count is capped at the buffer size, so WriteStatus reads only bytes inside
    // reply.
    const DWORD length = std::min(static_cast<DWORD>(result), size + 1);

    CMailboxKey& mailbox = Mailbox();
    // Without a mailbox key, the target is registered first and Forget is called on the mailbox
    // before writing; a failed registration returns 0.
    if (mailbox.Key() == nullptr) {
        wchar_t target[kMaxText];
        if (GetOrRegisterTarget(m_szPrinterName, m_szPortName, m_szModelId, nullptr, target, kMaxText, nullptr) != 0) {
            return 0;
        }
        mailbox.Forget();
    }
    // A reply that could not be stored is not reported as fetched: the window would read an older
    // one from the mailbox.
    return mailbox.WriteStatus(reply.data(), length, SelectedChannelId(), CMailboxKey::kKeepComStatus) ? 1 : 0;
}

void CDetailBdStatus::Post(UINT message, int result) const {
    // Through Report: a thread that was abandoned posts nothing more.
    if (TargetWindow() != nullptr) Report(message, static_cast<WPARAM>(static_cast<INT_PTR>(result)));
}

// Mailbox errors and a wrong model go out as device-ID results; a channel that cannot be had as a
// channel result; otherwise the fetch result, or nothing when the printing side has nothing new.
bool CDetailBdStatus::Poll(bool& modelConfirmed) {
    // Counted before any early return, so PollCount includes polls that a stop cut short.
    m_polls.fetch_add(1);
    const LONG printing = CheckMonitorMapFile();
    m_printing.store(printing);
    // When the printing side does not hold the map file, 1 is passed as the mailbox state.
    const int32_t mailbox = printing == 1 ? Mailbox().ComStatusResult() : 1;
    const PollStep step = DecidePoll(printing == 1, mailbox, modelConfirmed, [this] { return CheckModelIDFromBDAPI(); });
    if (step.markTaken) Mailbox().MarkTaken();
    modelConfirmed = step.modelConfirmed;
    // Running is checked after each step that may block, so a stop request ends the poll without
    // posting.
    if (!Running()) return false;

    if (step.action == PollAction::ReportDeviceError) {
        Post(WM_RESULT_BDDEVICEID, step.result);
        return true;
    }
    int result = step.result;
    if (!IsOpen()) {
        const int opened = OpenStatusChannel();
        if (opened != 1) {
            // An open result of -1 is posted as -1; any other failed open posts the step's result.
            if (opened == -1) result = -1;
            Post(WM_RESULT_BDSTCHANNEL, result);
            return true;
        }
    }
    if (!Running()) return false;
    // Any other action, once the channel is open, posts nothing.
    if (step.action == PollAction::Fetch) {
        const int fetched = GetPrinterStatus();
        if (!Running()) return false;
        Post(WM_RESULT_BDSTATUS, fetched);
    }
    return true;
}

void CDetailBdStatus::BdStatusThreadMain() {
    // Waits firstWaitMs (500 ms by default) before the first poll.
    PauseWhileRunning(m_timing.firstWaitMs);
    DWORD interval = 0;
    DWORD tick = 0;
    bool modelConfirmed = false;
    while (Running()) {
        // interval starts at 0, so the first pass polls at once. With interval 5, tick climbs 1 to
        // 5 over five sleeps, and the next poll comes after about five steps.
        if (interval <= tick) {
            tick = 0;
            if (!Poll(modelConfirmed)) break;
            interval = NextInterval();
        }
        ++tick;
        if (!PauseWhileRunning(m_timing.stepMs)) break;
        m_steps.fetch_add(1);
    }
}

}  // namespace zev
