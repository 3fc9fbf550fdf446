/*
 * Opens a printer's spooler queue window through whichever PrinterQueueOpener is current, with the
 * shell-backed opener as the system default; an empty name returns false before any opener is
 * reached.
 */
#include "foundation/printer_queue.h"

#include <shellapi.h>
#include <shlobj.h>

namespace zev {

namespace {

class SystemPrinterQueueOpener final : public PrinterQueueOpener {
public:
    bool Open(HWND owner, const std::wstring& printer) override {
        return ::SHInvokePrinterCommandW(owner, PRINTACTION_OPEN, printer.c_str(), nullptr, TRUE) != FALSE;
    }
};

}  // namespace

template <>
PrinterQueueOpener& SystemSeam<PrinterQueueOpener>() {
    static SystemPrinterQueueOpener opener;
    return opener;
}

bool OpenPrinterQueue(HWND owner, const std::wstring& printer) {
    if (printer.empty()) return false;
    return CurrentSeam<PrinterQueueOpener>().Open(owner, printer);
}

}  // namespace zev
