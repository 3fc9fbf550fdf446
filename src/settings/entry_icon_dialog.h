// The entry icon question (template 145), asked once right after a printer was installed:
// should the printer's icon go into the notification area? A per-printer mark keeps it to one
// question at a time across processes; the status window does not ask for one while it runs.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "controls/anim_picture.h"
#include "controls/modeless_dialog.h"
#include "foundation/named_mark.h"
#include "foundation/resource_modules.h"

namespace zev {

constexpr wchar_t kEntryIconMarkPrefix[] = L"ENTRY_ICON_DLG_MUOBJNAME_";
constexpr UINT kEntryPictureIntervalMs = 1000;

class CEntryIconDlg : public CModelessDialog {
public:
    CEntryIconDlg(HWND owner, CResourceModules::Snapshot modules);

    // 1 while the question runs for this printer (its mark exists).
    static int MultiEntryIconDlgCheck(const wchar_t* printerName);
    // Claims the printer's mark into mark: 1 when created by this call; 0 when it exists already,
    // cannot be created, or the printer name is empty or longer than 259 characters.
    static int CreateMutex(const wchar_t* printerName, std::optional<NamedMark>& mark);

    // IDOK or IDCANCEL; kNoWindow when the template cannot be shown.
    INT_PTR DoModal() { return Run(); }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CResourceModules::Snapshot m_modules;
    CAnimPicture m_picture;
};

// PrEntryIconDlg's question for a printer whose registration is targetKey: claims the mark, asks,
// and on "yes" writes TrayIconEnable = 1, the Run entry and starts the tray agent; on "no" writes
// TrayIconEnable = 0. 0 asked; -1 when the question already runs for the printer or cannot be shown
// (then nothing is changed).
int AskEntryIcon(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                 const wchar_t* modelId, const wchar_t* targetKey, CResourceModules::Snapshot modules);

}  // namespace zev
