// The status view of the status window: the status title and text (the two message IDs of the
// status), the status picture, the state animation, the info icon and the troubleshooting button.
//
// Pictures, chosen from the status's dialog type row:
// - value 3 is the status picture (111 x 88); a non-zero value 4 is a second frame that
//   alternates with it, so that the picture's sign blinks;
// - value 1 is the kind of the state (510 warning, 511 normal, 512 error), which picks the frames
//   of the state animation (120 x 42): 595 .. 597, 598 .. 599 or 600 .. 601;
// - value 5 is 1 for a status that needs the user's attention: the info icon is shown then.
#pragma once

#include <windows.h>

#include <string>

#include "controls/anim_picture.h"
#include "foundation/gdi_owners.h"
#include "window/sub_view.h"

namespace zev {

class CStatusView : public CSubView {
public:
    CStatusView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Release() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetMode(int mode) override;
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) override;

private:
    void Update();
    void PlaceStatusText();

    CAnimPicture m_animation;
    CAnimPicture m_picture;
    ScopedFont m_titleFont;
    ScopedIcon m_infoIcon;
    RECT m_area[2]{};  // the status text in mode 1 and in mode 2, from the band's top
    bool m_hasArea[2]{};
    bool m_hasTrouble = false;
    bool m_attention = false;
    int32_t m_pictureIds[2]{-1, -1};
    int32_t m_kind = -1;
};

}  // namespace zev
