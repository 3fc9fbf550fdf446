// The ink meter window class "OVInkMeterLIB": one ink or maintenance-tank level drawn as a small
// tank with a scale, a fill up to the level, an optional percentage text and an optional warning
// or error mark. Dialogs place it as a custom control and drive it with the WM_USER operations
// of include/zevcontrols.h; the rules of those operations are in ink_meter_model.h.
//
// The same code serves two kinds of module:
// - the core library: its ink tank view and ink order dialog hold a CInkMeterClassUse while they
//   are open. The class is registered under the core library's own module with CS_GLOBALCLASS,
//   because those dialogs come from the resource module, another module; colours 13 and 14 are
//   drawn black.
// - a driver UI resource module (uires64, uires32): it registers the class under its own handle,
//   local to the module, with the full colours, when it is loaded and unregisters it when it is
//   unloaded:
//       case DLL_PROCESS_ATTACH:
//           zev::RegisterInkMeterClass(instance, zev::ClassScope::Local, zev::inkmeter::Colours::Full);
//           break;
//       case DLL_PROCESS_DETACH:
//           zev::UnregisterInkMeterClass(instance);
//           break;
//   and links the zev_controls library.
#pragma once

#include <windows.h>

#include "controls/ink_meter_model.h"

namespace zev {

enum class ClassScope { Local, Global };

// Registers "OVInkMeterLIB" under module; false when RegisterClassExW fails (for example because
// the module has registered it already).
bool RegisterInkMeterClass(HINSTANCE module, ClassScope scope, inkmeter::Colours colours);
// Unregisters the module's class; false while meters of it still exist or when none is registered.
bool UnregisterInkMeterClass(HINSTANCE module);

// The core library's registration, counted over the process: the first use registers the global
// class under the module that holds this code, the last one unregisters it.
class CInkMeterClassUse {
public:
    CInkMeterClassUse();
    ~CInkMeterClassUse();
    CInkMeterClassUse(const CInkMeterClassUse&) = delete;
    CInkMeterClassUse& operator=(const CInkMeterClassUse&) = delete;
    // Whether the class is registered for this use.
    bool Registered() const noexcept { return m_registered; }

private:
    bool m_registered = false;
};

}  // namespace zev
