// The progress view of the status window: the job being printed (document name fitted to its
// control, pages, paper size and media type, remaining time, a progress bar), the job picture,
// the stop and pause buttons, and the where-to-buy and maintenance utility buttons. The paused
// animation (bitmap 640) takes the place of the job animation while the job is paused.
#pragma once

#include <windows.h>

#include <string>

#include "controls/anim_picture.h"
#include "controls/color_bar.h"
#include "controls/highlight_button.h"
#include "window/sub_view.h"

namespace zev {

class CProgressView : public CSubView {
public:
    CProgressView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Release() override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) override;
    bool DrawItem(const DRAWITEMSTRUCT& item) override;

    void SetWhereToBuy(bool available, const std::wstring& caption);
    // The stop and cancel buttons (308, 310), and the pause button (309), as groups.
    void EnableStopButtons(bool enable);
    void EnablePauseButton(bool enable);

private:
    void Update();
    void SetDocumentName(const std::wstring& name);

    CAnimPicture m_animation;
    CAnimPicture m_jobPicture;
    CColorBar m_bar{0};  // grows from the left
    CHighlightButton m_whereToBuyButton;
    bool m_whereToBuy = false;
    bool m_stopEnabled = true;
    bool m_pauseEnabled = true;
    uint16_t m_property[3]{0xFFFF, 0xFFFF, 0xFFFF};
    bool m_detailsWritten = false;
    uint32_t m_jobId = 0;
    int m_pausedLook = -1;  // 0 running, 1 paused, -1 not set yet
    std::wstring m_document;
};

}  // namespace zev
