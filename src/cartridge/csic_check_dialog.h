// The modeless dialog of a chip check (template 107): invisible, it only receives the notices of
// the check's channel threads on the caller's thread and ends when the check ends, or when the
// check's time limit passes.
#pragma once

#include <windows.h>

#include "controls/modeless_dialog.h"

namespace zev {

class CCsicCheckRun;

class CCsicCheckDialog : public CModelessDialog {
public:
    // End value when the check's limit passed before it ended.
    static constexpr INT_PTR kTimedOut = -3;

    CCsicCheckDialog(HMODULE module, HWND owner, CCsicCheckRun& check);

    // Runs the dialog; limitMs 0 waits as long as the check takes.
    INT_PTR Run(DWORD limitMs);

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CCsicCheckRun& m_check;
    DWORD m_dwLimitMs = 0;
};

}  // namespace zev
