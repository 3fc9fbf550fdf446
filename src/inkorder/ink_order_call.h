// The ink order request of the driver's ink-order program: the checks before the dialog (the
// program is the printer's, the printer is registered, no dialog of the program is open for it,
// the notice type and the driver's settings are usable), the program's mark while the dialog is
// open, and the dialog itself.
#pragma once

#include <windows.h>

#include <string>

#include "inkorder/ink_order_info.h"

namespace zev {

// Shows the ink order dialog for one notice; returns when it has closed or was refused. Values
// that hold a quote, CR or LF are refused, like a running program that is not the printer's
// ink-order program (DepExe).
void CallInkOrder2(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                   const wchar_t* modelId, const wchar_t* noticeType, const wchar_t* inkLevels,
                   const wchar_t* notifyCodes, const wchar_t* inkCodes);

// Builds and runs the dialog: the controls' classes, the bitmap module of the model, the model
// filled from the notice. The dialog's end value; 2 when the request cannot be turned into the
// model or the template cannot be shown.
INT_PTR ExpInkOrderDoModal(HMODULE resources, const InkOrderNotice& notice, const std::wstring& targetKey);

class CInkOrderDlgCall {
public:
    // Loads the resource module at resourcePath (as data) and runs the dialog; 2 when it does not
    // load.
    static INT_PTR DoModal(const std::wstring& resourcePath, const InkOrderNotice& notice,
                           const std::wstring& targetKey);
};

}  // namespace zev
