// Printer driver file of the sample package. The sample printers exist only for the status
// monitor: they are never rendered to, so the graphics entry points refuse to start.
#include <windows.h>

extern "C" {

// The graphics engine asks the driver for its function table; there is none to give.
BOOL WINAPI DrvEnableDriver(ULONG, ULONG, void*) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void WINAPI DrvDisableDriver() {}

BOOL WINAPI DrvQueryDriverInfo(DWORD, void*, DWORD, DWORD* needed) {
    if (needed) *needed = 0;
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

}  // extern "C"
