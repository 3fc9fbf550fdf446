// The printer identity of the core library, one per process: the names the last caller gave, the
// driver's profile and resource modules, the printer's registration key and the paths derived
// from the driver's configuration.
#pragma once

#include <windows.h>

#include "foundation/text_util.h"

namespace zev {

// Enable flag values.
constexpr int kPrnInfoUnusable = -1;    // names missing or the driver's configuration not bindable
constexpr int kPrnInfoNoResource = 0;   // names known, no resource module
constexpr int kPrnInfoReady = 1;        // resource module known

class CBaseInfo {
public:
    // How the printer's registration key is found.
    enum class TargetMode {
        kRegister,  // found, or registered when there is none
        kFindOnly,  // found only; a printer without registration keeps an empty key
    };

    // Sets the identity. Driver and model ID are required, and a printer name or a port name.
    // datFile / resourceName may be null or empty (then found from the driver's configuration).
    // Returns the enable flag (kPrnInfo*); created (may be null) tells whether the printer's
    // registration was created now.
    int SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                              const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                              bool* created);
    int SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                              const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                              bool* created, TargetMode targetMode);

    int IsEnablePrnInfo() const { return m_nEnable; }

    const wchar_t* PrinterName() const { return m_szPrinterName; }
    const wchar_t* DriverName() const { return m_szDriverName; }
    const wchar_t* PortName() const { return m_szPortName; }
    const wchar_t* ModelId() const { return m_szModelId; }
    const wchar_t* DatFileName() const { return m_szDatFileName; }
    const wchar_t* ResourceName() const { return m_szResourceName; }
    const wchar_t* BmpResName() const { return m_szBmpResName; }
    const wchar_t* CurrentUserKey() const { return m_szCurrentUserKey; }
    bool IsNetworkTarget() const { return m_bNetworkTarget; }
    const wchar_t* InstallPath() const { return m_szInstallPath; }
    const wchar_t* ZevDriverKey() const { return m_szZevDriverKey; }
    const wchar_t* UtilityDllName() const { return m_szUtilityDllName; }

    // Printer addressed by printer name (kind 1), or by port name (kind 0) when that is empty.
    int AddressKind() const;
    const wchar_t* AddressName() const;

    // Stores printer, driver and model ID alone, and the driver key that follows from the driver
    // (the monitoring-timer export; the rest is kept).
    void SetNames(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId);

private:
    void Clear();

    int m_nEnable = kPrnInfoUnusable;
    wchar_t m_szPrinterName[kMaxText] = {};
    wchar_t m_szDriverName[kMaxText] = {};
    wchar_t m_szPortName[kMaxText] = {};
    wchar_t m_szModelId[kMaxText] = {};
    wchar_t m_szDatFileName[kMaxText] = {};
    wchar_t m_szResourceName[kMaxText] = {};
    wchar_t m_szBmpResName[kMaxText] = {};
    wchar_t m_szCurrentUserKey[kMaxText] = {};
    bool m_bNetworkTarget = false;
    wchar_t m_szInstallPath[kMaxText] = {};
    wchar_t m_szZevDriverKey[kMaxText] = {};
    wchar_t m_szUtilityDllName[kMaxText] = {};
};

}  // namespace zev
