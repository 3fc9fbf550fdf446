/*
 * Runs an ink-chip check on a printer. It first runs the embedded status check, then opens a
 * command channel and asks for the chip information of one slot at a time, always the lowest slot
 * still set in the slot mask. Each reply, arriving as WM_RESULT_BDSENDREV on the dialog's or the
 * channel's thread, is parsed into m_csicInfo; its slot is then cleared from the mask and the next
 * request is sent. When the mask is empty, every answered slot is checked against the brand texts
 * and EndCheck ends the run. CheckComInkStatus then returns m_nResult, and the getters copy out
 * the per-slot data.
 */
#include "cartridge/csic_ii_status_check.h"

#include <new>

#include "cartridge/csic_names.h"
#include "comm/bd_cmd_chnl.h"
#include "comm/status_notify.h"
#include "foundation/trace_scope.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// The chip request is the per-ink information request of a nine-slot printer.
constexpr int kChipRequestKind = 9;
// A reply rejected this many times over SNMP ends the check.
constexpr int kMaxSnmpSends = 3;

}  // namespace

CsicIIStatusCheck::CsicIIStatusCheck(const wchar_t* inkInfoFile, HMODULE module, HWND owner,
                                     const CsicCheckSettings& settings, CBdApiBase& base)
    : CCsicCheckRun(module, owner, settings.checkLimitMs),
      m_settings(settings),
      m_base(base),
      m_module(module),
      m_statusCheck(module, owner, settings, base) {
    // If the name does not fit, the file name is left empty, and GetCartridgeName then returns an
    // empty name.
    if (!IsEmptyText(inkInfoFile) && !CopyFixed(m_szInkInfoFile, inkInfoFile)) m_szInkInfoFile[0] = L'\0';
    for (csic::CsicInfo& info : m_csicInfo) info = csic::InitialCsicInfo();
}

CsicIIStatusCheck::~CsicIIStatusCheck() {
    // The worker threads are stopped and joined before the channel they use is disposed of.
    StopThreads(true);
    // A worker still inside the library keeps its channel.
    DisposeAbandonable(m_channel);
}

int CsicIIStatusCheck::CheckComInkStatus(const wchar_t* printerName, int mode, int allowMissingRc) {
    CTraceScope trace(L"CsicIIStatusCheck::CheckComInkStatus");
    m_nResult = kCsicOk;
    m_nMode = mode;
    m_bAllowMissingRc = allowMissingRc;
    m_nEvaluated = 0;
    m_nPhase = kPhaseIdle;
    if (IsEmptyText(printerName) || !CopyFixed(m_szPrinterName, printerName)) m_szPrinterName[0] = L'\0';
    // A check told to run windowless passes the same form on to the embedded status check.
    if (GetCreateWindow() == 0) m_statusCheck.SetCreateWindow(0);

    const int status = m_statusCheck.CheckPrnStatus(m_szPrinterName, mode);
    if (status != kCsicOk) {
        trace.Printf(L"status check %d", status);
        return status;
    }
    const int initialized = Initialize();
    if (initialized != kCsicOk) return initialized;
    const int run = Run();
    // A timeout becomes kCsicExchangeFailed only when the slots were not all evaluated and no
    // failure was recorded. A timeout after evaluation keeps the evaluated result.
    if (run == kRunAbnormal) {
        m_nResult = kCsicAbnormalEnd;
    } else if (run == kRunTimedOut && m_nPhase != kPhaseEvaluated && m_nResult == kCsicOk) {
        m_nResult = kCsicExchangeFailed;
    }
    trace.Printf(L"result %d evaluated %d", m_nResult.load(), m_nEvaluated.load());
    return m_nResult;
}

int CsicIIStatusCheck::Initialize() {
    if (m_szPrinterName[0] == L'\0') return kCsicNoPrinter;
    // Commands go where the status came from when that was the network channel.
    const DWORD preselected = m_statusCheck.StatusChannelId() == kBdChannelNetwork ? kBdChannelNetwork : 0;
    try {
        m_channel = std::make_unique<CBdCmdChnl>(1, m_szPrinterName, preselected, m_base);
    } catch (const std::bad_alloc&) {
        return kCsicNoMemory;
    }
    if (!m_channel->IsUsable()) return kCsicLibraryDisabled;
    // Without a preselected network channel, the command channel is selected here. The selected ID
    // must still carry the command bit for the check to go on.
    if (!m_channel->IsSelected()) m_channel->SelectChannel(kBdChannelCommand, kBdModeCommandMask);
    if (!m_channel->IsSelected() || (m_channel->SelectedChannelId() & kBdChannelCommand) == 0 ||
        !m_channel->IsChannelUsable()) {
        return kCsicNoChannel;
    }
    return kCsicOk;
}

int CsicIIStatusCheck::OnInitDialog(HWND target) {
    CTraceScope trace(L"CsicIIStatusCheck::OnInitDialog");
    ClearAborted();
    if (m_channel->OpenChannel() <= 0) {
        m_nResult = kCsicNoChannel;
        return 0;
    }
    // On the network channel the requests only work through an SNMP print server.
    if (m_channel->SelectedChannelId() == kBdChannelNetwork && m_channel->CheckPrintServer() != kPrintServerSnmp) {
        m_nResult = kCsicNoChannel;
        return 0;
    }
    m_nSendCount = 0;
    for (size_t i = 0; i < csic::kSlotCount; ++i) {
        m_parseResults[i] = 0;
        m_logoErrFlags[i] = 0;
        m_csicInfo[i] = csic::InitialCsicInfo();
    }
    m_channel->SetTimings(BdCmdChnlTimings{m_settings.commandStartDelayMs});
    m_channel->SetReceiveTimeouts(BdReceiveTimeouts{m_settings.receiveLocalMs, m_settings.receiveNetworkMs});
    // Notices go to the dialog window, or, when running windowless, to NoticeProc with this object
    // as user data.
    const int started =
        target != nullptr
            ? m_channel->StartBlockingThread(target, m_settings.commandPeriodMs)
            : m_channel->StartBlockingThread(nullptr, m_settings.commandPeriodMs, &CCsicCheckRun::NoticeProc,
                                             reinterpret_cast<UINT_PTR>(this));
    if (started != 1) {
        m_nResult = kCsicExchangeFailed;
        return 0;
    }
    // This waits before the first request; it is cut short when the check ends in the meantime.
    PauseOrEnded(m_settings.firstRequestDelayMs);

    m_nRcValue = 0;
    // In RC mode, an RC code of -1 (none read) fails the check unless a missing code is allowed;
    // it is then taken as 0, which means all slots.
    if (m_nMode == kCsicModeRc) {
        m_nRcValue = m_statusCheck.GetRCcode();
        if (m_nRcValue == -1) {
            if (m_bAllowMissingRc == 0) {
                m_nResult = kCsicNoSlot;
                return 0;
            }
            m_nRcValue = 0;
        }
    }
    // For example, an RC value of 5 asks for slots 0 and 2, as far as kAllSlots includes them. A
    // value whose bits all lie outside kAllSlots leaves an empty mask, which fails just below.
    m_nSlotMask = static_cast<int32_t>((m_nRcValue == 0 ? csic::kAllSlots : static_cast<uint32_t>(m_nRcValue)) &
                                       csic::kAllSlots);
    if (csic::LowestSlot(static_cast<uint32_t>(m_nSlotMask)) < 0) {
        m_nResult = kCsicNoSlot;
        return 0;
    }
    m_nPhase = kPhaseAsking;
    if (!SendNextRequest()) {
        m_nResult = kCsicExchangeFailed;
        return 0;
    }
    return 1;
}

bool CsicIIStatusCheck::SendNextRequest() {
    // m_nSendCount counts the sends of the current slot only; it is reset once a slot's reply is
    // accepted.
    m_nCurrentSlot = csic::LowestSlot(static_cast<uint32_t>(m_nSlotMask));
    if (m_nCurrentSlot < 0 || !m_channel->SendInkInfoRequest(kChipRequestKind, m_nCurrentSlot)) return false;
    ++m_nSendCount;
    return true;
}

bool CsicIIStatusCheck::UsesSnmp() const {
    return m_channel->SelectedChannelId() == kBdChannelNetwork && m_channel->PrintServerType() == kPrintServerSnmp;
}

void CsicIIStatusCheck::OnNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_RESULT_BDSTCHANNEL:
            if (!Aborted()) Fail(kCsicNoChannel);
            return;
        case WM_RESULT_BDSENDREV:
            OnResultCmdSendRev(wParam, lParam);
            return;
        default:
            return;  // the status notices belong to the embedded check
    }
}

void CsicIIStatusCheck::OnResultCmdSendRev(WPARAM channel, LPARAM length) {
    CTraceScope trace(L"CsicIIStatusCheck::OnResultCmdSendRev");
    if (Aborted()) return;
    // Replies on another handle are ignored, and an empty or negative length fails the check. Once
    // the phase has left kPhaseAsking, further replies are ignored.
    if (static_cast<BdHandle>(channel) != m_channel->Handle()) return;
    if (static_cast<int>(length) <= 0) return Fail(kCsicExchangeFailed);
    if (m_nPhase != kPhaseAsking) return;

    BdCommandRecord record;
    if (m_channel->PeekReply(record) != 1) return Fail(kCsicExchangeFailed);
    // Only one request is outstanding at a time, so the reply belongs to the slot last sent.
    const int slot = m_nCurrentSlot;
    const int parsed = csic::AnalyzeInfomationData(record.reply.data(), static_cast<int32_t>(record.reply.size()),
                                                   m_csicInfo, slot);
    m_parseResults[slot] = parsed;
    m_channel->PopReply();
    trace.Printf(L"slot %d parsed %d send %d", slot, parsed, m_nSendCount);

    // With the count check, a slot gets at most three sends over SNMP. For example, sends 1 and 2
    // are rejected and resent; when send 3 is rejected, 3 >= 3 fails the check. If the check ends
    // during the resend pause, it stops quietly.
    if (parsed == csic::kRejected && UsesSnmp()) {
        if (m_nSendCount >= kMaxSnmpSends) return Fail(kCsicSnmpRejected);
        if (PauseOrEnded(m_settings.resendDelayMs) || Aborted()) return;
        if (!SendNextRequest()) Fail(kCsicExchangeFailed);
        return;
    }
    // Any other parse result, including a rejection on a non-SNMP channel, closes the slot. For
    // example, a mask of 0b101 after slot 0 becomes 0b100, and slot 2 is asked next.
    m_nSendCount = 0;
    m_nSlotMask &= ~(1 << slot);
    if (m_nSlotMask != 0) {
        if (!SendNextRequest()) Fail(kCsicExchangeFailed);
        return;
    }
    // The phase is set before evaluation, so a timeout racing with EndCheck keeps the result
    // instead of turning it into an exchange failure.
    m_nPhase = kPhaseEvaluated;
    CheckLOGOstringErr();
    EndCheck();
}

void CsicIIStatusCheck::CheckLOGOstringErr() {
    const uint32_t mask = m_nRcValue == 0 ? csic::kAllSlots : static_cast<uint32_t>(m_nRcValue);
    int evaluated = 0;
    for (size_t slot = 0; slot < csic::kSlotCount; ++slot) {
        m_logoErrFlags[slot] = 0;
        // Only slots in the RC mask that parsed with a result of 1 or more are counted; every
        // other slot's flag stays cleared.
        if (m_parseResults[slot] < 1 || ((mask >> slot) & 1u) == 0) continue;
        ++evaluated;
        if (!csic::IsAcceptedChip(m_csicInfo[slot], kCsicBrandTexts, std::size(kCsicBrandTexts))) {
            m_logoErrFlags[slot] = 1;
        }
    }
    m_nEvaluated = evaluated;
}

void CsicIIStatusCheck::StopThreads(bool join) {
    if (m_channel) m_channel->EndBlockingThread(join ? 1 : 0);
}

int CsicIIStatusCheck::GetLogoErrFlags(uint32_t* buffer, size_t size) const {
    // The buffer size must equal kLogoErrFlagsSize exactly; any other size copies nothing and
    // returns 0.
    if (buffer == nullptr || size != kLogoErrFlagsSize) return 0;
    for (size_t i = 0; i < csic::kSlotCount; ++i) buffer[i] = m_logoErrFlags[i];
    return 1;
}

int CsicIIStatusCheck::GetCsicInfo(csic::CsicInfo* records, size_t count) const {
    if (records == nullptr || count != csic::kSlotCount) return 0;
    for (size_t i = 0; i < csic::kSlotCount; ++i) records[i] = m_csicInfo[i];
    return 1;
}

int CsicIIStatusCheck::GetParseResult(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= csic::kSlotCount) return 0;
    return m_parseResults[slot];
}

csic::CsicValueReader CsicFileReader(const wchar_t* inkInfoFile) {
    const std::wstring file = inkInfoFile != nullptr ? inkInfoFile : L"";
    // The reader reads each key from the file's CSIC section, with an empty default; without a
    // file it returns empty text for every key.
    return [file](std::u16string_view key) {
        if (file.empty()) return std::u16string();
        const std::wstring name(key.begin(), key.end());
        wchar_t value[kMaxText] = {};
        ::GetPrivateProfileStringW(reinterpret_cast<const wchar_t*>(csic::kCsicSection), name.c_str(), L"", value,
                                   static_cast<DWORD>(std::size(value)), file.c_str());
        return U16Text(value);
    };
}

std::u16string CsicAtText(HMODULE resources) {
    wchar_t at[kMaxText] = {};
    // Without a module, or when the string cannot be loaded, the text stays empty.
    if (resources != nullptr) ::LoadStringW(resources, csic::kCsicAtStringId, at, static_cast<int>(std::size(at)));
    return U16Text(at);
}

std::wstring CsicIIStatusCheck::GetCartridgeName(uint16_t ic1, uint16_t ic2) const {
    if (m_szInkInfoFile[0] == L'\0') return std::wstring();
    const std::u16string name = csic::FindCartridgeName(CsicFileReader(m_szInkInfoFile), CsicAtText(m_module), ic1, ic2);
    return std::wstring(name.begin(), name.end());
}

}  // namespace zev
