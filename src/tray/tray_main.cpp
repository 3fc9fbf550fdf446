// zevtray.exe: the tray agent, one per printer.
#include <windows.h>

#include "foundation/trace_log.h"
#include "tray/tray_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    zev::TrayTraceStart();
    int exitCode = 0;
    {
        // The inner block destroys the app's members before the trace ends.
        zev::CTrayIconApp app;
        if (app.InitInstance(instance, commandLine)) exitCode = app.Run();
        // Runs even after a false InitInstance, so the add-on is released on every path.
        app.ExitInstance();
    }
    zev::TrayTraceEnd();
    return exitCode;
}
