// Entry points of the driver's maintenance utility library (the model profile's UTILITY, loaded
// from the driver's install folder). Every function takes the printer name, driver name, port
// name and model ID in this order; the ink replacement window takes the utility kind of the
// status as well. Results of the window and utility calls are not used. The support query asks
// whether the library offers a kind of help for the printer.
#pragma once

#include <windows.h>

namespace zev {

using UtInkReplacementWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model);
using WndInkReplacementWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model,
                                          DWORD utilityKind);
using UtSetupfromZevWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model);
using WndMethodPaperJamWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, LPCWSTR port, LPCWSTR model);
using WndMaintenanceTankReplacementWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, LPCWSTR port,
                                                      LPCWSTR model);
using UtIsSupportTypeWFn = int(WINAPI*)(LPCWSTR printer, LPCWSTR driver, DWORD supportType);

// Export names.
constexpr char kUtInkReplacementW[] = "UtInkReplacementW";
constexpr char kWndInkReplacementW[] = "WndInkReplacementW";
constexpr char kUtSetupfromZevW[] = "UtSetupfromZevW";
constexpr char kWndMethodPaperJamW[] = "WndMethodPaperJamW";
constexpr char kWndMaintenanceTankReplacementW[] = "WndMaintenanceTankReplacementW";
constexpr char kUtIsSupportTypeW[] = "UtIsSupportTypeW";

// Support types asked of UtIsSupportTypeW.
constexpr DWORD kSupportInkReplacement = 0;  // 0: the ink replacement window is the library's choice
constexpr DWORD kSupportMaintenanceTank = 3;
constexpr DWORD kSupportPaperJam = 4;

}  // namespace zev
