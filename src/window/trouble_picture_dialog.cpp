/*
 * Loads a trouble-shooting topic from an RT_RCDATA resource and steps through it in a dialog.
 * DoModal parses the steps first and runs the dialog only when there is at least one. OnInitDialog
 * attaches the picture control and shows step 0, and Back and Next move m_current through
 * ShowStep, which updates text, picture, counter and buttons.
 */
#include "window/trouble_picture_dialog.h"

#include <string>

#include "foundation/resource_text.h"
#include "foundation/trace_scope.h"
#include "window/trouble_dialog_ids.h"

namespace zev {

std::vector<TopicStep> LoadTroubleTopic(HMODULE module, UINT topicId) {
    // Integer resource IDs must fit in 16 bits, so larger topic IDs are refused.
    if (module == nullptr || topicId == 0 || topicId > 0xFFFF) return {};
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(topicId), RT_RCDATA);
    HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    return ParseTroubleTopic(static_cast<const uint8_t*>(data), ::SizeofResource(module, resource));
}

CTroublePictureDlg::CTroublePictureDlg(HINSTANCE resources, HINSTANCE pictures, HWND owner, UINT topicId)
    : CModelessDialog(resources, IDD_TROUBLE_PICTURE, owner), m_topicId(topicId), m_picture(pictures) {
    SetDisableOwner(true);
}

INT_PTR CTroublePictureDlg::DoModal() {
    CTraceScope trace(L"CTroublePictureDlg::DoModal");
    m_steps = LoadTroubleTopic(Module(), m_topicId);
    // An empty or malformed topic returns before any window is made.
    if (m_steps.empty()) {
        trace.Printf(L"no topic %u", m_topicId);
        return kNoWindow;
    }
    const INT_PTR result = Run();
    m_picture.Detach();
    // An abnormal end of the loop is reported as a plain close.
    return result == kAbnormalEnd ? IDCANCEL : result;
}

BOOL CTroublePictureDlg::OnInitDialog() {
    if (HWND picture = ::GetDlgItem(GetSafeHwnd(), IDC_TOPIC_PICTURE)) m_picture.Attach(picture, false);
    ShowStep(0);
    ::ShowWindow(GetSafeHwnd(), SW_SHOW);
    return TRUE;
}

INT_PTR CTroublePictureDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Presses beyond either end fall through to the base procedure.
        if (LOWORD(wParam) == IDC_TOPIC_NEXT && m_current + 1 < m_steps.size()) {
            ShowStep(m_current + 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_TOPIC_BACK && m_current > 0) {
            ShowStep(m_current - 1);
            return TRUE;
        }
    }
    return CModelessDialog::DialogProc(msg, wParam, lParam);
}

void CTroublePictureDlg::ShowStep(size_t index) {
    if (index >= m_steps.size()) return;
    m_current = index;
    HWND hwnd = GetSafeHwnd();
    const TopicStep& step = m_steps[index];
    std::wstring text;
    LoadResourceText(Module(), step.stringId, text);
    ::SetDlgItemTextW(hwnd, IDC_TOPIC_TEXT, text.c_str());
    m_picture.SetBitmap(step.bitmapId);
    // A step with bitmap 0 hides the picture control.
    if (HWND picture = m_picture.Window()) ::ShowWindow(picture, step.bitmapId != 0 ? SW_SHOW : SW_HIDE);
    // Example: index 1 of 3 steps shows "2 / 3" with Back and Next both enabled.
    const std::wstring counter = std::to_wstring(index + 1) + L" / " + std::to_wstring(m_steps.size());
    ::SetDlgItemTextW(hwnd, IDC_TOPIC_STEP, counter.c_str());
    // With a single step, Back, Next and the counter are hidden.
    const bool several = m_steps.size() > 1;
    for (const int id : {IDC_TOPIC_BACK, IDC_TOPIC_NEXT, IDC_TOPIC_STEP}) {
        if (HWND item = ::GetDlgItem(hwnd, id)) ::ShowWindow(item, several ? SW_SHOW : SW_HIDE);
    }
    if (HWND back = ::GetDlgItem(hwnd, IDC_TOPIC_BACK)) ::EnableWindow(back, index > 0);
    if (HWND next = ::GetDlgItem(hwnd, IDC_TOPIC_NEXT)) {
        const bool more = index + 1 < m_steps.size();
        // The focus leaves a button that goes grey for the close button.
        if (!more && ::GetFocus() == next) {
            ::SendMessageW(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(hwnd, IDCANCEL)), TRUE);
        }
        ::EnableWindow(next, more);
    }
}

}  // namespace zev
