// PrGetPrinterStatus2: one raw status reply of a printer named in UTF-16 and, when asked, the
// genuine check of its cartridges and maintenance items, on a worker thread that the caller waits
// for with a limit. The worker owns copies of everything it touches, so a worker that outlives its
// caller's wait (a library call that hangs) ends on its own and frees its reply then.
#pragma once

#include <windows.h>

#include "cartridge/csic_settings.h"

namespace zev {

// The whole export with its limit; see PrGetPrinterStatus2 in zevcore.h.
int GetPrinterStatus2(const wchar_t* printerName, BYTE** ppStatus, BYTE* pGenuine, DWORD limitMs,
                      const CsicCheckSettings& settings = CsicCheckSettings());

}  // namespace zev
