/*
 * Shows up to kMaintTanks maintenance tank levels and a state picture, plus the embedded media
 * view. Initialize reads the model's tank count once from the dat file. SetViewStatus turns each
 * status into a MaintenanceDisplay and writes the texts, then calls Update, which alone decides
 * visibility and enabling from IsShown, IsEnabled, the tank count and whether the status matched.
 * Show and Enable pass the same state to the media view before calling Update.
 */
#include "window/maintenance_tank_view.h"

#include "window/status_dialog_ids.h"

namespace zev {

namespace {

struct TankControls {
    int label;
    int value;
};
// Index t of this table is tank t of MaintenanceDisplay, so the order must match the display's
// tanks.
constexpr TankControls kTanks[kMaintTanks] = {
    {IDC_MAINT_LABEL1, IDC_MAINT_VALUE1},
    {IDC_MAINT_LABEL2, IDC_MAINT_VALUE2},
    {IDC_MAINT_LABEL3, IDC_MAINT_VALUE3},
};
constexpr COLORREF kWarningColour = RGB(255, 0, 0);

}  // namespace

CMaintenanceTankView::CMaintenanceTankView() : CSubView(IDC_MARK_MAINT_TOP, IDC_MARK_MAINT_BOTTOM) {}

bool CMaintenanceTankView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup)) return false;
    AddControls({IDC_MAINT_TITLE, IDC_MAINT_PICTURE, IDC_MEDIA_TITLE, IDC_MEDIA_TYPE, IDC_MEDIA_SIZE,
                 IDC_MEDIA_REMAIN, IDC_MEDIA_LABEL1, IDC_MEDIA_LABEL2, IDC_MEDIA_PICTURE});
    for (const TankControls& t : kTanks) AddControls({t.label, t.value});
    // The count is read only here, and each later status is checked against it by
    // MaintenanceDisplayFor.
    m_tankCount = ClampMaintenanceTankCount(static_cast<int>(::GetPrivateProfileIntW(
        setup.modelId.c_str(), L"MaintenanceTankNum", 0, setup.datFile.c_str())));
    m_picture.SetModule(setup.Pictures());
    m_picture.Attach(Item(IDC_MAINT_PICTURE), true);
    m_picture.SetSize(73, 42);
    m_media.Initialize(dialog, setup);
    return true;
}

void CMaintenanceTankView::Release() {
    m_picture.Detach();
    m_media.Release();
}

void CMaintenanceTankView::Update() {
    const bool shown = IsShown();
    const bool tanks = shown && m_tankCount > 0;
    ShowItem(IDC_MAINT_TITLE, tanks);
    ShowItem(IDC_MAINT_PICTURE, tanks && m_matched);
    for (size_t t = 0; t < kMaintTanks; ++t) {
        // With m_tankCount 2, tanks 0 and 1 show their labels and tank 2 stays hidden.
        const bool inUse = tanks && static_cast<int>(t) < m_tankCount;
        const TankDisplay& d = m_display.tanks[t];
        ShowItem(kTanks[t].label, inUse);
        // A value shows only for a matched status whose display marks it valueShown. After an
        // unmatched status, old texts stay in the controls but are hidden.
        ShowItem(kTanks[t].value, inUse && m_matched && d.valueShown);
        const bool enable = IsEnabled() && m_matched;
        EnableItem(kTanks[t].label, enable);
        EnableItem(kTanks[t].value, enable);
    }
    EnableItem(IDC_MAINT_TITLE, IsEnabled() && m_matched);
}

void CMaintenanceTankView::Show(bool show) {
    CSubView::Show(show);
    m_media.ShowWindow(show);
    Update();
}

void CMaintenanceTankView::Enable(bool enable) {
    CSubView::Enable(enable);
    m_media.EnableWindow(enable);
    Update();
}

void CMaintenanceTankView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    (void)progress;
    StatusBuff buff{};
    // Only a GetStatusBuff result of 1 counts; a null status or any other result resets the
    // display to its defaults.
    if (status && status->GetStatusBuff(&buff) == 1) {
        m_display = MaintenanceDisplayFor(buff, m_tankCount);
    } else {
        m_display = MaintenanceDisplay{};
    }
    m_matched = m_display.matched;
    if (m_matched) {
        const WORD picture = m_display.picture;
        m_picture.SetBitmaps(1, &picture);
        for (size_t t = 0; t < kMaintTanks; ++t) {
            const TankDisplay& d = m_display.tanks[t];
            SetItemText(kTanks[t].value, d.valueShown ? std::to_wstring(d.value) + L"%" : std::wstring());
            // Repaints the value even when its text is unchanged, so a change in its warning
            // colour is drawn.
            if (HWND value = Item(kTanks[t].value)) ::InvalidateRect(value, nullptr, TRUE);
        }
    }
    Update();
    m_media.SetViewStatus(status);
}

bool CMaintenanceTankView::ValueColour(HWND control, COLORREF& colour) const {
    for (size_t t = 0; t < kMaintTanks; ++t) {
        if (control && control == Item(kTanks[t].value)) {
            // A null control never matches, even when a tank value control is missing.
            colour = m_display.tanks[t].warning ? kWarningColour : ::GetSysColor(COLOR_BTNTEXT);
            return true;
        }
    }
    return false;
}

}  // namespace zev
