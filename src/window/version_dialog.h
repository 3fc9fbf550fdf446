// The version dialog of the status window's system menu (template 104): the versions of the
// driver, the preferences program, the core library, the communication library and the status
// receiver program. It only reads. It runs its own message loop, so the status window's posted
// messages and timers go on meanwhile; the status window is disabled while it is open.
//
//   CVersionDlg dialog(resourceModule, statusWindow, {printer, driver, model});
//   dialog.DoModal();
#pragma once

#include <windows.h>

#include <string>

#include "controls/modeless_dialog.h"

namespace zev {

struct VersionDlgPrinter {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring modelId;
};

class CVersionDlg final : public CModelessDialog {
public:
    CVersionDlg(HINSTANCE resources, HWND owner, VersionDlgPrinter printer);

    // IDOK, IDCANCEL (also for an abnormal end), or -1 when the dialog cannot be created.
    INT_PTR DoModal();

    // Whether the communication library line was decided as plain (the dialog's flag).
    bool IsPlain() const noexcept { return m_bPlain; }

protected:
    BOOL OnInitDialog() override;

private:
    void SetVersion(int control, const std::wstring& version) const;
    void Hide(int control) const;
    void SetFileVersion(int control, const wchar_t* path) const;
    void SetDriverVersion() const;
    void SetBdApiLine(const std::wstring& libraryFile);
    void SetEnvironmentNotice(const std::wstring& libraryFile) const;

    VersionDlgPrinter m_printer;
    bool m_bPlain = false;
};

}  // namespace zev
