// Test support of the driver-host tests: loads zevcore.dll by path, as a printer driver does, and
// reaches every export through GetProcAddress with the types of the public header.
#pragma once

#include <windows.h>

#include <string>

#include "zevcore.h"

namespace zev::test {

struct ZevCoreExports {
    PFN_PrMonitoringStart PrMonitoringStart = nullptr;
    PFN_PrGetChannel PrGetChannel = nullptr;
    PFN_PrCheckModelID PrCheckModelID = nullptr;
    PFN_PrMonitoringEnd PrMonitoringEnd = nullptr;
    PFN_PrGetTimerValue PrGetTimerValue = nullptr;
    PFN_PrGetZevMonitorTimer PrGetZevMonitorTimer = nullptr;
    PFN_PrSetRegDefaultValue PrSetRegDefaultValue = nullptr;
    PFN_PrReleaseRegistry PrReleaseRegistry = nullptr;
    PFN_PrGetStatus PrGetStatus = nullptr;
    PFN_PrGetPrinterStatus PrGetPrinterStatus = nullptr;
    PFN_PrReleasePrinterStatus PrReleasePrinterStatus = nullptr;
    PFN_PrGetInkStatus PrGetInkStatus = nullptr;
    PFN_PrGetInkStatusEx PrGetInkStatusEx = nullptr;
    PFN_PrGetStaticInkInfo PrGetStaticInkInfo = nullptr;
    PFN_PrGetInkName PrGetInkName = nullptr;
    PFN_PrGetZevSpec PrGetZevSpec = nullptr;
    PFN_PrCheckGenuineCartridgeW PrCheckGenuineCartridgeW = nullptr;
    PFN_PrCheckGenuineCartridgeA PrCheckGenuineCartridgeA = nullptr;
    PFN_PrGetPrinterStatus2 PrGetPrinterStatus2 = nullptr;
    // Launches.
    PFN_PrStartView PrStartView = nullptr;
    PFN_PrDocumentProperties PrDocumentProperties = nullptr;
    PFN_PrDisplaySpoolJob PrDisplaySpoolJob = nullptr;
};

class ZevCoreHost {
public:
    ZevCoreHost() = default;
    ~ZevCoreHost() { Unload(); }
    ZevCoreHost(const ZevCoreHost&) = delete;
    ZevCoreHost& operator=(const ZevCoreHost&) = delete;

    // Loads the library at path and binds every export; false (with Error()) when the file does
    // not load or an export is missing.
    bool Load(const std::wstring& path);
    // Loads the zevcore.dll that the sample package installed into the driver folder.
    bool LoadInstalled();
    void Unload();

    bool Loaded() const { return m_module != nullptr; }
    HMODULE Module() const { return m_module; }
    const ZevCoreExports& Api() const { return m_api; }
    const ZevCoreExports* operator->() const { return &m_api; }
    const std::string& Error() const { return m_error; }

private:
    HMODULE m_module = nullptr;
    ZevCoreExports m_api;
    std::string m_error;
};

}  // namespace zev::test
