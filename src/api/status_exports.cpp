// Status query exports: the status of the monitored printer, and one raw reply of any printer
// without monitoring, handed out in global memory that the caller gives back.
#include "api/core_state.h"
#include "api/export_guard.h"
#include "api/get_printer_status.h"
#include "api/status_query.h"
#include "foundation/trace_scope.h"
#include "zevcore.h"

extern "C" int ZEVAPI PrGetStatus(int iEnableGetStatusErr, int* pbPopup, int* pbSoundPlay, int* bPrinting,
                                  int* pnRealStatusNo, int* pnSimpleStatusNo) {
    return zev::GuardExport(L"PrGetStatus", ZEV_STATUS_REFUSED, [&] {
        return zev::QueryMonitoredStatus(iEnableGetStatusErr,
                                         {pbPopup, pbSoundPlay, bPrinting, pnRealStatusNo, pnSimpleStatusNo});
    });
}

extern "C" int ZEVAPI PrGetPrinterStatus(LPCSTR printerName, BYTE** ppStatus) {
    return zev::GuardExport(L"PrGetPrinterStatus", ZEV_ERR_FAULT, [&] {
        zev::Core();  // the process state, with the trace switch, exists before the first trace
        zev::CGetPrinterStatus fetch;
        return fetch.ProcMain(printerName, ppStatus);
    });
}

extern "C" void ZEVAPI PrReleasePrinterStatus(BYTE* status) {
    zev::GuardExport(L"PrReleasePrinterStatus", [&] {
        if (status == nullptr) return;
        zev::Core();
        if (::GlobalFree(status) != nullptr) {
            zev::CTraceScope trace(L"PrReleasePrinterStatus");
            trace.Printf(L"Error : Buffer Free\n");
        }
    });
}
