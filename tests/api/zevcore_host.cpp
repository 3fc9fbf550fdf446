/*
 * Loads one library by path and fills a table of function pointers by looking up each export by
 * name and storing its address at the member offset that kExports records for it. Load unloads
 * first, so a host holds at most one module. A load failure or a missing export sets Error() and
 * leaves no module and a cleared table. LoadInstalled installs the sample package and then loads
 * the library from its driver folder.
 */
#include "api/zevcore_host.h"

#include <cstddef>

#include "support/sample_printers.h"

namespace zev::test {
namespace {

// Every export of the header with the place of its pointer.
struct ExportSlot {
    const char* name;
    size_t offset;
};

// Pairs the export's name string with the offset of the member of the same name, so a name and its
// slot cannot drift apart; a listed export with no such member fails to compile.
#define ZEV_EXPORT_SLOT(name) {#name, offsetof(ZevCoreExports, name)}
constexpr ExportSlot kExports[] = {
    ZEV_EXPORT_SLOT(PrMonitoringStart),  ZEV_EXPORT_SLOT(PrGetChannel),
    ZEV_EXPORT_SLOT(PrCheckModelID),     ZEV_EXPORT_SLOT(PrMonitoringEnd),
    ZEV_EXPORT_SLOT(PrGetTimerValue),    ZEV_EXPORT_SLOT(PrGetZevMonitorTimer),
    ZEV_EXPORT_SLOT(PrSetRegDefaultValue), ZEV_EXPORT_SLOT(PrReleaseRegistry),
    ZEV_EXPORT_SLOT(PrGetStatus),        ZEV_EXPORT_SLOT(PrGetPrinterStatus),
    ZEV_EXPORT_SLOT(PrReleasePrinterStatus),
    ZEV_EXPORT_SLOT(PrGetInkStatus),     ZEV_EXPORT_SLOT(PrGetInkStatusEx),
    ZEV_EXPORT_SLOT(PrGetStaticInkInfo), ZEV_EXPORT_SLOT(PrGetInkName),
    ZEV_EXPORT_SLOT(PrGetZevSpec),
    // Genuine cartridge check and the status with genuine check.
    ZEV_EXPORT_SLOT(PrCheckGenuineCartridgeW), ZEV_EXPORT_SLOT(PrCheckGenuineCartridgeA),
    ZEV_EXPORT_SLOT(PrGetPrinterStatus2),
    // Launches.
    ZEV_EXPORT_SLOT(PrStartView), ZEV_EXPORT_SLOT(PrDocumentProperties), ZEV_EXPORT_SLOT(PrDisplaySpoolJob),
};
#undef ZEV_EXPORT_SLOT

}  // namespace

bool ZevCoreHost::Load(const std::wstring& path) {
    Unload();
    // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve
    // from its folder first.
    m_module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (m_module == nullptr) {
        m_error = "cannot load " + zev::ToUtf8(path) + " (error " + std::to_string(::GetLastError()) + ")";
        return false;
    }
    for (const ExportSlot& slot : kExports) {
        FARPROC proc = ::GetProcAddress(m_module, slot.name);
        if (proc == nullptr) {
            m_error = std::string("export missing: ") + slot.name;
            // Unload here frees the module and clears the pointers already bound from earlier
            // entries, so no half-filled table stays behind.
            Unload();
            return false;
        }
        // Each slot is a function pointer; the header gives its type.
        *reinterpret_cast<FARPROC*>(reinterpret_cast<char*>(&m_api) + slot.offset) = proc;
    }
    return true;
}

bool ZevCoreHost::LoadInstalled() {
    const SampleInstall& installed = InstallSamplePrinters();
    if (!installed.ok) {
        m_error = "sample package not installed: " + zev::ToUtf8(installed.error);
        return false;
    }
    return Load(installed.driverDir + L"\\zevcore.dll");
}

void ZevCoreHost::Unload() {
    if (m_module != nullptr) ::FreeLibrary(m_module);
    m_module = nullptr;
    m_api = ZevCoreExports{};
}

}  // namespace zev::test
