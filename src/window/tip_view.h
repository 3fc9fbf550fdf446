// The tip view of the status window: a rotating tip (one every 15 seconds, on a 3-second timer of
// the tip text control), the tips on/off button, the help button and the tip icon (631). The
// list and its rules are CTipList's.
#pragma once

#include <windows.h>

#include "foundation/gdi_owners.h"
#include "foundation/window_subclass.h"
#include "window/sub_view.h"
#include "window/tip_list.h"

namespace zev {

class CTipView : public CSubView {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 3000;

    CTipView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Release() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) override;

    void SetTipsOn(bool on);
    bool TipsOn() const { return m_tipsOn; }
    // Help context of the current tip; -1 when there is none.
    int32_t CurrentHelpContext() const;
    void ChangeNextTip();
    // The text of the current tip (empty without one).
    std::wstring GetTipString() const;
    bool TimerRunning() const { return m_timerRunning; }

private:
    static LRESULT TextProc(void* view, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Update();
    void ShowTip();
    void StartTimer();
    void StopTimer();

    CTipList m_list;
    ScopedIcon m_icon;
    bool m_tipsOn = true;
    bool m_timerRunning = false;
    WindowSubclass m_textSubclass;  // the tip text control, for its timer
};

}  // namespace zev
