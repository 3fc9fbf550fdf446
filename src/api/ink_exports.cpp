// Ink query exports: what a driver asks about a printer's inks before printing.

#include "api/export_guard.h"
#include "api/ink_query.h"
#include "zevcore.h"

// Fills a ZEV_INK_STATUS_HEADER with the names, levels, conditions and genuine marks of the nine
// inks, plus maintenance tank pairs. Only level 1 is accepted; any other level writes 1 to
// supportLevel.
extern "C" int ZEVAPI PrGetInkStatus(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                     DWORD* dataSize) {
    return zev::GuardExport(L"PrGetInkStatus", ZEV_INK_ERR_NO_MEMORY, [&] {
        return zev::QueryInkStatus(printerName, level, supportLevel, data, dataSize);
    });
}

// Chip details for each slot: logo, cartridge name, and production year and month. Unlike
// PrGetInkStatus, another model gives -55 rather than -1.
extern "C" int ZEVAPI PrGetInkStatusEx(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                       DWORD* dataSize) {
    return zev::GuardExport(L"PrGetInkStatusEx", ZEV_INK_ERR_NO_MEMORY, [&] {
        return zev::QueryInkStatusEx(printerName, level, supportLevel, data, dataSize);
    });
}

// Starts no printer lookup: names and colour bits come from the ink table, so after the size
// checks only an empty name fails.
extern "C" int ZEVAPI PrGetStaticInkInfo(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                         DWORD* dataSize) {
    return zev::GuardExport(L"PrGetStaticInkInfo", ZEV_INK_ERR_NO_MEMORY, [&] {
        return zev::QueryStaticInkInfo(printerName, level, supportLevel, data, dataSize);
    });
}

// Writes the colour names for colourBits. When *nameSize is too small, it returns -57 and writes
// the needed count of characters, terminator included.
extern "C" int ZEVAPI PrGetInkName(LPCWSTR printerName, DWORD colorBits, LPWSTR name, DWORD* nameSize) {
    return zev::GuardExport(L"PrGetInkName", ZEV_INK_ERR_NO_MEMORY,
                            [&] { return zev::QueryInkName(printerName, colorBits, name, nameSize); });
}

// Model facts read from the printer's profile, with a fixed time-out of 20.
extern "C" int ZEVAPI PrGetZevSpec(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                   DWORD* dataSize) {
    return zev::GuardExport(L"PrGetZevSpec", ZEV_INK_ERR_NO_MEMORY, [&] {
        return zev::QueryZevSpec(printerName, level, supportLevel, data, dataSize);
    });
}
