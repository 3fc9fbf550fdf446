/*
 * Drives the job-progress part of the status window from ProgressData records. Initialize attaches
 * the pictures, progress bar and where-to-buy button to their controls. SetViewStatus writes the
 * texts, bar and pause look from each record, and caches the job id, document name, paper
 * properties and paused look so unchanged values are not written again. Update is the one place
 * that shows and enables controls, using IsShown, IsEnabled and the stop, pause and where-to-buy
 * flags; the flag setters all end by calling it.
 */
#include "window/progress_view.h"

#include <cstring>
#include <cwchar>
#include <optional>

#include "foundation/gdi_owners.h"
#include "foundation/template_values.h"
#include "foundation/text_util.h"
#include "window/progress_view_rules.h"
#include "window/status_dialog_ids.h"
#include "window/where_to_buy.h"

namespace zev {

namespace {

// Each set has three frames: kJobFrames for the job picture, and kRunningFrames for the animation
// while the job is not paused.
const WORD kJobFrames[] = {589, 590, 591};
const WORD kRunningFrames[] = {595, 596, 597};

// A record text: at most its buffer, stopped at the terminator.
std::wstring RecordText(const wchar_t (&text)[kJobTextChars]) { return std::wstring(text, wcsnlen(text, kJobTextChars)); }

}  // namespace

CProgressView::CProgressView() : CSubView(IDC_MARK_PROGRESS_TOP, IDC_MARK_PROGRESS_BOTTOM) {}

bool CProgressView::Initialize(HWND dialog, const DialogViewSetup& setup) {
    if (!CSubView::Initialize(dialog, setup)) return false;
    AddControls({IDC_JOB_ANIMATION, IDC_JOB_DOCUMENT, IDC_JOB_PAGES, IDC_JOB_REMAINING, IDC_JOB_PICTURE,
                 IDC_JOB_PROGRESS_BAR, IDC_JOB_DETAILS, IDC_PRNSTOP_BTN, IDC_PRNPAUSE_BTN, IDC_PRNCANCEL_BTN,
                 IDC_JOB_WHERE_TO_BUY_BTN, IDC_JOB_UTILITY_BTN});
    m_animation.SetModule(setup.Pictures());
    m_animation.Attach(Item(IDC_JOB_ANIMATION), true);
    m_animation.SetSize(120, 42);
    m_jobPicture.SetModule(setup.Pictures());
    m_jobPicture.Attach(Item(IDC_JOB_PICTURE), true);
    m_jobPicture.SetSize(111, 88);
    m_jobPicture.SetBitmaps(static_cast<int>(std::size(kJobFrames)), kJobFrames);
    if (HWND bar = Item(IDC_JOB_PROGRESS_BAR)) {
        m_bar.Attach(bar);
        m_bar.SetBarColor(RGB(0, 120, 215), FALSE);
        m_bar.SetBkColor(RGB(255, 255, 255), FALSE);
        // The range starts at 0 to 100; SetViewStatus replaces it with each record's maximum.
        m_bar.SetRange(0, 100, TRUE);
    }
    SetUpWhereToBuyButton(m_whereToBuyButton, Item(IDC_JOB_WHERE_TO_BUY_BTN), setup.resourceModule);
    SetItemText(IDC_PRNPAUSE_BTN, LoadText(kStringPause));
    return true;
}

void CProgressView::Release() {
    m_animation.Detach();
    m_jobPicture.Detach();
    m_bar.Detach();
    m_whereToBuyButton.Release();
}

void CProgressView::Update() {
    const bool shown = IsShown();
    for (int id : {IDC_JOB_ANIMATION, IDC_JOB_DOCUMENT, IDC_JOB_PAGES, IDC_JOB_REMAINING, IDC_JOB_PICTURE,
                   IDC_JOB_PROGRESS_BAR, IDC_JOB_DETAILS, IDC_PRNSTOP_BTN, IDC_PRNPAUSE_BTN, IDC_PRNCANCEL_BTN,
                   IDC_JOB_UTILITY_BTN}) {
        ShowItem(id, shown);
    }
    // The where-to-buy button needs both a shown view and an existing control, which SetWhereToBuy
    // checks.
    ShowItem(IDC_JOB_WHERE_TO_BUY_BTN, shown && m_whereToBuy);
    const bool enabled = IsEnabled();
    // Stop and cancel share one flag, so they are always enabled together.
    EnableItem(IDC_PRNSTOP_BTN, enabled && m_stopEnabled);
    EnableItem(IDC_PRNCANCEL_BTN, enabled && m_stopEnabled);
    EnableItem(IDC_PRNPAUSE_BTN, enabled && m_pauseEnabled);
    EnableItem(IDC_JOB_WHERE_TO_BUY_BTN, enabled);
    EnableItem(IDC_JOB_UTILITY_BTN, enabled);
}

void CProgressView::Show(bool show) {
    CSubView::Show(show);
    Update();
}

void CProgressView::Enable(bool enable) {
    CSubView::Enable(enable);
    Update();
}

void CProgressView::EnableStopButtons(bool enable) {
    m_stopEnabled = enable;
    Update();
}

void CProgressView::EnablePauseButton(bool enable) {
    m_pauseEnabled = enable;
    Update();
}

void CProgressView::SetWhereToBuy(bool available, const std::wstring& caption) {
    m_whereToBuy = available && Item(IDC_JOB_WHERE_TO_BUY_BTN) != nullptr;
    SetWhereToBuyCaption(m_whereToBuyButton, caption);
    Update();
}

void CProgressView::SetDocumentName(const std::wstring& name) {
    HWND control = Item(IDC_JOB_DOCUMENT);
    // Without the control nothing is stored, and the same name is never fitted twice.
    if (!control || name == m_document) return;
    m_document = name;
    RECT client{};
    ScopedGetDC dc(control);
    // Without a DC or a client rectangle, the full name is written unfitted.
    if (!dc || !::GetClientRect(control, &client)) {
        ::SetWindowTextW(control, name.c_str());
        return;
    }
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    // Measures with the control's own font, so the fitted width matches what the control draws.
    ScopedSelectObject select(dc.Get(), font);
    // A failed measurement returns nullopt to FitText instead of a width.
    const MeasureText measure = [&](std::u16string_view text) -> std::optional<int> {
        SIZE size{};
        if (!::GetTextExtentPoint32W(dc.Get(), reinterpret_cast<const wchar_t*>(text.data()),
                                     static_cast<int>(text.size()), &size)) {
            return std::nullopt;
        }
        return size.cx;
    };
    const std::wstring fitted = WideText(FitText(U16Text(name), client.right - client.left, measure));
    ::SetWindowTextW(control, fitted.c_str());
}

void CProgressView::SetViewStatus(const CPrinterStatus* status, const ProgressData* progress) {
    (void)status;
    if (!progress) return;
    // A new job id re-enables stop and pause, undoing any disabling made for the previous job.
    if (progress->dwJobId != m_jobId) {
        // A new job: stop and pause work again.
        m_jobId = progress->dwJobId;
        m_stopEnabled = true;
        m_pauseEnabled = true;
        Update();
    }
    SetDocumentName(RecordText(progress->szDocument));
    SetItemText(IDC_JOB_PAGES, FillTemplateValues(LoadText(kStringPages), {progress->dwSheets[0], progress->dwSheets[1]}));
    // Details are rewritten only when the three wProperty values change. m_property starts at
    // 0xFFFF each, and m_detailsWritten forces the first write regardless.
    if (!m_detailsWritten || std::memcmp(m_property, progress->wProperty, sizeof(m_property)) != 0) {
        std::memcpy(m_property, progress->wProperty, sizeof(m_property));
        m_detailsWritten = true;
        SetItemText(IDC_JOB_DETAILS, LoadText(kStringPaperSizeLabel) + L" : " + RecordText(progress->szPaperSize) +
                                         L"\r\n" + LoadText(kStringMediaTypeLabel) + L" : " +
                                         RecordText(progress->szMediaType) + L"\r\n");
    }
    const RemainingTimeText remaining = RemainingTimeFor(progress->bExtraRead != 0, progress->dwExtra);
    // A stringId of 0 clears the remaining-time text.
    SetItemText(IDC_JOB_REMAINING, remaining.stringId ? FillTemplateValues(LoadText(remaining.stringId), {remaining.value}) : L"");
    const ProgressBarState bar = ProgressBarFor(progress->dwProgress[0], progress->dwProgress[1]);
    // The range is set without a redraw and the position with one, so the bar repaints once per
    // record.
    m_bar.SetRange(0, bar.maximum, FALSE);
    m_bar.SetPos(bar.position, TRUE);

    const PauseButtonLook look = PauseButtonFor(progress->dwJobStatus);
    // m_pausedLook starts at -1, so the first record always sets the button text and the
    // animation.
    const int paused = look.animationBitmap != 0 ? 1 : 0;
    if (paused != m_pausedLook) {
        m_pausedLook = paused;
        SetItemText(IDC_PRNPAUSE_BTN, LoadText(look.textId));
        if (paused) {
            // The paused picture is one 32 x 32 bitmap; the running animation returns to 120 x 42
            // with three frames.
            m_animation.SetSize(32, 32);
            m_animation.SetBitmaps(1, &look.animationBitmap);
        } else {
            m_animation.SetSize(120, 42);
            m_animation.SetBitmaps(static_cast<int>(std::size(kRunningFrames)), kRunningFrames);
        }
    }
    // When pause was disabled while stop stays enabled, the next record enables pause again and
    // moves focus to it. TRUE in lParam tells WM_NEXTDLGCTL that wParam is the control's handle.
    if (m_stopEnabled && !m_pauseEnabled) {
        m_pauseEnabled = true;
        Update();
        if (HWND pause = Item(IDC_PRNPAUSE_BTN)) ::SendMessageW(Dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pause), TRUE);
    }
}

bool CProgressView::DrawItem(const DRAWITEMSTRUCT& item) {
    // Only the where-to-buy button is drawn here; any other control ID gives false.
    if (item.CtlID != IDC_JOB_WHERE_TO_BUY_BTN) return false;
    return m_whereToBuyButton.OnDrawItem(item);
}

}  // namespace zev
