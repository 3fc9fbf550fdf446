/*
 * Fetches one status reply on a channel thread of its own and turns it into nine per-slot logo
 * flags. CheckPrnStatus(name, mode) builds the channel in Initialize; Run then drives
 * OnInitDialog, which opens the channel and starts the thread, and OnNotice, which receives the
 * thread's messages. The first usable reply is decoded into m_status and evaluated. Every ending
 * of the run goes through Fail, which stores the result code and ends the check; the getters read
 * the stored record and flags afterwards.
 */
#include "cartridge/csic_status_check.h"

#include <new>

#include "cartridge/csic_stat_channel.h"
#include "comm/status_notify.h"
#include "foundation/trace_scope.h"
#include "status/status_object.h"

namespace zev {

namespace {

// A status reply must be longer than this to be decoded.
constexpr size_t kMinStatusReply = 10;
// The chip checks need a printer of nine inks.
constexpr uint8_t kChipInkCount = 9;
// A record field equal to this counts as not reported, and no flags are set from it.
constexpr uint32_t kNoValue = 0xFFFFFFFF;

}  // namespace

namespace {
// Wait for the status thread once the check is over.
constexpr DWORD kCsicThreadEndLimitMs = 500;
}  // namespace

CsicStatusCheck::CsicStatusCheck(HMODULE module, HWND owner, const CsicCheckSettings& settings, CBdApiBase& base)
    : CCsicCheckRun(module, owner, settings.checkLimitMs), m_settings(settings), m_base(base) {}

CsicStatusCheck::~CsicStatusCheck() {
    StopThreads(true);
    // A thread still inside the library keeps its channel.
    DisposeAbandonable(m_channel);
}

int CsicStatusCheck::CheckPrnStatus(const wchar_t* printerName, int mode) {
    CTraceScope trace(L"CsicStatusCheck::CheckPrnStatus");
    m_nResult = kCsicOk;
    m_nMode = mode;
    // Result and mode are reset on every call, so a reused object starts from success. A missing
    // or oversized name leaves the buffer empty, which Initialize reports as kCsicNoPrinter.
    if (IsEmptyText(printerName) || !CopyFixed(m_szPrinterName, printerName)) m_szPrinterName[0] = L'\0';
    const int initialized = Initialize();
    if (initialized != kCsicOk) return initialized;
    const int run = Run();
    // Notices set m_nResult during Run. Only an abnormal end, or a time-out before any status was
    // handled, overrides what they left.
    if (run == kRunAbnormal) {
        m_nResult = kCsicAbnormalEnd;
    } else if (run == kRunTimedOut && !m_bStatusHandled) {
        m_nResult = kCsicNoStatus;
    }
    trace.Printf(L"result %d evaluated %d", m_nResult.load(), m_bEvaluated ? 1 : 0);
    return m_nResult;
}

int CsicStatusCheck::Initialize() {
    if (m_szPrinterName[0] == L'\0') return kCsicNoPrinter;
    try {
        m_channel = std::make_unique<CCsicStatChannel>(m_szPrinterName, m_settings.statusStartDelayMs, m_base);
    } catch (const std::bad_alloc&) {
        return kCsicNoMemory;
    }
    // A channel the library cannot use ends the check before any thread is started.
    if (!m_channel->IsChannelUsable()) return kCsicLibraryDisabled;
    // The check's own limit has passed when its thread is ended: it is waited for briefly only.
    m_channel->SetEndLimit(kCsicThreadEndLimitMs);
    return kCsicOk;
}

int CsicStatusCheck::OnInitDialog(HWND target) {
    CTraceScope trace(L"CsicStatusCheck::OnInitDialog");
    ClearAborted();
    if (m_channel->OpenStatusChannel() <= 0) {
        m_nResult = kCsicNoChannel;
        return 0;
    }
    m_dwStatusChannel = m_channel->SelectedChannelId();
    // With a target window, the thread posts its messages there. Without one, they go to
    // NoticeProc with this object as its data.
    const int started = target != nullptr
                            ? m_channel->StartStatusThread(target, nullptr, 0)
                            : m_channel->StartStatusThread(nullptr, &CCsicCheckRun::NoticeProc, reinterpret_cast<UINT_PTR>(this));
    // Any start result other than 1 counts as a failure.
    if (started != 1) {
        m_nResult = kCsicNoStatus;
        return 0;
    }
    return 1;
}

void CsicStatusCheck::OnNotice(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_RESULT_BDSTCHANNEL:
            // After Aborted(), this message changes nothing, so the result the abort left stands.
            if (!Aborted()) Fail(kCsicNoChannel);
            return;
        case WM_RESULT_BDSTATUS:
            OnResultBDStatus(wParam);
            return;
        case WM_CSIC_THREAD_ENDED:
            // A thread that ended without a status handled leaves nothing to evaluate.
            if (!Aborted()) Fail(kCsicNoStatus);
            return;
        default:
            return;
    }
}

void CsicStatusCheck::OnResultBDStatus(WPARAM fetchResult) {
    CTraceScope trace(L"CsicStatusCheck::OnResultBDStatus");
    // A second reply after one was handled is ignored, as is any reply after an abort.
    if (Aborted() || m_bStatusHandled) return;
    // A fetch result of zero or below is a failed fetch.
    if (static_cast<INT_PTR>(fetchResult) <= 0) return Fail(kCsicNoStatus);
    // The reply the thread fetched: asking the library again would consume another one.
    const std::vector<uint8_t>& reply = m_channel->StatusBuffer();
    if (reply.size() <= kMinStatusReply) return Fail(kCsicNoStatus);
    // The reply is marked before decoding, so a reply that fails to decode still counts as
    // handled. CheckPrnStatus(name, mode) then does not turn a later time-out into kCsicNoStatus.
    m_bStatusHandled = true;
    const int decoded = CheckPrnStatus(m_channel->SelectedChannelId(), m_channel->SelectedMode(), reply.data(), reply.size());
    if (decoded != kCsicOk) return Fail(decoded);
    // Fail ends the check on success too: Evaluate's kCsicOk becomes the result, and the run
    // stops.
    Fail(Evaluate());
}

int CsicStatusCheck::CheckPrnStatus(DWORD channelId, WORD channelMode, const uint8_t* reply, size_t length) {
    // The previous status is dropped first, so a failed decode leaves no stale record for the
    // getters.
    m_status.reset();
    if (reply == nullptr || length == 0) return kCsicNoStatus;
    try {
        const CStatusObjectFactory factory(m_szPrinterName, std::wstring(), kChipInkCount);
        // The remote flag comes from the channel's mode word. An allocation failure leaves
        // m_status empty, which the StatusRecord test below turns into kCsicNoStatus.
        m_status = factory.CreateStatusObject(channelId, reply, length, 0, (channelMode & kBdModeRemote) != 0, 0);
    } catch (const std::bad_alloc&) {
        m_status.reset();
    }
    StatusBuff buff;
    if (!StatusRecord(buff)) {
        m_status.reset();
        return kCsicNoStatus;
    }
    return kCsicOk;
}

int CsicStatusCheck::Evaluate() {
    CTraceScope trace(L"CsicStatusCheck::Evaluate");
    StatusBuff buff;
    // A record that decoded but does not report nine inks is rejected all the same.
    if (!StatusRecord(buff) || buff.byInkCount != kChipInkCount) {
        trace.Printf(L"inks %d", StatusRecord(buff) ? buff.byInkCount : -1);
        return kCsicNoStatus;
    }
    // The flags are cleared before any early return. An unreported logo result therefore leaves
    // all nine slots at 0, and the check passes without being evaluated.
    for (uint32_t& flag : m_logoErrFlags) flag = 0;
    if (buff.dwData24 == kNoValue) return kCsicOk;
    m_bEvaluated = true;
    uint32_t mask = csic::kAllSlots;
    // In RC mode, RC 0 stands for every slot. Any other RC keeps only its bits that lie within
    // kAllSlots, and the mask below drops the rest.
    if (m_nMode == kCsicModeRc) {
        if (buff.dwData0E == kNoValue) return kCsicOk;
        mask = buff.dwData0E == 0 ? csic::kAllSlots : buff.dwData0E;
    }
    m_dwRcMask = mask & csic::kAllSlots;
    csic::CheckLOGOflagErr(buff.dwData24, m_dwRcMask, m_logoErrFlags, sizeof(m_logoErrFlags));
    trace.Printf(L"logo 0x%08X mask 0x%03X", buff.dwData24, m_dwRcMask);
    return kCsicOk;
}

bool CsicStatusCheck::StatusRecord(StatusBuff& out) const {
    return m_status != nullptr && m_status->GetStatusBuff(&out) == 1;
}

int32_t CsicStatusCheck::GetLogoResult() const {
    StatusBuff buff;
    return StatusRecord(buff) ? static_cast<int32_t>(buff.dwData24) : -1;
}

int32_t CsicStatusCheck::GetRCcode() const {
    StatusBuff buff;
    return StatusRecord(buff) ? static_cast<int32_t>(buff.dwData0E) : -1;
}

int32_t CsicStatusCheck::GetGenuineResult() const {
    StatusBuff buff;
    return StatusRecord(buff) ? static_cast<int32_t>(buff.dwData29) : -1;
}

int CsicStatusCheck::GetLogoErrFlags(uint32_t* buffer, size_t size) const {
    // The size must match exactly, so a larger buffer is refused too.
    if (buffer == nullptr || size != kLogoErrFlagsSize) return 0;
    for (size_t i = 0; i < csic::kSlotCount; ++i) buffer[i] = m_logoErrFlags[i];
    return 1;
}

int CsicStatusCheck::GetMainteGenuineErrFlags(uint32_t* buffer, size_t size) const {
    // No result (-1) flags nothing.
    const int32_t genuine = GetGenuineResult();
    // -1 is mapped to 0, so a missing status marks no maintenance item. All three items are always
    // passed in.
    return csic::CheckMainteGenuineErr(genuine == -1 ? 0 : static_cast<uint32_t>(genuine), csic::kAllMainteItems,
                                       buffer, size);
}

void CsicStatusCheck::StopThreads(bool join) {
    if (m_channel) m_channel->EndStatusThread(join ? 1 : 0);
}

}  // namespace zev
