/*
 * Answers whether a printer is gone through a replaceable open function held in an atomic pointer;
 * ScopedPrinterOpenProbe swaps that pointer and puts back the previous one when destroyed, so
 * nested scopes must end in reverse order.
 */
#include "foundation/printer_presence.h"

#include <atomic>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

DWORD OpenWithSpooler(const wchar_t* printerName) {
    ScopedPrinter printer;
    if (::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    // A failed open that leaves no last error is still reported as a failure, never as success.
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

std::atomic<PrinterOpenProbe> g_probe{&OpenWithSpooler};

}  // namespace

bool IsPrinterGone(const wchar_t* printerName) {
    if (IsEmptyText(printerName)) return false;
    return g_probe.load()(printerName) == ERROR_INVALID_PRINTER_NAME;
}

ScopedPrinterOpenProbe::ScopedPrinterOpenProbe(PrinterOpenProbe probe)
    : m_previous(g_probe.exchange(probe != nullptr ? probe : &OpenWithSpooler)) {}

ScopedPrinterOpenProbe::~ScopedPrinterOpenProbe() { g_probe.store(m_previous); }

}  // namespace zev
