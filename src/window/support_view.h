// The support view of the status window: the support button, which opens the model's
// problem-solver document or support page, and the ink tank view control button, which shows
// or hides the ink meters in the progress layout.
#pragma once

#include <windows.h>

#include "window/sub_view.h"

namespace zev {

constexpr UINT kStringShowInkLevels = 1618;
constexpr UINT kStringHideInkLevels = 1619;

class CSupportView : public CSubView {
public:
    CSupportView();

    bool Initialize(HWND dialog, const DialogViewSetup& setup) override;
    void Show(bool show) override;
    void Enable(bool enable) override;
    void SetMode(int mode) override;

    // A support file or page was found; the registry knows how to open ".htm" documents.
    void SetSupportAvailable(bool available, bool htmlAssociation);
    // The model's "InkTankViewCtrl": the ink-view state becomes its opposite.
    void SetInkViewControl(bool control);
    void ToggleInkTankViewState();
    bool InkTankViewState() const { return m_bInkTankViewState; }

private:
    void SetInkTankViewCtrlButtonText();
    void Update();

    bool m_supportAvailable = false;
    bool m_htmlAssociation = false;
    bool m_inkViewControl = false;
    bool m_bInkTankViewState = true;
};

}  // namespace zev
