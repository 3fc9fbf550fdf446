// Entry point of the core library.
#include <windows.h>

#include "foundation/trace_scope.h"

namespace {
HMODULE g_module = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
        // The trace switch is read once per process; it does not change while the library is loaded.
        zev::TraceScopeInit();
    }
    return TRUE;
}
