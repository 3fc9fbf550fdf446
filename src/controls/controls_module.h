// The module (DLL or program) that holds the controls' code: the core library, a driver UI
// resource module, or a test program. Window classes of the controls are registered under it.
#pragma once

#include <windows.h>

namespace zev {

inline HINSTANCE ControlsModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ControlsModule), &module);
    return module;
}

}  // namespace zev
