// Entry of the driver UI resource module: registers the control classes under this module when
// it is loaded and unregisters them when it is unloaded. The classes are local to this module:
// its own templates name them, and another module with the same class names in the process
// keeps its own.
#include <windows.h>

#include "controls/ink_meter.h"
#include "controls/track_bar.h"

namespace {

HINSTANCE g_hModule = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        g_hModule = hInstance;
        // A failed registration leaves the module usable for its other resources.
        zev::RegisterInkMeterClass(g_hModule, zev::ClassScope::Local, zev::inkmeter::Colours::Full);
        zev::RegisterTrackBarClass(g_hModule);
        break;
    case DLL_PROCESS_DETACH:
        zev::UnregisterTrackBarClass(g_hModule);
        zev::UnregisterInkMeterClass(g_hModule);
        break;
    default:
        break;
    }
    return TRUE;
}
