/*
 * Reads a printer's "ZEVSetting" spooler data and reports whether it is the DWORD 1.
 */
#include "foundation/monitor_switch.h"

#include <windows.h>
#include <winspool.h>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

namespace {
constexpr wchar_t kZevSetting[] = L"ZEVSetting";
}  // namespace

bool IsMonitorSwitchedOff(const wchar_t* printerName) {
    if (IsEmptyText(printerName)) return false;
    ScopedPrinter printer;
    // The printer is opened without defaults; ScopedPrinter closes it on every return.
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD needed = 0;
    const DWORD rc = ::GetPrinterDataW(printer.Get(), const_cast<wchar_t*>(kZevSetting), &type,
                                       reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
    // All four conditions must hold. A "1" stored as REG_SZ, or data of another size, leaves the
    // monitor on. Data larger than a DWORD fails with a non-success code.
    return rc == ERROR_SUCCESS && type == REG_DWORD && needed == sizeof value && value == 1;
}

}  // namespace zev
