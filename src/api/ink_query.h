// The ink queries of drivers: levels, conditions and chip checks of the nine inks, the chips'
// details, the model's ink names and facts, and colour names. Each query looks its printer up for
// itself and keeps that identity to itself: a program that asks about two printers never gets
// the first printer's names, driver or channels for the second.
#pragma once

#include <windows.h>

#include "cartridge/csic_settings.h"
#include "foundation/driver_addon.h"
#include "foundation/printer_identity.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Result codes of the ink queries (the header's ZEV_INK_ERR_*).
constexpr int kInkErrNull = -50;
constexpr int kInkErrEmptyName = -51;
constexpr int kInkErrNoDriver = -52;
constexpr int kInkErrNoModelId = -54;
constexpr int kInkErrOtherModel = -55;
constexpr int kInkErrNoProfile = -56;
constexpr int kInkErrTooSmall = -57;
constexpr int kInkErrLevel = -58;
constexpr int kInkErrNoColourName = -68;
constexpr int kInkErrNoDriverLibrary = -69;
constexpr int kInkErrNoResources = -71;
constexpr int kInkErrBusy = -72;

// The printer of one query: the common start, and the resource module it loads. Both are given
// up when the object goes. The identity is the query's own: printer, driver, driver key, model ID,
// profile and resource module path are filled, the rest stays empty.
class CInkQueryPrinter {
public:
    // Binds the driver's configuration library and finds driver, model ID, profile (-56 when
    // needProfile and there is none) and resource module path: 0 or a result code.
    int Start(const wchar_t* printerName, bool needProfile);
    // Loads the resource module as data: 0, or kInkErrNoResources.
    int LoadResources();

    const PrinterIdentity& Identity() const { return m_identity; }
    HMODULE Resources() const { return m_resources.Get(); }

private:
    AddonBindingScope m_addon;
    PrinterIdentity m_identity;
    ScopedLibrary m_resources;
};

// The five queries (see include/zevcore.h); settings time the chip checks.
int QueryInkStatus(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize,
                   const CsicCheckSettings& settings = CsicCheckSettings());
int QueryInkStatusEx(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize,
                     const CsicCheckSettings& settings = CsicCheckSettings());
int QueryStaticInkInfo(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize);
int QueryInkName(const wchar_t* printerName, DWORD colourBits, wchar_t* name, DWORD* nameSize);
int QueryZevSpec(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize);

}  // namespace zev
