// Ink query exports: what a driver asks about a printer's inks before printing.

#include "api/ink_query.h"
#include "zevcore.h"

extern "C" int ZEVAPI PrGetInkStatus(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                     DWORD* dataSize) {
    try {
        return zev::QueryInkStatus(printerName, level, supportLevel, data, dataSize);
    } catch (...) {
        // No exception crosses into the driver.
        return ZEV_INK_ERR_NO_MEMORY;
    }
}

extern "C" int ZEVAPI PrGetInkStatusEx(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                       DWORD* dataSize) {
    try {
        return zev::QueryInkStatusEx(printerName, level, supportLevel, data, dataSize);
    } catch (...) {
        // No exception crosses into the driver.
        return ZEV_INK_ERR_NO_MEMORY;
    }
}

extern "C" int ZEVAPI PrGetStaticInkInfo(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                         DWORD* dataSize) {
    try {
        return zev::QueryStaticInkInfo(printerName, level, supportLevel, data, dataSize);
    } catch (...) {
        // No exception crosses into the driver.
        return ZEV_INK_ERR_NO_MEMORY;
    }
}

extern "C" int ZEVAPI PrGetInkName(LPCWSTR printerName, DWORD colorBits, LPWSTR name, DWORD* nameSize) {
    try {
        return zev::QueryInkName(printerName, colorBits, name, nameSize);
    } catch (...) {
        // No exception crosses into the driver.
        return ZEV_INK_ERR_NO_MEMORY;
    }
}

extern "C" int ZEVAPI PrGetZevSpec(LPCWSTR printerName, DWORD level, DWORD* supportLevel, void* data,
                                   DWORD* dataSize) {
    try {
        return zev::QueryZevSpec(printerName, level, supportLevel, data, dataSize);
    } catch (...) {
        // No exception crosses into the driver.
        return ZEV_INK_ERR_NO_MEMORY;
    }
}
