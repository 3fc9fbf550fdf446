/*
 * Drives the status window's look through seven sub-views, kept in m_views in SubViewIndex order,
 * which every loop here follows. Initialize must succeed first, and m_initialized makes Release
 * act once per successful or failed Initialize. ChangeDialogType applies the type's table row to
 * each view, then sets the button texts, frame, caption, layout and presentation. SetViewStatus
 * hands each record to every view and then works out the button types, which reach the frame
 * through ApplyFrame. Relayout stacks the shown views and sizes the window to them, keeping the
 * width read at initialisation.
 */
#include "window/dialog_view.h"

#include "foundation/reg_key.h"
#include "status/status_text.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// Value under the printer's target key. Initialize reads it with a default of 1, and SetTips
// writes 1 or 0.
constexpr wchar_t kDisplayTips[] = L"DisplayTips";

}  // namespace

// The pointers follow SubViewIndex order, so m_views[v] matches column v of kSubViewConfig.
CDialogView::CDialogView()
    : m_views{&m_statusView, &m_progressView, &m_supportView, &m_inkTankView, &m_maintenanceTankView,
              &m_buttonView, &m_tipView} {}

CDialogView::~CDialogView() { Release(); }

bool CDialogView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    m_hwnd = dialog;
    m_setup = setup;
    for (CSubView* view : m_views) {
        if (!view->Initialize(dialog, setup)) {
            m_initialized = true;  // release what the views before it made
            Release();
            return false;
        }
    }
    m_initialized = true;
    // Tips stay on when there is no target key or the key does not open.
    DWORD tips = 1;
    if (!setup.targetKey.empty()) {
        CRegKey key(HKEY_CURRENT_USER, setup.targetKey.c_str());
        if (key.IsOpen()) tips = key.ReadDword(kDisplayTips, 1);
    }
    m_tipView.SetTipsOn(tips != 0);
    RECT r{};
    ::GetWindowRect(dialog, &r);
    // The width is taken once here and reused by every Relayout, which changes only the height.
    m_width = r.right - r.left;
    m_mainType = kButtonClose;
    m_subType = kButtonNone;
    return true;
}

void CDialogView::Release() {
    if (!m_initialized) return;
    m_initialized = false;
    for (CSubView* view : m_views) view->Release();
    // Runs after the views are released, and only when a closer was set.
    if (m_closeCartridgeDialog) m_closeCartridgeDialog();
}

void CDialogView::WriteCaption() {
    std::wstring title;
    LoadResourceText(m_setup.resourceModule, kStringWindowTitle, title);
    // The result is kept in m_caption so OnSize and the minimized progress caption can rebuild the
    // text from it.
    m_caption = WideText(MakeCaption(m_type, U16Text(title), U16Text(m_setup.printerName), U16Text(m_setup.portName)));
    ::SetWindowTextW(m_hwnd, m_caption.c_str());
}

void CDialogView::ApplyFrame() {
    const FrameRule frame = FrameFor(m_type, m_mainType);
    if (HMENU menu = ::GetSystemMenu(m_hwnd, FALSE)) {
        ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (frame.closeEnabled ? MF_ENABLED : MF_GRAYED));
        ::EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | (frame.minimizeEnabled ? MF_ENABLED : MF_GRAYED));
    }
    const LONG_PTR style = ::GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    // Only the minimize box bit changes. The style is written, with SWP_FRAMECHANGED so the frame
    // redraws, only when the bit actually flips.
    const LONG_PTR wanted = frame.minimizeBox ? (style | WS_MINIMIZEBOX) : (style & ~LONG_PTR{WS_MINIMIZEBOX});
    if (wanted != style) {
        ::SetWindowLongPtrW(m_hwnd, GWL_STYLE, wanted);
        ::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

int CDialogView::ChangeDialogType(int type) {
    const int previous = m_type;
    // Returns early only when both the type and the ink tank view's visibility are unchanged. This
    // lets ToggleInkTankView pass the current type and still reapply the table after the support
    // view's state flips.
    if (type == m_type && m_supportView.InkTankViewState() == m_inkTankView.IsShown()) return previous;
    m_type = type;
    WriteCaption();
    const bool inkViewState = m_supportView.InkTankViewState();
    for (size_t v = 0; v < kSubViewCount; ++v) {
        const SubViewConfig& config = SubViewConfigFor(type, v);
        CSubView* view = m_views[v];
        // Mode 0 in the table leaves the view's current mode.
        if (config.mode != 0) view->SetMode(config.mode);
        view->Show(IsShownBy(config, inkViewState));
        view->Enable(config.enabled);
    }
    const int normal = NormaliseDialogType(type);
    // A stop type left from another type becomes close before the button texts are written.
    if (normal == ZEV_DLGTYPE_DETAIL && m_mainType == kButtonStop) m_mainType = kButtonClose;
    if (SubViewConfigFor(type, kButtonView).setButtonTexts) m_buttonView.SetButtonTypes(m_mainType, m_subType);
    ApplyFrame();
    // Restores a minimized window, because Relayout skips sizing while the window is iconic.
    if (::IsIconic(m_hwnd)) ::ShowWindow(m_hwnd, SW_RESTORE);
    // The cartridge information dialog stays open only in the detail type.
    if (normal != ZEV_DLGTYPE_DETAIL && m_closeCartridgeDialog) m_closeCartridgeDialog();
    Relayout();
    Present(type);
    // Progress windows are shown without activation, so they get no default focus.
    if (normal != ZEV_DLGTYPE_PROGRESS) m_buttonView.SetDefaultFocus();
    return previous;
}

void CDialogView::SetButtonTypes(int32_t mainType, int32_t subType) {
    if (mainType == m_mainType && subType == m_subType) return;
    m_mainType = mainType;
    m_subType = subType;
    m_buttonView.SetButtonTypes(mainType, subType);
    ApplyFrame();
}

void CDialogView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    for (CSubView* view : m_views) view->SetViewStatus(status, progress);
    const int normal = NormaliseDialogType(m_type);
    // Only a minimized progress window with a nonzero total shows a percentage; 45 of 100 done
    // gives "(45%) " plus the stored caption.
    if (normal == ZEV_DLGTYPE_PROGRESS && ::IsIconic(m_hwnd) && progress && progress->dwProgress[1] != 0) {
        const uint32_t percent = PercentDone(progress->dwProgress[0], progress->dwProgress[1]);
        ::SetWindowTextW(m_hwnd, WideText(PercentCaption(percent, U16Text(m_caption))).c_str());
    }
    if (status && (normal == ZEV_DLGTYPE_POPUP || normal == ZEV_DLGTYPE_DETAIL)) {
        // A job id of 0 means no job, so a cancel button falls back to close.
        const bool hasJob = progress && progress->dwJobId != 0;
        const ButtonTypes b = MapButtonTypes(m_type, status->GetButton1(), status->GetButton2(), hasJob);
        SetButtonTypes(b.main, b.sub);
    }
}

void CDialogView::Show(int command) {
    // The hidden progress type turns every request into a hide, so m_shown stays false and Present
    // does nothing.
    if (NormaliseDialogType(m_type) == ZEV_DLGTYPE_HIDEPROGRESS && command != SW_HIDE) command = SW_HIDE;
    m_shown = command != SW_HIDE;
    ::ShowWindow(m_hwnd, command);
}

void CDialogView::Present(int type) {
    if (!m_shown) return;
    if (type == 0) type = m_type;
    switch (NormaliseDialogType(type)) {
        // Making the window topmost and then not topmost raises it above other windows without
        // leaving it topmost or taking the focus.
        case ZEV_DLGTYPE_PROGRESS:
            ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
            ::SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::SetWindowPos(m_hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case ZEV_DLGTYPE_HIDEPROGRESS:
            ::ShowWindow(m_hwnd, SW_HIDE);
            break;
        default:
            ::ShowWindow(m_hwnd, SW_SHOW);
            ::SetForegroundWindow(m_hwnd);
            break;
    }
}

void CDialogView::Relayout() {
    if (!m_hwnd) return;
    // Hidden views are skipped: shown views of height 40 and 60 sit at 0 and 40, for a client
    // height of 100.
    int y = 0;
    for (CSubView* view : m_views) {
        if (!view->IsShown()) continue;
        view->MoveTo(y);
        y += view->Height();
    }
    if (::IsIconic(m_hwnd)) return;  // a minimized window has no frame to measure
    RECT window{}, client{};
    ::GetWindowRect(m_hwnd, &window);
    ::GetClientRect(m_hwnd, &client);
    // The non-client height is window height minus client height, so the window ends up y plus
    // that tall.
    const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, m_width, y + frameHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
}

void CDialogView::OnSize(UINT sizeType) {
    // Restoring puts back the plain caption that SetViewStatus replaced with a percentage while
    // the window was minimized.
    if (sizeType == SIZE_RESTORED && !m_caption.empty()) ::SetWindowTextW(m_hwnd, m_caption.c_str());
    if (sizeType != SIZE_MINIMIZED) Relayout();
}

void CDialogView::SetTips(bool on) {
    // An unchanged setting returns before touching the layout or the registry.
    if (on == m_tipView.TipsOn()) return;
    m_tipView.SetTipsOn(on);
    Relayout();
    if (!m_setup.targetKey.empty()) {
        // Stores the choice under the same value Initialize reads, so the next Initialize starts
        // with it.
        CRegKey key(HKEY_CURRENT_USER, m_setup.targetKey.c_str(), true);
        if (key.IsOpen()) key.WriteDword(kDisplayTips, on ? 1 : 0);
    }
}

void CDialogView::ToggleInkTankView() {
    m_supportView.ToggleInkTankViewState();
    ChangeDialogType(m_type);
}

void CDialogView::EnableMainButtons(bool enable) { m_buttonView.Enable(enable); }

void CDialogView::SetWhereToBuy(bool available, const std::wstring& caption) {
    m_buttonView.SetWhereToBuy(available, caption);
    m_progressView.SetWhereToBuy(available, caption);
}

HBRUSH CDialogView::OnCtlColorStatic(HDC dc, HWND control) const {
    COLORREF colour{};
    // Controls the maintenance tank view does not colour get null and no colour change.
    if (!m_maintenanceTankView.ValueColour(control, colour)) return nullptr;
    ::SetTextColor(dc, colour);
    ::SetBkColor(dc, RGB(255, 255, 255));
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
}

BOOL CDialogView::DrawItem(const DRAWITEMSTRUCT* item) {
    if (!item) return FALSE;
    for (CSubView* view : m_views) {
        // The first view that claims the item wins; later views are not asked.
        if (view->DrawItem(*item)) return TRUE;
    }
    return FALSE;
}

}  // namespace zev
