/*
 * Keeps the media picture and three media texts in step with the printer status. ShowWindow
 * records m_shown, and SetViewStatus does nothing while it is false, so statuses that arrive while
 * hidden are skipped. The picture is handled apart from the other controls: it needs both m_shown
 * and a non-zero indicator to be visible, and EnableWindow leaves it alone.
 */
#include "window/media_info_view.h"

#include "status/status_text.h"
#include "window/status_dialog_ids.h"

namespace zev {

namespace {
constexpr int kMediaTexts[] = {IDC_MEDIA_TYPE, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN};
constexpr int kMediaControls[] = {IDC_MEDIA_TITLE, IDC_MEDIA_TYPE, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN,
                                  IDC_MEDIA_LABEL1, IDC_MEDIA_LABEL2};
}  // namespace

void CMediaInfoView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    m_dialog = dialog;
    m_resources = setup.resourceModule;
    m_picture.SetModule(setup.Pictures());
    m_picture.Attach(Item(IDC_MEDIA_PICTURE), true);
    m_picture.SetSize(32, 32);
    // The picture stays hidden until a status with a non-zero media indicator arrives.
    if (HWND picture = Item(IDC_MEDIA_PICTURE)) ::ShowWindow(picture, SW_HIDE);
}

void CMediaInfoView::Release() { m_picture.Detach(); }

void CMediaInfoView::SetText(int id, const std::wstring& text) const {
    HWND h = Item(id);
    if (!h) return;
    wchar_t current[512] = {};
    ::GetWindowTextW(h, current, static_cast<int>(std::size(current)));
    if (text != current) ::SetWindowTextW(h, text.c_str());
}

void CMediaInfoView::ShowWindow(bool show) {
    m_shown = show;
    for (int id : kMediaControls) {
        if (HWND h = Item(id)) ::ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
    }
    if (HWND picture = Item(IDC_MEDIA_PICTURE)) ::ShowWindow(picture, show && m_pictureShown ? SW_SHOWNA : SW_HIDE);
}

void CMediaInfoView::EnableWindow(bool enable) {
    for (int id : kMediaControls) {
        if (HWND h = Item(id)) ::EnableWindow(h, enable ? TRUE : FALSE);
    }
}

void CMediaInfoView::SetViewStatus(const CPrinterStatus* status) {
    if (!m_shown) return;
    if (status && status->HasReply()) {
        EnableWindow(true);
        const uint32_t picture = status->GetMediaIndicator();
        // The bitmap is reloaded only when the indicator changes; an indicator of 0 leaves the
        // last bitmap loaded but hidden.
        if (picture != m_pictureId) {
            m_pictureId = picture;
            const WORD frame = static_cast<WORD>(picture);
            m_picture.SetBitmaps(1, &frame);
        }
        m_pictureShown = picture != 0;
        const StatusText texts[] = {status->GetMediaTypeText(), status->GetMediaSizeText(), status->GetPaperRemainText()};
        for (size_t i = 0; i < std::size(kMediaTexts); ++i) SetText(kMediaTexts[i], LoadStatusText(m_resources, texts[i]));
    } else {
        for (int id : kMediaTexts) SetText(id, L"");
        EnableWindow(false);
        m_pictureShown = false;
    }
    // Reapplies visibility so the picture follows the m_pictureShown value just set.
    ShowWindow(m_shown);
}

}  // namespace zev
