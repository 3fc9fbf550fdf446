// The one rule for "this printer no longer exists": the spooler answers an open of its name with
// ERROR_INVALID_PRINTER_NAME. Any other failure (a spooler that is restarting, an access or RPC
// error, a lack of memory) says nothing about the printer, and an empty name is never "gone".
// Registrations and settings of a printer are removed on this rule only.
//
// Seam: the spooler's open can be replaced for tests (a spooler that fails in other ways cannot be
// made on demand); a product binary always uses the spooler.
#pragma once

#include <windows.h>

namespace zev {

// Opens (and closes) the printer: ERROR_SUCCESS, or the error of the failed open.
using PrinterOpenProbe = DWORD (*)(const wchar_t* printerName);

// True only when the spooler says that no printer of this name exists.
bool IsPrinterGone(const wchar_t* printerName);

// Replaces the spooler's open for the life of the object (tests).
class ScopedPrinterOpenProbe {
public:
    explicit ScopedPrinterOpenProbe(PrinterOpenProbe probe);
    ~ScopedPrinterOpenProbe();
    ScopedPrinterOpenProbe(const ScopedPrinterOpenProbe&) = delete;
    ScopedPrinterOpenProbe& operator=(const ScopedPrinterOpenProbe&) = delete;

private:
    PrinterOpenProbe m_previous;
};

}  // namespace zev
