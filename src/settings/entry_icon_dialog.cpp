/*
 * Asks, once per printer, whether its icon goes into the notification area. AskEntryIcon first
 * claims a named mark built from the printer name, so a second caller for the same printer gets
 * -1. Only then does it run the dialog modally and record the answer under the target key; the
 * tray agent is started only on OK.
 */
#include "settings/entry_icon_dialog.h"

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "settings/settings_ids.h"
#include "settings/tray_registration.h"

namespace zev {

namespace {

std::wstring MarkOf(const wchar_t* printerName) { return std::wstring(kEntryIconMarkPrefix) + printerName; }

// Refuses empty names and names that reach kMaxText characters without a terminator, so the mark
// name is built only from a bounded string.
bool UsableName(const wchar_t* printerName) {
    return !IsEmptyText(printerName) && wcsnlen(printerName, kMaxText) < kMaxText;
}

}  // namespace

CEntryIconDlg::CEntryIconDlg(HWND owner, CResourceModules::Snapshot modules)
    : CModelessDialog(modules ? modules->Texts() : nullptr, kEntryIconTemplate, owner),
      m_modules(std::move(modules)),
      m_picture(m_modules ? m_modules->Pictures() : nullptr) {}

int CEntryIconDlg::MultiEntryIconDlgCheck(const wchar_t* printerName) {
    return UsableName(printerName) && NamedMarkExists(MarkOf(printerName)) ? 1 : 0;
}

// Resetting first leaves mark empty when the name is refused; the caller owns mark, so
// AskEntryIcon holds it across the whole DoModal.
int CEntryIconDlg::CreateMutex(const wchar_t* printerName, std::optional<NamedMark>& mark) {
    mark.reset();
    if (!UsableName(printerName)) return 0;
    mark.emplace(MarkOf(printerName));
    return mark->Claimed() ? 1 : 0;
}

BOOL CEntryIconDlg::OnInitDialog() {
    HWND hwnd = GetSafeHwnd();
    // Two frames, the first tray icon picture and the off picture, alternate every
    // kEntryPictureIntervalMs (1000 ms); without the control the dialog still shows.
    if (HWND picture = ::GetDlgItem(hwnd, kEntryPicture)) {
        static constexpr WORD kFrames[] = {kTrayIconPictureFirst, kTrayOffPicture};
        m_picture.Attach(picture, false);
        m_picture.SetInterval(kEntryPictureIntervalMs);
        m_picture.SetBitmaps(2, kFrames);
    }
    std::wstring title;
    if (m_modules->LoadText(kEntryIconTitleString, title)) ::SetWindowTextW(hwnd, title.c_str());
    ::ShowWindow(hwnd, SW_SHOW);
    if (!::SetForegroundWindow(hwnd)) {
        // Not allowed to take the foreground: at least come to the top of the others.
        constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        ::SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
        ::SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
    }
    return TRUE;
}

INT_PTR CEntryIconDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The picture lets go of its control on WM_DESTROY, before the base handler runs.
    if (msg == WM_DESTROY) m_picture.Detach();
    return CModelessDialog::DialogProc(msg, wParam, lParam);
}

int AskEntryIcon(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                 const wchar_t* modelId, const wchar_t* targetKey, CResourceModules::Snapshot modules) {
    CTraceScope trace(L"AskEntryIcon");
    std::optional<NamedMark> mark;
    if (!CEntryIconDlg::CreateMutex(printerName, mark)) {
        trace.Printf(L"Error CreateMutex(muiti execute error)\n");
        return -1;
    }
    CEntryIconDlg dialog(nullptr, std::move(modules));
    const INT_PTR answer = dialog.DoModal();
    // Any other result, such as kNoWindow, returns -1 before the registry is touched.
    if (answer != IDOK && answer != IDCANCEL) return -1;
    CRegKey target(HKEY_CURRENT_USER, targetKey, false, KEY_ALL_ACCESS);
    if (answer == IDOK) {
        // The registration says yes before the tray agent starts: an agent that finds 0 there
        // removes its own entry and ends.
        target.WriteDword(kTrayIconEnable, 1);
        RegStartupEntry(true, printerName, driverName, portName, modelId);
        StartTrayIconExe(true, printerName, driverName, portName, modelId);
    } else {
        target.WriteDword(kTrayIconEnable, 0);
    }
    return 0;
}

}  // namespace zev
