/*
 * Builds and publishes the identity of one printer. SetPrinterInformation checks and copies the
 * given names, passes them to the communication library and the driver add-on, then resolves
 * profile, resource and bitmap paths, the target key, and the install, driver key and utility
 * paths. Every exit publishes an identity together with a status under m_lock. The readers take
 * the same lock, so they see an identity and its status from the same publication. SetNames
 * rewrites only the names and the driver key in place.
 */
#include "api/base_info.h"

#include <string>

#include "comm/bdapi_base.h"
#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/target_registry.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Copies a name that may be null (then empty); false when it does not fit.
template <size_t N>
bool CopyName(wchar_t (&dst)[N], const wchar_t* src) {
    // A null source counts as an empty name, which always fits.
    if (src == nullptr) {
        dst[0] = L'\0';
        return true;
    }
    return CopyFixed(dst, src);
}

// Profile key naming the maintenance utility library of a model.
constexpr wchar_t kUtilityKey[] = L"UTILITY";

void SetDriverKey(PrinterIdentity& identity) {
    const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + identity.driverName;
    // A driver key too long for the fixed field is left empty rather than cut.
    if (!CopyFixed(identity.driverKey, driverKey.c_str())) identity.driverKey[0] = L'\0';
}

// Install folder, driver key and utility library of an identity whose names and profile are set.
void SetDriverPaths(PrinterIdentity& id) {
    GetInstallPath(id.installPath, kMaxText, id.driverName, id.modelId, id.printerName);
    SetDriverKey(id);
    wchar_t utility[kMaxText] = {};
    ::GetPrivateProfileStringW(id.modelId, kUtilityKey, L"", utility, kMaxText, id.datFile);
    std::wstring utilityPath = id.installPath;
    if (!utilityPath.empty() && utilityPath.back() != L'\\') utilityPath += L'\\';
    utilityPath += utility;
    if (!CopyFixed(id.utilityPath, utilityPath.c_str())) id.utilityPath[0] = L'\0';
}

}  // namespace

int CBaseInfo::SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                     const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                                     bool* created, TargetMode targetMode) {
    CTraceScope trace(L"CBaseInfo::SetPrinterInformation");
    if (created != nullptr) *created = false;
    // A network printer may be known by its port alone; driver and model are always needed.
    PrinterIdentity id;
    // The printer name may be empty when a port name is given.
    if (IsEmptyText(driverName) || IsEmptyText(modelId) || (IsEmptyText(printerName) && IsEmptyText(portName))) {
        trace.Printf(L"ERROR : DriverName/ModelID or PrinterName/PortName is NULL\n");
        Publish(id, kPrnInfoUnusable);
        return kPrnInfoUnusable;
    }
    if (!CopyName(id.printerName, printerName) || !CopyName(id.driverName, driverName) ||
        !CopyName(id.portName, portName) || !CopyName(id.modelId, modelId) || !CopyName(id.datFile, datFile) ||
        !CopyName(id.resourceModule, resourceName)) {
        // A name that does not fit publishes an empty identity instead of the partly copied one.
        Publish(PrinterIdentity{}, kPrnInfoUnusable);
        return kPrnInfoUnusable;
    }
    // The binding of the communication library finds its file through the driver key.
    CBdApiBase::Process().SetPrinterIdentity(id.driverName, id.modelId, id.printerName);
    if (InitializeDriverAddon(kAddonByDriver, id.driverName) == kAddonFailed) {
        trace.Printf(L"ERROR : driver add-on of %s cannot be bound\n", id.driverName);
        Publish(id, kPrnInfoUnusable);
        return kPrnInfoUnusable;
    }

    // Starts at the no-resource status and rises to ready only when a resource module is known.
    int enable = kPrnInfoNoResource;
    // A given profile file is kept. Otherwise it is looked up, and if none is found both profile
    // and resource names are cleared and no further lookups run.
    if (id.datFile[0] == L'\0' && !GetProfilePath(id.datFile, kMaxText, id.driverName, id.modelId, id.printerName)) {
        id.datFile[0] = L'\0';
        id.resourceModule[0] = L'\0';
        Publish(id, enable);
        return enable;
    }
    // A resource name passed in wins; otherwise GetResPath must succeed and yield a non-empty
    // name.
    if (id.resourceModule[0] != L'\0' ||
        (GetResPath(id.resourceModule, kMaxText, id.driverName, id.modelId, id.printerName) &&
         id.resourceModule[0] != L'\0')) {
        enable = kPrnInfoReady;
    }
    GetBmpDllPath(id.bitmapModule, kMaxText, id.driverName, id.modelId, id.printerName);

    // With no printer name, the printer is addressed by its port and treated as a network target.
    id.networkTarget = id.printerName[0] == L'\0';
    // Register mode may create the target and update networkTarget and created; otherwise the key
    // is only looked up by the address name.
    const int found =
        targetMode == TargetMode::kRegister
            ? GetOrRegisterTarget(id.printerName, id.portName, id.modelId, &id.networkTarget, id.targetKey, kMaxText,
                                  created)
            : FindTargetKey(id.AddressName(), id.networkTarget, id.targetKey, kMaxText);
    // A nonzero result clears the key, but the identity is still completed and published with its
    // status.
    if (found != 0) id.targetKey[0] = L'\0';
    SetDriverPaths(id);
    Publish(id, enable);
    return enable;
}

void CBaseInfo::Publish(const PrinterIdentity& identity, int enable) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_identity = identity;
    m_nEnable = enable;
}

int CBaseInfo::IsEnablePrnInfo() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nEnable;
}

PrinterIdentity CBaseInfo::Identity() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_identity;
}

int CBaseInfo::Snapshot(PrinterIdentity& out) const {
    std::lock_guard<std::mutex> lock(m_lock);
    out = m_identity;
    return m_nEnable;
}

void CBaseInfo::SetNames(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A name that does not fit becomes empty. The driver key is rebuilt from the new driver name,
    // while the paths keep their old values.
    if (!CopyName(m_identity.printerName, printerName)) m_identity.printerName[0] = L'\0';
    if (!CopyName(m_identity.driverName, driverName)) m_identity.driverName[0] = L'\0';
    if (!CopyName(m_identity.modelId, modelId)) m_identity.modelId[0] = L'\0';
    SetDriverKey(m_identity);
}

}  // namespace zev
