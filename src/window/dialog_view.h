// The look of the status window: its seven sub-views stacked from top to bottom, the dialog type
// (popup, detail, progress, hidden progress) with the frame and caption of each, and the texts
// of the main and sub buttons. The controller tells it the type and hands it every status and
// progress record; the view never opens or closes the window by itself.
//
// The dialog is created from template 102 of the resource module. Its ink meters need the
// "OVInkMeterLIB" class before the dialog is created: whoever creates the dialog holds a
// CInkMeterClassUse while it exists.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "window/button_view.h"
#include "window/dialog_layout_rules.h"
#include "window/ink_tank_view.h"
#include "window/maintenance_tank_view.h"
#include "window/progress_view.h"
#include "window/status_view.h"
#include "window/sub_view.h"
#include "window/support_view.h"
#include "window/tip_view.h"

namespace zev {

constexpr UINT kStringWindowTitle = 1100;

class CDialogView {
public:
    CDialogView();
    ~CDialogView();
    CDialogView(const CDialogView&) = delete;
    CDialogView& operator=(const CDialogView&) = delete;

    // Initialises the sub-views in order; false when any fails (the window then does not open).
    // Reads "DisplayTips" of the printer's registration (default on).
    bool Initialize(HWND dialog, const DialogViewSetup& setup);
    // Releases the sub-views in order and closes the cartridge information dialog.
    void Release();

    // Switches the dialog type; the previous type.
    int ChangeDialogType(int type);
    int DialogType() const { return m_type; }
    // A new status (null: none) and progress record (null: no valid record).
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress);

    // SW_* request; in the hidden progress type a show request hides.
    void Show(int command);
    bool IsShown() const { return m_shown; }
    // Brings the window up for a type (0: the current one), only while it may be shown.
    void Present(int type = 0);
    // Stacks the shown sub-views and sizes the window to them, without moving it.
    void Relayout();
    // WM_SIZE of the window: a restored window gets its plain caption back; relays out.
    void OnSize(UINT sizeType);

    void SetTips(bool on);
    bool TipsOn() const { return m_tipView.TipsOn(); }
    // The ink tank view control button: toggles the support view's ink-view state and relays out.
    void ToggleInkTankView();
    // "InkTankViewCtrl" of the model profile.
    void SetInkViewControl(bool control) { m_supportView.SetInkViewControl(control); }
    void SetSupportAvailable(bool available, bool htmlAssociation) {
        m_supportView.SetSupportAvailable(available, htmlAssociation);
    }

    // Button groups: stop and cancel (308, 310), pause (309), main and sub (1, 325).
    void EnableStopButtons(bool enable) { m_progressView.EnableStopButtons(enable); }
    void EnablePauseButton(bool enable) { m_progressView.EnablePauseButton(enable); }
    void EnableMainButtons(bool enable);

    void SetWhereToBuy(bool available, const std::wstring& caption);

    // WM_CTLCOLORSTATIC of a control the view colours (the maintenance tank values): the brush,
    // or null when the control is not the view's.
    HBRUSH OnCtlColorStatic(HDC dc, HWND control) const;
    // WM_DRAWITEM; TRUE when a view drew the item.
    BOOL DrawItem(const DRAWITEMSTRUCT* item);

    int32_t MainButtonType() const { return m_mainType; }
    int32_t SubButtonType() const { return m_subType; }
    const std::wstring& Caption() const { return m_caption; }
    int32_t CurrentHelpContext() const { return m_tipView.CurrentHelpContext(); }

    // Closing the cartridge information dialog, which the controller owns (none by default).
    void SetCartridgeDialogCloser(std::function<void()> closer) { m_closeCartridgeDialog = std::move(closer); }

    CStatusView& StatusView() { return m_statusView; }
    CProgressView& ProgressView() { return m_progressView; }
    CSupportView& SupportView() { return m_supportView; }
    CInkTankView& InkTankView() { return m_inkTankView; }
    CMaintenanceTankView& MaintenanceTankView() { return m_maintenanceTankView; }
    CButtonView& ButtonView() { return m_buttonView; }
    CTipView& TipView() { return m_tipView; }

private:
    void WriteCaption();
    void ApplyFrame();
    void SetButtonTypes(int32_t mainType, int32_t subType);

    CStatusView m_statusView;
    CProgressView m_progressView;
    CSupportView m_supportView;
    CInkTankView m_inkTankView;
    CMaintenanceTankView m_maintenanceTankView;
    CButtonView m_buttonView;
    CTipView m_tipView;
    std::array<CSubView*, kSubViewCount> m_views;

    HWND m_hwnd = nullptr;
    DialogViewSetup m_setup;
    bool m_initialized = false;
    bool m_shown = false;
    int m_type = 0;
    int m_width = 0;
    int32_t m_mainType = kButtonClose;
    int32_t m_subType = kButtonNone;
    std::wstring m_caption;
    std::function<void()> m_closeCartridgeDialog;
};

}  // namespace zev
