/*
 * Runs the double-sided printing wait. On init it moves the dialog to the status window's place
 * and loads string 4000. When that text or the dialog reads right to left, it swaps control 390
 * for a rich edit built from that control's styles and font. It ends at once with kJobWaitGoOn
 * unless both the base dialog's wait reason and the pending notice it takes over are the
 * double-sided wait 0x4. Otherwise it shows the bitmap, comes forward and registers with the
 * status window through WM_SETWAITDIALOG. End unregisters before passing the result to
 * CJobWaitDlg::End.
 */
#include "cartridge/double_sides_dlg.h"

#include <richedit.h>

#include <string>

#include "foundation/resource_text.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"

namespace zev {

namespace {

constexpr wchar_t kRichEditLibrary[] = L"RichEd32.Dll";
constexpr wchar_t kRichEditClass[] = L"RichEdit";
constexpr wchar_t kRichEditTitle[] = L"DbSideRichEditWnd";
constexpr int kRichEditTop = 150;
constexpr int kPictureWidth = 418;
constexpr int kPictureHeight = 102;
constexpr UINT kCodePageUtf16 = 1200;

// The path is built from GetSystemDirectoryW rather than a bare name. A return of 0 (failure) or
// of MAX_PATH or more (buffer too small) gives an empty ScopedLibrary, and ReplaceWithRichEdit
// then keeps the old control.
ScopedLibrary LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return ScopedLibrary();
    const std::wstring path = std::wstring(folder) + L"\\" + name;
    return ScopedLibrary(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

// A null pictures module falls back to the resource module for the bitmap. The rich edit library
// is loaded here whether or not the text turns out to be right to left.
CDoubleSidesDlg::CDoubleSidesDlg(HMODULE resources, HMODULE pictures, HWND statusWindow)
    : CJobWaitDlg(resources, kDoubleSidesTemplate, statusWindow, false),
      m_pictures(pictures != nullptr ? pictures : resources),
      m_richEditLibrary(LoadSystemLibrary(kRichEditLibrary)) {}

CDoubleSidesDlg::~CDoubleSidesDlg() {
    // The rich edit window goes before its library (members go in reverse order, but say it).
    m_richEdit.Reset();
}

void CDoubleSidesDlg::PlaceAtStatusWindow() {
    HWND hwnd = GetSafeHwnd();
    RECT status{};
    RECT own{};
    // Without a status window, or without either rectangle, the dialog stays where the template
    // put it.
    if (!StatusWindow() || !::GetWindowRect(StatusWindow(), &status) || !::GetWindowRect(hwnd, &own)) return;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    const int screenWidth = ::GetSystemMetrics(SM_CXFULLSCREEN);
    // SM_CYFULLSCREEN leaves out the caption height, so it is added back for the bottom limit.
    // Example: a 300-pixel-high dialog whose status window top is 700, against a limit of 900,
    // moves to y 600.
    const int screenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION);
    int x = status.left;
    int y = status.top;
    if (x + width > screenWidth) x = screenWidth - width;
    if (y + height > screenHeight) y = screenHeight - height;
    // The left and top clamps come after the right and bottom ones, so a dialog larger than the
    // screen keeps its top-left corner visible. The topmost then not-topmost pair raises it
    // without leaving it always on top.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    ::SetWindowPos(hwnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(hwnd, HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

bool CDoubleSidesDlg::JudgeRtlRightReading(const std::wstring& text) const {
    // The dialog's own WS_EX_RTLREADING decides first. Otherwise a single character typed
    // C2_RIGHTTOLEFT in the system default locale is enough to make the whole text count as right
    // to left.
    if ((::GetWindowLongPtrW(GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_RTLREADING) != 0) return true;
    if (text.empty()) return false;
    // CT_CTYPE2 yields one WORD per character, and a wstring of the same length serves as that
    // buffer because wchar_t is 16 bits on Windows.
    std::wstring types(text.size(), L'\0');
    if (!::GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE2, text.c_str(), static_cast<int>(text.size()),
                            reinterpret_cast<WORD*>(types.data()))) {
        return false;
    }
    for (const wchar_t type : types) {
        if (static_cast<WORD>(type) == C2_RIGHTTOLEFT) return true;
    }
    return false;
}

void CDoubleSidesDlg::ReplaceWithRichEdit() {
    HWND hwnd = GetSafeHwnd();
    HWND old = ::GetDlgItem(hwnd, kDoubleSidesText);
    // Nothing changes when control 390 is missing or the library failed to load.
    if (old == nullptr || !m_richEditLibrary) return;
    RECT rect{};
    ::GetWindowRect(old, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const LONG_PTR style = ::GetWindowLongPtrW(old, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(old, GWL_EXSTYLE);
    // The new window copies the old control's styles and adds right-to-left reading and right
    // alignment. It keeps the old width and height but is centred in the client area at a fixed
    // top of 150. Example: client width 500 and width 400 give x 50.
    m_richEdit.Reset(::CreateWindowExW(static_cast<DWORD>(exStyle) | WS_EX_RTLREADING | WS_EX_RIGHT, kRichEditClass,
                                       kRichEditTitle, static_cast<DWORD>(style) | ES_RIGHT,
                                       (client.right - width) / 2, kRichEditTop, width, height, hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDoubleSidesRichEdit)),
                                       ::GetModuleHandleW(nullptr), nullptr));
    if (!m_richEdit) return;  // the old control stays
    // The character format of the old control: its font.
    ::SendMessageW(m_richEdit.Get(), WM_SETFONT, ::SendMessageW(old, WM_GETFONT, 0, 0), FALSE);
    ::ShowWindow(old, SW_HIDE);
    // From here on, SetText and the colour messages act on the rich edit.
    m_textWindow = m_richEdit.Get();
}

void CDoubleSidesDlg::SetText(const std::wstring& text) {
    // For the rich edit, the background is set to button face and the text is sent as UTF-16 (code
    // page 1200) through EM_SETTEXTEX. A zero return falls back to SetWindowTextW.
    if (m_textWindow == m_richEdit.Get() && m_richEdit) {
        ::SendMessageW(m_textWindow, EM_SETBKGNDCOLOR, 0, ::GetSysColor(COLOR_BTNFACE));
        SETTEXTEX set{ST_DEFAULT, kCodePageUtf16};
        if (::SendMessageW(m_textWindow, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set),
                           reinterpret_cast<LPARAM>(text.c_str())) == 0) {
            ::SetWindowTextW(m_textWindow, text.c_str());
        }
    } else {
        ::SetWindowTextW(m_textWindow, text.c_str());
    }
    // A border only when the text needs scrolling.
    int low = 0;
    int high = 0;
    // A vertical range with high above low means the text overflows. Only then are the border and
    // client edge added, and SWP_FRAMECHANGED applies the new frame.
    if (::GetScrollRange(m_textWindow, SB_VERT, &low, &high) && high > low) {
        ::SetWindowLongPtrW(m_textWindow, GWL_STYLE, ::GetWindowLongPtrW(m_textWindow, GWL_STYLE) | WS_BORDER);
        ::SetWindowLongPtrW(m_textWindow, GWL_EXSTYLE, ::GetWindowLongPtrW(m_textWindow, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        ::SetWindowPos(m_textWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

BOOL CDoubleSidesDlg::OnInitDialog() {
    CTraceScope trace(L"CDoubleSidesDlg::OnInitDialog");
    HWND hwnd = GetSafeHwnd();
    PlaceAtStatusWindow();
    // With the close box greyed, the dialog ends only through its buttons, the job's notices or
    // End.
    if (HMENU menu = ::GetSystemMenu(hwnd, FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    std::wstring text;
    LoadResourceText(Module(), kDoubleSidesTextString, text);
    m_textWindow = ::GetDlgItem(hwnd, kDoubleSidesText);
    m_bRtl = JudgeRtlRightReading(text);
    if (m_bRtl) ReplaceWithRichEdit();
    // The text window is settled before this check, but for any wait reason other than 0x4 the
    // dialog ends with go-on before the text is set.
    if (WaitReason() != kWaitDoubleSided) {
        End(kJobWaitGoOn);
        return FALSE;
    }
    if (m_textWindow != nullptr) SetText(text);

    DWORD pending = 0;
    // A failed takeover returns FALSE without calling End. A pending wait other than the
    // double-sided one ends with go-on.
    if (!TakeOverNotices(kJobWaitEnded, &pending)) return FALSE;
    if (pending != kWaitDoubleSided) {
        End(kJobWaitGoOn);
        return FALSE;
    }
    // The bitmap is loaded at 418 by 102 from the pictures module. If the bitmap or control 391 is
    // missing, the picture stays empty.
    m_picture.Reset(static_cast<HBITMAP>(::LoadImageW(m_pictures, MAKEINTRESOURCEW(kDoubleSidesBitmap), IMAGE_BITMAP,
                                                      kPictureWidth, kPictureHeight, 0)));
    if (HWND picture = ::GetDlgItem(hwnd, kDoubleSidesPicture); picture && m_picture) {
        ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_picture.Get()));
    }
    // When foreground activation is refused, a topmost toggle still puts the dialog above other
    // windows.
    if (!::SetForegroundWindow(hwnd)) {
        ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    ::ShowWindow(hwnd, SW_SHOW);
    // m_bRegistered records that the status window was told of this dialog; End and OnMove depend
    // on it.
    if (StatusWindow()) {
        ::SendMessageW(StatusWindow(), WM_SETWAITDIALOG, 0, reinterpret_cast<LPARAM>(hwnd));
        m_bRegistered = true;
    }
    return TRUE;
}

void CDoubleSidesDlg::End(INT_PTR result) {
    // The flag is cleared first, so a repeated End does not send the unregister message again.
    if (m_bRegistered && StatusWindow()) {
        m_bRegistered = false;
        ::SendMessageW(StatusWindow(), WM_SETWAITDIALOG, 0, 0);
    }
    CJobWaitDlg::End(result);
}

INT_PTR CDoubleSidesDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam) {
    // The base handling runs, but this dialog always answers kJobWaitEnded.
    CJobWaitDlg::OnProgressIFWait(wParam, lParam);
    return kJobWaitEnded;
}

void CDoubleSidesDlg::OnMove() {
    // A hidden status window follows the dialog, so that it shows up where the dialog was.
    HWND status = StatusWindow();
    // This only runs while the dialog is registered and the status window is hidden.
    if (!m_bRegistered || status == nullptr || ::IsWindowVisible(status)) return;
    RECT rect{};
    if (::GetWindowRect(GetSafeHwnd(), &rect)) {
        ::SetWindowPos(status, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

INT_PTR CDoubleSidesDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = GetSafeHwnd();
    switch (msg) {
        case WM_COMMAND:
            // Both buttons are disabled first, so a second click cannot send another go-on or
            // cancel.
            if (LOWORD(wParam) == kDoubleSidesContinue) {
                ::EnableWindow(::GetDlgItem(hwnd, kDoubleSidesCancel), FALSE);
                ::EnableWindow(::GetDlgItem(hwnd, kDoubleSidesContinue), FALSE);
                End(kJobWaitGoOn);
                return TRUE;
            }
            if (LOWORD(wParam) == kDoubleSidesCancel) {
                ::EnableWindow(::GetDlgItem(hwnd, kDoubleSidesCancel), FALSE);
                ::EnableWindow(::GetDlgItem(hwnd, kDoubleSidesContinue), FALSE);
                // The job's notices end the dialog once the cancel took effect.
                Meter()->CancelJob(JobId(), kDoubleSidesCancelReason);
                return TRUE;
            }
            // Any other command is reported as handled without doing anything.
            return TRUE;
        case WM_WAITDIALOG_ERROR:
            End(kJobWaitEnded);
            return TRUE;
        case WM_MOVE:
            OnMove();
            // FALSE lets the default handling of WM_MOVE go on.
            return FALSE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
            // Only the text window gets the button-face background; every other control keeps the
            // default colours.
            if (reinterpret_cast<HWND>(lParam) == m_textWindow) {
                ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
                return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
            }
            return FALSE;
        case WM_DESTROY:
            // The rich edit goes with the dialog, before its library can be freed.
            m_textWindow = nullptr;
            m_richEdit.Reset();
            return FALSE;
        default:
            return CJobWaitDlg::DialogProc(msg, wParam, lParam);
    }
}

}  // namespace zev
