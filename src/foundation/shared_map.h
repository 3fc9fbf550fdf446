// Single-instance guard: the shared map holds, per printer (or port), the window of the status
// window, the preferences dialog and the tray agent open in this logon. A window that starts
// checks its record and hands over to a live window of its kind, or registers itself; a window
// that ends clears its slot. Window handles are kept as 32-bit values in both builds.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "foundation/shared_map_records.h"
#include "foundation/window_check.h"

namespace zev {

constexpr wchar_t kDefaultSharedMapName[] = L"ZevV5MapFile_Ink_02";
constexpr wchar_t kSharedMapNameValue[] = L"MapFileName";

// Kinds of windows (kinds 1 and 2 share the status window slot).
constexpr int kMapKindPreferences = shared_map::kKindPreferences;
constexpr int kMapKindStatus = shared_map::kKindStatus;
constexpr int kMapKindStatus2 = shared_map::kKindStatus2;
constexpr int kMapKindTray = shared_map::kKindTray;

// Placeholder value of a window that is not created yet (the tray agent stores its window later
// with SethWindow).
inline HWND MapPlaceholderWindow() {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1));
}

// Window handles as stored in a record, and back.
uint32_t MapValueOfWindow(HWND window);
HWND WindowOfMapValue(uint32_t value);

// Name of the shared map of a printer: the driver key value MapFileName of the printer's driver,
// else kDefaultSharedMapName, with every "\" turned into "/". False when the name does not fit
// in 259 characters.
bool GetSharedMapName(const wchar_t* printerName, std::wstring& name);

// Checks the record of printerName (or portName when printerName is empty) for a live window of
// kind and registers value when there is none. A window counts as live only when it passes
// IsExpectedWindow with expected (class and title of the kind's window): a stale handle that
// names some other window by now is taken over. 0 registered; 1 a live window of this kind
// exists (*outWindow set); 2 error. On 0 and 1 *outMap holds the block for the caller, who keeps
// it as long as its window lives (it stays empty when the block cannot be created: the caller
// runs unguarded). Creating the block, marking a new one and the check are one step among the
// processes of this system.
int MultiExecuteCheck(const wchar_t* printerName, const wchar_t* portName, int kind, HWND value, HWND* outWindow,
                      ScopedHandle* outMap, const ExpectedWindow& expected);
// The same on the block of the given name.
int MultiExecuteCheckOnMap(const wchar_t* mapName, const wchar_t* printerName, const wchar_t* portName, int kind,
                           HWND value, HWND* outWindow, ScopedHandle* outMap, const ExpectedWindow& expected);

// The check of MultiExecuteCheck on an open block, for key (printer or port name).
int CheckMapPrinter(HANDLE map, const wchar_t* key, int kind, HWND value, HWND* outWindow,
                    const ExpectedWindow& expected);

namespace detail {
// Called between the creation of a new block and its marking (tests of the start race); null: none.
using MapCreatedHook = void (*)();
void SetMapCreatedHook(MapCreatedHook hook);
}  // namespace detail

// Stores window in the kind's slot of the record of printerName (or portName) in the block
// mapName: 0 stored; -1 the block cannot be opened or viewed; -2 no record before the end
// marker; 1 no record in the whole map.
int SethWindowSub(const wchar_t* printerName, const wchar_t* portName, HWND window, int kind,
                  const wchar_t* mapName);
// SethWindowSub on the printer's shared map; -1 also when its name cannot be formed.
int SethWindow(const wchar_t* printerName, const wchar_t* portName, HWND window, int kind);

// Clears the kind's slot of the record and frees the record when no other slot is in use.
// 0 cleared; 1 no such record; -1 the block cannot be viewed.
int ClearMapEntry(HANDLE map, const wchar_t* printerName, const wchar_t* portName, int kind);

}  // namespace zev
