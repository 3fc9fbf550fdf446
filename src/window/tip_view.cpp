/*
 * Shows a CTipList in the status window's tip controls: Initialize fills the list from the
 * resource module and subclasses the text control, whose WM_TIMER calls Tick and redraws the tip
 * when it advances. Show starts the timer, and hiding stops both the timer and the list.
 * SetViewStatus passes each printer status to the list and restarts the timer when the display
 * changed.
 */
#include "window/tip_view.h"

#include "foundation/text_util.h"
#include "status/status_text.h"
#include "window/status_dialog_ids.h"

namespace zev {

namespace {
constexpr UINT kTipIcon = 631;
}  // namespace

CTipView::CTipView() : CSubView(IDC_MARK_TIP_TOP, IDC_MARK_TIP_BOTTOM) {}

bool CTipView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup)) return false;
    AddControls({IDC_TIP_BTN, IDC_TIP_TEXT, IDC_TIP_ICON, IDC_TIP_HELP_BTN});
    HMODULE module = setup.resourceModule;
    m_list.Load([module](uint32_t id) -> std::optional<std::u16string> {
        std::wstring text;
        if (!LoadResourceText(module, id, text)) return std::nullopt;
        return U16Text(text);
    });
    // The 16x16 icon comes from the picture module and stays in m_icon while the control shows it.
    if (HWND icon = Item(IDC_TIP_ICON)) {
        m_icon.Reset(static_cast<HICON>(::LoadImageW(setup.Pictures(), MAKEINTRESOURCEW(kTipIcon), IMAGE_ICON, 16, 16,
                                                     LR_DEFAULTCOLOR)));
        if (m_icon) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(m_icon.Get()), 0);
    }
    if (HWND text = Item(IDC_TIP_TEXT)) {
        // The timer is set on this control, so its WM_TIMER reaches TextProc only through this
        // subclass.
        m_textSubclass.Attach(text, this, TextProc);
    }
    ShowTip();
    return true;
}

void CTipView::Release() {
    // The timer stops before the subclass goes, and the icon is taken off the control before it is
    // destroyed.
    StopTimer();
    m_textSubclass.Detach();
    if (HWND icon = Item(IDC_TIP_ICON)) ::SendMessageW(icon, STM_SETICON, 0, 0);
    m_icon.Reset();
}

LRESULT CTipView::TextProc(void* view, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kTimerId) {
        auto* self = static_cast<CTipView*>(view);
        if (self->m_list.Tick()) self->ShowTip();
        return 0;
    }
    return WindowSubclass::CallPrevious(hwnd, msg, wParam, lParam);
}

void CTipView::StartTimer() {
    HWND text = Item(IDC_TIP_TEXT);
    // No timer without the subclass, since nothing else handles its message; m_timerRunning keeps
    // one timer at a time.
    if (!text || !m_textSubclass.Window() || m_timerRunning) return;
    m_timerRunning = ::SetTimer(text, kTimerId, kTimerMs, nullptr) != 0;
}

void CTipView::StopTimer() {
    if (!m_timerRunning) return;
    if (HWND text = Item(IDC_TIP_TEXT)) ::KillTimer(text, kTimerId);
    m_timerRunning = false;
}

std::wstring CTipView::GetTipString() const {
    const auto tip = m_list.Current();
    return tip ? LoadText(tip->textId) : std::wstring();
}

int32_t CTipView::CurrentHelpContext() const {
    const auto tip = m_list.Current();
    if (!tip) return -1;
    const std::wstring help = LoadText(tip->helpId);
    return ParseHelpContext(U16Text(help));
}

void CTipView::ShowTip() { SetItemText(IDC_TIP_TEXT, GetTipString()); }

void CTipView::ChangeNextTip() {
    m_list.Next();
    ShowTip();
}

void CTipView::Update() {
    const bool shown = IsShown();
    ShowItem(IDC_TIP_BTN, shown);
    for (int id : {IDC_TIP_TEXT, IDC_TIP_HELP_BTN, IDC_TIP_ICON}) {
        ShowItem(id, shown && m_tipsOn);
        // Text, help button and icon appear only with tips on; the tips button follows the view
        // alone.
        EnableItem(id, IsEnabled() && m_tipsOn);
    }
    EnableItem(IDC_TIP_BTN, IsEnabled());
}

void CTipView::Show(bool show) {
    CSubView::Show(show);
    if (show) {
        // A hide sets the index to -1, so showing again starts at the first tip.
        if (m_list.Index() < 0) ChangeNextTip();
        StartTimer();
    } else {
        StopTimer();
        m_list.Stop();
    }
    Update();
}

void CTipView::Enable(bool enable) {
    CSubView::Enable(enable);
    Update();
    if (enable && IsShown()) {
        if (HWND button = Item(IDC_TIP_BTN)) ::SendMessageW(Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    }
}

void CTipView::SetTipsOn(bool on) {
    m_tipsOn = on;
    Update();
}

void CTipView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    StatusBuff buff{};
    // Applied only with a progress record and a status whose buffer read returns 1.
    if (!progress || !status || status->GetStatusBuff(&buff) != 1) return;
    const bool changed = m_list.ApplyStatus(buff.qwInkStateMask, buff.qwWarningMask, buff.dwData24, progress->dwJobId,
                                            progress->bExtraRead != 0, progress->dwExtra);
    if (changed) {
        // Restarting gives the new tip a full 3-second interval before the next tick.
        StopTimer();
        ShowTip();
        if (IsShown()) StartTimer();
    }
}

}  // namespace zev
