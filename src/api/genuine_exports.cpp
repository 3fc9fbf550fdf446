// Genuine cartridge check exports, and the status fetch with a UTF-16 name and genuine check.
#include "api/check_genuine_cartridge.h"
#include "api/core_state.h"
#include "api/export_guard.h"
#include "api/printer_status2.h"
#include "zevcore.h"

// Each export calls Core() first, so the trace switch is read before any work, and any exception
// becomes ZEV_ERR_FAULT.
extern "C" int ZEVAPI PrCheckGenuineCartridgeW(LPCWSTR printerName, ZEV_GENUINE_RESULT* pResult,
                                               ZEV_GENUINE_DETAIL* pDetail, DWORD* pdwSize) {
    return zev::GuardExport(L"PrCheckGenuineCartridgeW", ZEV_ERR_FAULT, [&] {
        zev::Core();
        zev::CCheckGenuineCartridge check;
        return check.ProcMain(printerName, pResult, pDetail, pdwSize);
    });
}

// The ANSI name is checked and converted inside CheckGenuineCartridgeAnsi, which returns before
// any check object exists when the name is null, empty, too long or does not convert.
extern "C" int ZEVAPI PrCheckGenuineCartridgeA(LPCSTR printerName, ZEV_GENUINE_RESULT* pResult,
                                               ZEV_GENUINE_DETAIL* pDetail, DWORD* pdwSize) {
    return zev::GuardExport(L"PrCheckGenuineCartridgeA", ZEV_ERR_FAULT, [&] {
        zev::Core();
        return zev::CheckGenuineCartridgeAnsi(printerName, pResult, pDetail, pdwSize);
    });
}

// The caller's pointers are passed through unchanged, together with the fixed time limit
// ZEV_STATUS2_LIMIT_MS.
extern "C" int ZEVAPI PrGetPrinterStatus2(LPCWSTR printerName, BYTE** ppStatus, BYTE* pGenuine) {
    return zev::GuardExport(L"PrGetPrinterStatus2", ZEV_ERR_FAULT, [&] {
        zev::Core();
        return zev::GetPrinterStatus2(printerName, ppStatus, pGenuine, ZEV_STATUS2_LIMIT_MS);
    });
}
