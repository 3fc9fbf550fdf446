// Configuration (user interface) file of the sample printer driver. The spooler loads it when a
// printer is added or removed and calls DrvPrinterEvent; the property-sheet and capability entry
// points exist so that callers get an orderly "not supported" instead of a missing export.
#include <windows.h>

extern "C" {

// Printer added, removed or changed: nothing to set up, always agreed.
BOOL WINAPI DrvPrinterEvent(LPWSTR, INT, DWORD, LPARAM) {
    return TRUE;
}

// Driver installed or removed: nothing to set up.
BOOL WINAPI DrvDriverEvent(DWORD, DWORD, LPBYTE, LPARAM) {
    return TRUE;
}

BOOL WINAPI DrvUpgradePrinter(DWORD, LPBYTE) {
    return TRUE;
}

// No property sheets: a negative result tells the caller to look at the last error.
LONG WINAPI DrvDocumentPropertySheets(void*, LPARAM) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

LONG WINAPI DrvDevicePropertySheets(void*, LPARAM) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
}

// Any document settings are acceptable: the sample driver has none of its own to check.
BOOL WINAPI DevQueryPrintEx(void*) {
    return TRUE;
}

BOOL WINAPI DrvConvertDevMode(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE, PWSTR, WORD, void*, DEVMODEW*) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return GDI_ERROR;
}

// Document events are not handled.
int WINAPI DrvDocumentEvent(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID) {
    return 0;  // DOCUMENTEVENT_UNSUPPORTED
}

}  // extern "C"
