// The maintenance tank view of the status window: up to three maintenance tanks shown as
// percentages with a state picture (15111 normal, 15112 warning, 15113 error; 73 x 42), and the
// embedded media view. A tank value with a warning is drawn in red.
#pragma once

#include <windows.h>

#include "controls/anim_picture.h"
#include "window/consumables_rules.h"
#include "window/media_info_view.h"
#include "window/sub_view.h"

namespace zev {

class CMaintenanceTankView : public CSubView {
public:
    CMaintenanceTankView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Release() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) override;

    // Text colour of a tank value control; false for a control that is not a tank value.
    bool ValueColour(HWND control, COLORREF& colour) const;
    int TankCount() const { return m_tankCount; }

private:
    void Update();

    CAnimPicture m_picture;
    CMediaInfoView m_media;
    int m_tankCount = 0;
    bool m_matched = false;  // the last status had the model's tank count
    MaintenanceDisplay m_display;
};

}  // namespace zev
