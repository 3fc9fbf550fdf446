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
    if (src == nullptr) {
        dst[0] = L'\0';
        return true;
    }
    return CopyFixed(dst, src);
}

// Profile key naming the maintenance utility library of a model.
constexpr wchar_t kUtilityKey[] = L"UTILITY";

}  // namespace

void CBaseInfo::Clear() {
    m_szPrinterName[0] = m_szDriverName[0] = m_szPortName[0] = m_szModelId[0] = L'\0';
    m_szDatFileName[0] = m_szResourceName[0] = m_szBmpResName[0] = m_szCurrentUserKey[0] = L'\0';
    m_szInstallPath[0] = m_szZevDriverKey[0] = m_szUtilityDllName[0] = L'\0';
    m_bNetworkTarget = false;
}

int CBaseInfo::SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                     const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                                     bool* created) {
    return SetPrinterInformation(printerName, driverName, portName, modelId, datFile, resourceName, created,
                                 TargetMode::kRegister);
}

int CBaseInfo::SetPrinterInformation(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                     const wchar_t* modelId, const wchar_t* datFile, const wchar_t* resourceName,
                                     bool* created, TargetMode targetMode) {
    CTraceScope trace(L"CBaseInfo::SetPrinterInformation");
    if (created != nullptr) *created = false;
    m_nEnable = kPrnInfoUnusable;
    // A network printer may be known by its port alone; driver and model are always needed.
    if (IsEmptyText(driverName) || IsEmptyText(modelId) || (IsEmptyText(printerName) && IsEmptyText(portName))) {
        trace.Printf(L"ERROR : DriverName/ModelID or PrinterName/PortName is NULL\n");
        return kPrnInfoUnusable;
    }
    // The arguments may be this object's own texts (a caller passing them back, or a nested call
    // through the registration layer): they are copied before anything is overwritten.
    wchar_t printer[kMaxText], driver[kMaxText], port[kMaxText], model[kMaxText], dat[kMaxText], resource[kMaxText];
    if (!CopyName(printer, printerName) || !CopyName(driver, driverName) || !CopyName(port, portName) ||
        !CopyName(model, modelId) || !CopyName(dat, datFile) || !CopyName(resource, resourceName)) {
        return kPrnInfoUnusable;
    }
    Clear();
    CopyFixed(m_szPrinterName, printer);
    CopyFixed(m_szDriverName, driver);
    CopyFixed(m_szPortName, port);
    CopyFixed(m_szModelId, model);
    // The binding of the communication library finds its file through the driver key.
    CBdApiBase::Process().SetPrinterIdentity(m_szDriverName, m_szModelId, m_szPrinterName);
    if (InitializeDriverAddon(kAddonByDriver, m_szDriverName) == kAddonFailed) {
        trace.Printf(L"ERROR : driver add-on of %s cannot be bound\n", m_szDriverName);
        return kPrnInfoUnusable;
    }

    m_nEnable = kPrnInfoNoResource;
    if (dat[0] != L'\0') {
        CopyFixed(m_szDatFileName, dat);
    } else if (!GetProfilePath(m_szDatFileName, kMaxText, m_szDriverName, m_szModelId, m_szPrinterName)) {
        m_szDatFileName[0] = L'\0';
        return m_nEnable;
    }

    if (resource[0] != L'\0') {
        CopyFixed(m_szResourceName, resource);
        m_nEnable = kPrnInfoReady;
    } else if (GetResPath(m_szResourceName, kMaxText, m_szDriverName, m_szModelId, m_szPrinterName) &&
               m_szResourceName[0] != L'\0') {
        m_nEnable = kPrnInfoReady;
    }
    GetBmpDllPath(m_szBmpResName, kMaxText, m_szDriverName, m_szModelId, m_szPrinterName);

    // Registering a printer calls back into this library (its registration defaults), which sets
    // the identity again: the key is found into a buffer of its own, and what this call set so
    // far is put back afterwards.
    const int enable = m_nEnable;
    CopyFixed(dat, m_szDatFileName);
    CopyFixed(resource, m_szResourceName);
    wchar_t bitmaps[kMaxText] = {};
    CopyFixed(bitmaps, m_szBmpResName);
    bool network = printer[0] == L'\0';
    wchar_t targetKey[kMaxText] = {};
    const int found = targetMode == TargetMode::kRegister
                          ? GetOrRegisterTarget(printer, port, model, &network, targetKey, kMaxText, created)
                          : FindTargetKey(network ? port : printer, network, targetKey, kMaxText);
    Clear();
    CopyFixed(m_szPrinterName, printer);
    CopyFixed(m_szDriverName, driver);
    CopyFixed(m_szPortName, port);
    CopyFixed(m_szModelId, model);
    CopyFixed(m_szDatFileName, dat);
    CopyFixed(m_szResourceName, resource);
    CopyFixed(m_szBmpResName, bitmaps);
    m_nEnable = enable;
    if (found != 0 || !CopyFixed(m_szCurrentUserKey, targetKey)) m_szCurrentUserKey[0] = L'\0';
    m_bNetworkTarget = network;

    GetInstallPath(m_szInstallPath, kMaxText, m_szDriverName, m_szModelId, m_szPrinterName);
    const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + m_szDriverName;
    if (!CopyFixed(m_szZevDriverKey, driverKey.c_str())) m_szZevDriverKey[0] = L'\0';

    wchar_t utility[kMaxText] = {};
    ::GetPrivateProfileStringW(m_szModelId, kUtilityKey, L"", utility, kMaxText, m_szDatFileName);
    std::wstring utilityPath = m_szInstallPath;
    if (!utilityPath.empty() && utilityPath.back() != L'\\') utilityPath += L'\\';
    utilityPath += utility;
    if (!CopyFixed(m_szUtilityDllName, utilityPath.c_str())) m_szUtilityDllName[0] = L'\0';
    return m_nEnable;
}

int CBaseInfo::AddressKind() const { return m_szPrinterName[0] != L'\0' ? kBdKindPrinter : kBdKindPort; }

const wchar_t* CBaseInfo::AddressName() const {
    return m_szPrinterName[0] != L'\0' ? m_szPrinterName : m_szPortName;
}

void CBaseInfo::SetNames(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* modelId) {
    if (!CopyName(m_szPrinterName, printerName)) m_szPrinterName[0] = L'\0';
    if (!CopyName(m_szDriverName, driverName)) m_szDriverName[0] = L'\0';
    if (!CopyName(m_szModelId, modelId)) m_szModelId[0] = L'\0';
    const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + m_szDriverName;
    if (!CopyFixed(m_szZevDriverKey, driverKey.c_str())) m_szZevDriverKey[0] = L'\0';
}

}  // namespace zev
