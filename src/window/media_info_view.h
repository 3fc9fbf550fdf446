// The media part of the maintenance tank view: the paper loaded or in use as a picture (the
// status's media indicator: bitmap 1909 no paper, 1910 roll, 1911 sheet; 32 x 32) and three texts:
// the media type, the media size and the paper remaining.
#pragma once

#include <windows.h>

#include "controls/anim_picture.h"
#include "window/sub_view.h"

namespace zev {

class CMediaInfoView {
public:
    void Initialize(HWND dialog, const DialogViewSetup& setup);
    void Release();
    void ShowWindow(bool show);
    void EnableWindow(bool enable);
    void SetViewStatus(const CPrinterStatus* status);

private:
    HWND Item(int id) const { return ::GetDlgItem(m_dialog, id); }
    void SetText(int id, const std::wstring& text) const;

    HWND m_dialog = nullptr;
    HMODULE m_resources = nullptr;
    CAnimPicture m_picture;
    bool m_shown = false;
    bool m_pictureShown = false;
    uint32_t m_pictureId = 0;
};

}  // namespace zev
