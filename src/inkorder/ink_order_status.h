// The printer's own ink levels for an ink order request from a menu (which carries none): the
// device's model must be the driver's, one status reply is read and decoded, and each of its nine
// inks must be a known ink. The read runs on a worker with a time limit: a library that hangs is
// left behind (traced) and the dialog goes on with what it had.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

struct PrinterInkReading {
    std::wstring levels;       // nine levels, "%02X" each
    std::wstring notifyCodes;  // nine meter colours, "%02d" each
    std::wstring inkCodes;     // nine ink codes, "%02d" each
};

// True when the model of the printer's device ID ("MDL:" up to ";") equals modelId exactly.
bool CheckModelID(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId);

// True with the reading when the printer answered as above within limitMs.
bool ReadPrinterInks(const std::wstring& printerName, const std::wstring& driverName, const std::wstring& modelId,
                     PrinterInkReading& out, DWORD limitMs = 10000);

}  // namespace zev
