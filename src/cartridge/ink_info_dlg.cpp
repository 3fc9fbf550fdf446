/*
 * Shows ink cartridge information read from each slot's chip. OnInitDialog blanks every cell, sets
 * ink icons from the given ink codes, and opens a command channel with a worker that posts
 * WM_RESULT_BDSENDREV to this dialog. If any step fails, every cell shows the not-available text.
 * Otherwise slots are asked one at a time: each reply is parsed into m_csicInfo, its row is
 * filled, and the next request is sent. After the last slot or a failed send, the remaining rows
 * show not available. Close ends the worker before releasing the channel.
 */
#include "cartridge/ink_info_dlg.h"

#include <iterator>
#include <new>
#include <string>

#include "cartridge/csic_ii_status_check.h"
#include "cartridge/ink_info_rules.h"
#include "comm/bd_cmd_chnl.h"
#include "comm/status_notify.h"
#include "foundation/resource_text.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// The chip request is the per-ink information request of a nine-slot printer.
constexpr int kChipRequestKind = 9;
// Every slot loop here runs from 0 to kLastSlot inclusive.
constexpr int kLastSlot = static_cast<int>(csic::kSlotCount) - 1;

// Each char16_t unit is copied as one wchar_t, so on Windows the text keeps its UTF-16 units.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// The owner is disabled while the dialog is shown. Every slot starts from InitialCsicInfo, so a
// slot that is never parsed keeps that value.
CInkInfoDlg::CInkInfoDlg(const CsicDialogContext& context)
    : CModelessDialog(context.resources, csic::kInkInfoTemplate, context.owner), m_context(context) {
    SetDisableOwner(true);
    for (csic::CsicInfo& info : m_csicInfo) info = csic::InitialCsicInfo();
}

CInkInfoDlg::~CInkInfoDlg() {
    // The worker ends (a pending receive cancelled) before the channel goes.
    if (m_channel) m_channel->EndBlockingThread(1);
}

// A non-null inkCodes must hold kSlotCount entries. A null one leaves every code at 0 and
// m_bHasInkCodes false, so SetInkIcon loads no icons. Close runs after Run however the dialog
// ended.
INT_PTR CInkInfoDlg::DoModal(const uint16_t* inkCodes, int32_t logoResult) {
    CTraceScope trace(L"CInkInfoDlg::DoModal");
    m_bHasInkCodes = inkCodes != nullptr;
    for (size_t i = 0; i < csic::kSlotCount; ++i) m_inkCodes[i] = inkCodes != nullptr ? inkCodes[i] : 0;
    m_nLogoResult = logoResult;
    const INT_PTR result = Run();
    Close();
    return result;
}

BOOL CInkInfoDlg::OnInitDialog() {
    CTraceScope trace(L"CInkInfoDlg::OnInitDialog");
    HWND hwnd = GetSafeHwnd();
    // Cells missing from the template are skipped.
    for (int slot = 0; slot <= kLastSlot; ++slot) {
        for (int column = 0; column < csic::kInkInfoColumns; ++column) {
            if (HWND cell = ::GetDlgItem(hwnd, csic::InkInfoTextId(slot, column))) {
                ::SetWindowTextW(cell, L"");
                ::ShowWindow(cell, SW_SHOW);
            }
        }
    }
    ::ShowWindow(hwnd, SW_SHOW);
    SetInkIcon();
    // On failure no reply message is expected, so every row is filled at once and the phase is set
    // to done.
    if (!StartExchange()) {
        trace.Printf(L"no exchange with \"%s\"", m_context.printerName.c_str());
        FillAllNotAvailable();
        m_nPhase = kPhaseDone;
    }
    return TRUE;
}

void CInkInfoDlg::SetInkIcon() {
    // This runs at most once. An InkIconId of 0 means that slot gets no icon.
    if (m_bIconsSet || !m_bHasInkCodes || m_context.pictures == nullptr) return;
    m_bIconsSet = true;
    HWND hwnd = GetSafeHwnd();
    for (int slot = 0; slot <= kLastSlot; ++slot) {
        const uint32_t id = csic::InkIconId(m_inkCodes[slot]);
        if (id == 0) continue;
        m_icons[slot].Reset(static_cast<HICON>(
            ::LoadImageW(m_context.pictures, MAKEINTRESOURCEW(id), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
        if (HWND control = ::GetDlgItem(hwnd, csic::InkInfoIconId(slot)); control && m_icons[slot]) {
            ::SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(m_icons[slot].Get()), 0);
        }
    }
}

bool CInkInfoDlg::StartExchange() {
    // An empty name, a failed allocation, an unusable or unopened channel, or a network channel
    // whose print server check is not SNMP each stop the exchange. A channel already created stays
    // until Close or the destructor releases it.
    if (m_context.printerName.empty()) return false;
    try {
        m_channel = std::make_unique<CBdCmdChnl>(1, m_context.printerName.c_str());
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!m_channel->IsUsable()) return false;
    if (!m_channel->IsSelected()) m_channel->SelectChannel(kBdChannelCommand, kBdModeCommandMask);
    if (!m_channel->IsSelected() || m_channel->OpenChannel() <= 0) return false;
    if (m_channel->SelectedChannelId() == kBdChannelNetwork && m_channel->CheckPrintServer() != kPrintServerSnmp) {
        return false;
    }
    const CsicCheckSettings& s = m_context.settings;
    m_channel->SetTimings(BdCmdChnlTimings{s.commandStartDelayMs});
    m_channel->SetReceiveTimeouts(BdReceiveTimeouts{s.receiveLocalMs, s.receiveNetworkMs});
    // The worker gets this window so its replies arrive as messages. The phase becomes asking only
    // after the request for slot 0 was sent.
    if (m_channel->StartBlockingThread(GetSafeHwnd(), s.commandPeriodMs) != 1) return false;
    m_nCurrentSlot = 0;
    if (!SendRequest(0)) return false;
    m_nPhase = kPhaseAsking;
    return true;
}

bool CInkInfoDlg::SendRequest(int slot) { return m_channel && m_channel->SendInkInfoRequest(kChipRequestKind, slot); }

void CInkInfoDlg::OnBdSendRev(WPARAM channel, LPARAM length) {
    // Replies on another channel handle are ignored.
    if (!m_channel || static_cast<BdHandle>(channel) != m_channel->Handle()) return;
    // A reply arriving after the last slot only marks the phase done.
    if (m_nCurrentSlot > kLastSlot) m_nPhase = kPhaseDone;
    if (m_nPhase != kPhaseAsking) return;
    const int slot = m_nCurrentSlot;
    bool parsed = false;
    BdCommandRecord record;
    // A reply counts as parsed only when PeekReply returns 1, the length and reply are non-empty,
    // and the analysis returns kParsed. Otherwise the row shows not available.
    if (m_channel->PeekReply(record) == 1) {
        m_channel->PopReply();
        if (static_cast<int>(length) > 0 && !record.reply.empty()) {
            parsed = csic::AnalyzeInfomationData(record.reply.data(), static_cast<int32_t>(record.reply.size()),
                                                 m_csicInfo, slot) == csic::kParsed;
        }
    }
    FillRow(slot, parsed);
    ++m_nCurrentSlot;
    // Example with kLastSlot 8: after slot 8 the counter is 9, so asking ends. If the send for
    // slot 3 fails, rows 3 to 8 are filled as not available.
    if (m_nCurrentSlot > kLastSlot || !SendRequest(m_nCurrentSlot)) {
        // The slots that could not be asked show nothing available.
        for (int rest = m_nCurrentSlot; rest <= kLastSlot; ++rest) FillRow(rest, false);
        m_nPhase = kPhaseDone;
    }
}

void CInkInfoDlg::SetCell(int slot, int column, const std::wstring& text) {
    std::wstring shown = text;
    // An empty cell shows the resource module's not-available string.
    if (shown.empty()) LoadResourceText(m_context.resources, csic::kInkInfoNotAvailable, shown);
    ::SetDlgItemTextW(GetSafeHwnd(), csic::InkInfoTextId(slot, column), shown.c_str());
}

void CInkInfoDlg::FillRow(int slot, bool parsed) {
    std::wstring cells[csic::kInkInfoColumns];
    if (parsed) {
        const csic::CsicInfo& info = m_csicInfo[slot];
        // The ink info file is read for each parsed row. The chip's wIC1 and wIC2 select the
        // cartridge.
        const csic::CsicValueReader read = CsicFileReader(m_context.inkInfoFile.c_str());
        const std::u16string at = CsicAtText(m_context.resources);
        // A COLOR entry replaces a BLACK one.
        csic::CartridgeMatch match = csic::FindCartridgeOfKind(read, at, csic::kCsicKindColor, info.wIC1, info.wIC2);
        if (!match.found) match = csic::FindCartridgeOfKind(read, at, csic::kCsicKindBlack, info.wIC1, info.wIC2);
        cells[csic::kColumnName] = Wide(match.name);
        if (const uint32_t label = csic::KindLabelId(match)) LoadResourceText(m_context.resources, label, cells[csic::kColumnKind]);

        std::wstring templ;
        // When ProductionDateText gives nothing, the date cell stays empty and so shows not
        // available.
        LoadResourceText(m_context.resources, csic::kInkInfoDateFormat, templ);
        if (auto date = csic::ProductionDateText(std::u16string(templ.begin(), templ.end()), info)) {
            cells[csic::kColumnDate] = Wide(*date);
        }
        // The logo result from DoModal feeds this cell. A non-zero string id is loaded from
        // resources; otherwise the cell uses its own text.
        const csic::GenuineCell genuine = csic::GenuineCellOf(info, m_nLogoResult, slot, kCsicBrandTexts,
                                                              std::size(kCsicBrandTexts));
        if (genuine.stringId != 0) {
            LoadResourceText(m_context.resources, genuine.stringId, cells[csic::kColumnGenuine]);
        } else {
            cells[csic::kColumnGenuine] = Wide(genuine.text);
        }
    }
    // Unparsed rows pass all-empty cells, so every column shows not available.
    for (int column = 0; column < csic::kInkInfoColumns; ++column) SetCell(slot, column, cells[column]);
}

void CInkInfoDlg::FillAllNotAvailable() {
    for (int slot = 0; slot <= kLastSlot; ++slot) FillRow(slot, false);
}

void CInkInfoDlg::Close() {
    // The worker ends (a pending receive cancelled) before the channel is released.
    if (m_channel) {
        // The reset makes a second Close, or the destructor, do nothing to the channel.
        m_channel->EndBlockingThread(1);
        m_channel.reset();
    }
}

INT_PTR CInkInfoDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_RESULT_BDSENDREV:
            OnBdSendRev(wParam, lParam);
            return TRUE;
        case WM_COMMAND:
            // OK and Cancel both end with IDCANCEL.
            if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
                Close();
                EndDialog(IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            Close();
            EndDialog(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace zev
