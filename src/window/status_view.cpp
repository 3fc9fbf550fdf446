/*
 * Fills and lays out the status view from a printer status: the two message IDs become title and
 * text, and the dialog type row picks the picture frames, the animation frames, the info icon and
 * whether the trouble button shows. Initialize must run first; it hides the area markers, makes
 * the bold title font and the info icon, and binds both animated pictures. Each setter stores its
 * state and then calls Update, which derives every control's visibility and enabling from shown,
 * enabled, mode and the last status.
 */
#include "window/status_view.h"

#include <iterator>

#include "window/status_dialog_ids.h"

namespace zev {

namespace {

constexpr int kTitlePoints = 12;
constexpr UINT kInfoIcon = 631;

// Frames of the state animation by the kind of the state.
struct StateFrames {
    int32_t kind;
    WORD frames[3];
    int count;
};
// A kind with no row here leaves the animation on its previous frames; the zero pads the two-frame
// rows and is not passed on, since count limits the frames used.
constexpr StateFrames kStateFrames[] = {
    {511, {595, 596, 597}, 3},
    {510, {598, 599, 0}, 2},
    {512, {600, 601, 0}, 2},
};

}  // namespace

CStatusView::CStatusView() : CSubView(IDC_MARK_STATUS_TOP, IDC_MARK_STATUS_BOTTOM) {}

bool CStatusView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup) || !Item(IDC_STATUS_TEXT)) return false;
    AddControls({IDC_STATE_ANIMATION, IDC_STATUS_PICTURE, IDC_STATUS_TEXT, IDC_STATUS_TITLE, IDC_STATUS_INFO_ICON,
                 IDC_TROUBLE_SHOOT_BTN, IDC_STATUS_EXTRA_TEXT, IDC_MARK_STATUS_AREA1, IDC_MARK_STATUS_AREA2});
    const int areas[2] = {IDC_MARK_STATUS_AREA1, IDC_MARK_STATUS_AREA2};
    for (int i = 0; i < 2; ++i) {
        HWND area = Item(areas[i]);
        m_hasArea[i] = area != nullptr;
        if (!area) continue;
        ::ShowWindow(area, SW_HIDE);
        // Areas are kept relative to the band's top so that PlaceStatusText still lands the text
        // right after MoveTo shifts the band.
        m_area[i] = ControlRect(dialog, area);
        ::OffsetRect(&m_area[i], 0, -Top());
    }
    if (HWND title = Item(IDC_STATUS_TITLE)) {
        LOGFONTW lf{};
        HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
        ::GetObjectW(dialogFont ? static_cast<HGDIOBJ>(dialogFont) : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        ScopedGetDC screen(nullptr);
        // Points to pixels: at 96 dots per inch MulDiv(12, 96, 72) gives 16, so lfHeight is -16, a
        // character height; at 144 dots per inch it is -24.
        lf.lfHeight = -::MulDiv(kTitlePoints, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
        lf.lfWeight = FW_BOLD;
        m_titleFont.Reset(::CreateFontIndirectW(&lf));
        if (m_titleFont) ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.Get()), FALSE);
    }
    if (HWND icon = Item(IDC_STATUS_INFO_ICON)) {
        m_infoIcon.Reset(static_cast<HICON>(::LoadImageW(setup.Pictures(), MAKEINTRESOURCEW(kInfoIcon), IMAGE_ICON,
                                                         16, 16, LR_DEFAULTCOLOR)));
        if (m_infoIcon) ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(m_infoIcon.Get()), 0);
    }
    m_animation.SetModule(setup.Pictures());
    m_animation.Attach(Item(IDC_STATE_ANIMATION), true);
    m_animation.SetSize(120, 42);
    m_picture.SetModule(setup.Pictures());
    m_picture.Attach(Item(IDC_STATUS_PICTURE), true);
    m_picture.SetSize(111, 88);
    return true;
}

void CStatusView::Release() {
    // The controls keep no handle of ours after this: the icon and font are taken back first.
    if (HWND icon = Item(IDC_STATUS_INFO_ICON)) ::SendMessageW(icon, STM_SETICON, 0, 0);
    if (HWND title = Item(IDC_STATUS_TITLE)) ::SendMessageW(title, WM_SETFONT, 0, FALSE);
    m_animation.Detach();
    m_picture.Detach();
    m_infoIcon.Reset();
    m_titleFont.Reset();
}

void CStatusView::Update() {
    const bool shown = IsShown();
    for (int id : {IDC_STATE_ANIMATION, IDC_STATUS_PICTURE, IDC_STATUS_TEXT, IDC_STATUS_TITLE}) ShowItem(id, shown);
    ShowItem(IDC_STATUS_INFO_ICON, shown && m_attention);
    ShowItem(IDC_TROUBLE_SHOOT_BTN, shown && m_hasTrouble);
    EnableItem(IDC_TROUBLE_SHOOT_BTN, shown && m_hasTrouble && IsEnabled());
    // Mode 2 hides the extra text; its enabling ignores whether the view is shown.
    ShowItem(IDC_STATUS_EXTRA_TEXT, shown && Mode() != 2);
    EnableItem(IDC_STATUS_EXTRA_TEXT, IsEnabled() && Mode() != 2);
}

void CStatusView::Show(bool show) {
    CSubView::Show(show);
    Update();
}

void CStatusView::Enable(bool enable) {
    CSubView::Enable(enable);
    Update();
}

void CStatusView::PlaceStatusText() {
    // Mode 2 places the text in the second area and every other mode in the first; a missing area
    // leaves the text where the template put it.
    const int i = Mode() == 2 ? 1 : 0;
    HWND text = Item(IDC_STATUS_TEXT);
    if (!text || !m_hasArea[i]) return;
    const RECT& r = m_area[i];
    ::SetWindowPos(text, nullptr, r.left, r.top + Top(), r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CStatusView::SetMode(int mode) {
    // Modes outside 1..5 are ignored entirely, leaving mode, text and layout unchanged.
    if (mode < 1 || mode > 5) return;
    // The extra text is cleared only on a real mode change, not when the same mode is set again.
    if (mode != Mode()) SetItemText(IDC_STATUS_EXTRA_TEXT, L"");
    CSubView::SetMode(mode);
    PlaceStatusText();
    Update();
}

void CStatusView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    (void)progress;
    if (!status) return;
    SetItemText(IDC_STATUS_TITLE, LoadText(static_cast<UINT>(status->GetMessageId1())));
    SetItemText(IDC_STATUS_TEXT, LoadText(static_cast<UINT>(status->GetMessageId2())));
    const DialogTypeRow& row = status->GetDialogType();
    const int32_t pictures[2] = {row.nValue3, row.nValue4};
    // A second picture ID of 0 gives a single still frame; the pictures are reloaded only when
    // either ID changes.
    if (pictures[0] != m_pictureIds[0] || pictures[1] != m_pictureIds[1]) {
        const WORD frames[2] = {static_cast<WORD>(pictures[0]), static_cast<WORD>(pictures[1])};
        m_picture.SetBitmaps(pictures[1] != 0 ? 2 : 1, frames);
    }
    if (row.nValue1 != m_kind || pictures[0] != m_pictureIds[0]) {
        for (const StateFrames& f : kStateFrames) {
            if (f.kind == row.nValue1) m_animation.SetBitmaps(f.count, f.frames);
        }
    }
    m_pictureIds[0] = pictures[0];
    m_pictureIds[1] = pictures[1];
    m_kind = row.nValue1;
    m_attention = row.nValue5 != 0;
    m_hasTrouble = status->GetTroubleInfo().dwType != 0;
    Update();
}

}  // namespace zev
