// The spooler's queue window of a printer, a seam: products call OpenPrinterQueue
// (SHInvokePrinterCommandW, open, modal); tests must install a recording double with
// ScopedSeam<PrinterQueueOpener>: Wine's SHInvokePrinterCommandW aborts the process.
//
//   zev::OpenPrinterQueue(owner, printerName);
#pragma once

#include <windows.h>

#include <string>

#include "foundation/seam.h"

namespace zev {

class PrinterQueueOpener {
public:
    virtual ~PrinterQueueOpener() = default;
    virtual bool Open(HWND owner, const std::wstring& printer) = 0;
};
template <>
PrinterQueueOpener& SystemSeam<PrinterQueueOpener>();

// False for an empty printer name.
bool OpenPrinterQueue(HWND owner, const std::wstring& printer);

}  // namespace zev
