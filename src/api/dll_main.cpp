// Entry point of the core library.
//
// Nothing is done under the loader lock beyond noting the module: the trace switch is read on
// first use of the core state, and the communication library is released by the last end of
// monitoring (or the last user object), never from here - unloading another library or calling
// into it from a detach is not safe. A caller that unloads this library without ending
// monitoring leaves the communication library loaded until the process ends.
#include <windows.h>

namespace {
HMODULE g_module = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
