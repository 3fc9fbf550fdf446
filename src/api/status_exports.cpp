// Status query exports: the status of the monitored printer, and one raw reply of any printer
// without monitoring, handed out in global memory that the caller gives back.
#include <new>

#include "api/core_state.h"
#include "api/get_printer_status.h"
#include "api/status_query.h"
#include "foundation/trace_scope.h"
#include "zevcore.h"

extern "C" int ZEVAPI PrGetStatus(int iEnableGetStatusErr, int* pbPopup, int* pbSoundPlay, int* bPrinting,
                                  int* pnRealStatusNo, int* pnSimpleStatusNo) {
    try {
        return zev::QueryMonitoredStatus(iEnableGetStatusErr,
                                         {pbPopup, pbSoundPlay, bPrinting, pnRealStatusNo, pnSimpleStatusNo});
    } catch (const std::bad_alloc&) {
        return ZEV_STATUS_REFUSED;
    }
}

extern "C" int ZEVAPI PrGetPrinterStatus(LPCSTR printerName, BYTE** ppStatus) {
    zev::Core();  // the process state, with the trace switch, exists before the first trace
    try {
        zev::CGetPrinterStatus fetch;
        return fetch.ProcMain(printerName, ppStatus);
    } catch (const std::bad_alloc&) {
        return ZEV_ERR_NO_MEMORY;
    }
}

extern "C" void ZEVAPI PrReleasePrinterStatus(BYTE* status) {
    if (status == nullptr) return;
    zev::Core();
    if (::GlobalFree(status) != nullptr) {
        zev::CTraceScope trace(L"PrReleasePrinterStatus");
        trace.Printf(L"Error : Buffer Free\n");
    }
}
