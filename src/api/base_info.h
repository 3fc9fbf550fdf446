// The printer identity of the core library, one per process: the names the last caller gave, the
// driver's profile and resource modules, the printer's registration key and the paths derived
// from the driver's configuration. The record is guarded: every reader takes a copy.
#pragma once

#include <mutex>

#include "comm/bdapi_binding.h"
#include "foundation/printer_identity.h"

namespace zev {

// Enable flag values.
constexpr int kPrnInfoUnusable = -1;    // names missing or the driver's configuration not bindable
constexpr int kPrnInfoNoResource = 0;   // names known, no resource module
constexpr int kPrnInfoReady = 1;        // resource module known

// How the communication library addresses the printer of an identity.
inline int AddressKind(const PrinterIdentity& identity) {
    return identity.ByPrinterName() ? kBdKindPrinter : kBdKindPort;
}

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
    // registration was created now. The record is built aside and replaces the current one in
    // one step, so a reader never sees half of it; registering a printer calls back into this
    // library (its registration defaults), and that nested call is overwritten by this one.
    int SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                              const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                              bool* created, TargetMode targetMode = TargetMode::kRegister);

    int IsEnablePrnInfo() const;
    // A copy of the current record.
    PrinterIdentity Identity() const;
    // The record and the enable flag of one moment.
    int Snapshot(PrinterIdentity& out) const;

    // Stores printer, driver and model ID alone, and the driver key that follows from the driver
    // (the monitoring-timer export; the rest is kept).
    void SetNames(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId);

private:
    void Publish(const PrinterIdentity& identity, int enable);

    mutable std::mutex m_lock;
    int m_nEnable = kPrnInfoUnusable;
    PrinterIdentity m_identity;
};

}  // namespace zev
