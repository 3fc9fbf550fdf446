/*
 * Runs the genuine cartridge check for one named printer without touching the process's printer
 * record. ProcMain fills a local PrinterIdentity from the spooler, the driver's registry key and
 * the driver's configuration paths, checks the model, loads the resource and bitmap modules as
 * data, and runs the wait dialog with them. ScopedBindingPrinter takes the communication binding's
 * printer when it is constructed and, only when Use changed it, puts it back when destroyed, so
 * every return after the switch restores it. CheckGenuineCartridgeAnsi converts the name and then
 * takes the same path.
 */
#include "api/check_genuine_cartridge.h"

#include <cstring>
#include <string>

#include "api/core_state.h"
#include "api/model_check.h"
#include "cartridge/tessel_wait_dlg.h"
#include "comm/bdapi_base.h"
#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// The communication binding's printer is given back when the check ends: a driver that monitors
// one printer and asks about another keeps its own printer's library, channels and device ID.
class ScopedBindingPrinter {
public:
    // The binding's current driver and printer are taken here, before Use can change them.
    ScopedBindingPrinter() { CBdApiBase::Process().GetPrinterIdentity(m_driver, m_printer); }
    ~ScopedBindingPrinter() {
        if (!m_changed) return;
        // The model ID is given back only when the process's identity names the same printer,
        // compared case-insensitively; for any other printer an empty model is passed.
        const PrinterIdentity monitored = Core().baseInfo.Identity();
        const wchar_t* model = ::lstrcmpiW(monitored.printerName, m_printer.c_str()) == 0 ? monitored.modelId : L"";
        CBdApiBase::Process().SetPrinterIdentity(m_driver.c_str(), model, m_printer.c_str());
    }
    ScopedBindingPrinter(const ScopedBindingPrinter&) = delete;
    ScopedBindingPrinter& operator=(const ScopedBindingPrinter&) = delete;

    void Use(const PrinterIdentity& id) {
        // The flag is set before the switch call, so the destructor restores the binding even if
        // that call throws.
        m_changed = true;
        CBdApiBase::Process().SetPrinterIdentity(id.driverName, id.modelId, id.printerName);
    }

private:
    std::wstring m_driver;
    std::wstring m_printer;
    bool m_changed = false;
};

// LOAD_LIBRARY_AS_DATAFILE maps the module for its resources only; none of its code runs and its
// entry point is not called.
ScopedLibrary LoadAsData(const wchar_t* path) {
    return ScopedLibrary(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

}  // namespace

int CCheckGenuineCartridge::ProcMain(const wchar_t* printerName, ZEV_GENUINE_RESULT* result,
                                     ZEV_GENUINE_DETAIL* detail, DWORD* size, uint32_t (*mainteFlags)[3]) {
    CTraceScope trace(L"CCheckGenuineCartridge::ProcMain");
    // The name and the size pointer are checked first; the size query comes only after the addon
    // is initialised, so even a caller asking for the size needs a printer whose addon loads.
    if (IsEmptyText(printerName)) return ZEV_GENUINE_ERR_NO_PRINTER;
    if (size == nullptr) return ZEV_GENUINE_ERR_NO_SIZE;
    PrinterIdentity id;
    // A name longer than any printer name cannot name a printer of the spooler.
    if (!CopyFixed(id.printerName, printerName)) return ZEV_GENUINE_ERR_NO_DRIVER;

    AddonBindingScope addon;
    if (InitializeDriverAddon(kAddonByPrinter, id.printerName) == kAddonFailed) return ZEV_GENUINE_ERR_ADDON;
    // A size query: a small *size or a null result or detail writes the needed size and returns
    // the size error, e.g. *size 0 gets back sizeof(ZEV_GENUINE_DETAIL).
    if (*size < sizeof(ZEV_GENUINE_DETAIL) || result == nullptr || detail == nullptr) {
        *size = sizeof(ZEV_GENUINE_DETAIL);
        return ZEV_GENUINE_ERR_SIZE;
    }
    if (GetPrinterPortAndDriver(id.printerName, id.portName, kMaxText, id.driverName, kMaxText) == 0 ||
        id.driverName[0] == L'\0') {
        // When the lookup fails, the error is the missing driver if no driver name came back, and
        // otherwise the missing printer information.
        return id.driverName[0] == L'\0' ? ZEV_GENUINE_ERR_NO_DRIVER : ZEV_GENUINE_ERR_NO_PRINTER_INFO;
    }
    const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + id.driverName;
    const std::wstring modelId = GetPrivateRegString(driverKey.c_str(), L"ModelID", id.printerName, id.driverName);
    if (modelId.empty() || !CopyFixed(id.modelId, modelId.c_str())) return ZEV_GENUINE_ERR_NO_MODEL_ID;
    // A missing profile does not end the check: the dat file stays empty and the dialog gets an
    // empty ink info path.
    if (!GetProfilePath(id.datFile, kMaxText, id.driverName, id.modelId, id.printerName)) id.datFile[0] = L'\0';
    GetInstallPath(id.installPath, kMaxText, id.driverName, id.modelId, id.printerName);
    if (!GetResPath(id.resourceModule, kMaxText, id.driverName, id.modelId, id.printerName) ||
        !GetBmpDllPath(id.bitmapModule, kMaxText, id.driverName, id.modelId, id.printerName) ||
        id.resourceModule[0] == L'\0' || id.bitmapModule[0] == L'\0') {
        return ZEV_GENUINE_ERR_NO_RESOURCES;
    }

    // From here the binding points at this printer; the guard's destructor puts the earlier
    // printer back on every return below.
    ScopedBindingPrinter binding;
    binding.Use(id);
    const int model = CheckModelID(id.printerName, id.modelId);
    // A negative model check result goes to the caller unchanged.
    if (model < 0) return model;

    // The modules of this check only; the process's current modules stay as they are. Each is
    // freed on every path, the first also when the second fails.
    const ScopedLibrary resources = LoadAsData(id.resourceModule);
    if (!resources) return ZEV_GENUINE_ERR_NO_RESOURCES;
    const ScopedLibrary pictures = LoadAsData(id.bitmapModule);
    if (!pictures) return ZEV_GENUINE_ERR_NO_RESOURCES;

    CsicDialogContext context;
    context.resources = resources.Get();
    context.pictures = pictures.Get();
    context.printerName = id.printerName;
    context.portName = id.portName;
    context.inkInfoFile = id.datFile;
    context.installFolder = id.installPath;
    context.settings = m_settings;
    CTesselWaitDlg check(context);
    check.SetCreateWindow(m_bWithWindow ? 1 : 0);
    check.DoModal();
    const int code = check.ResultCode();
    trace.Printf(L"printer \"%s\" result %d", id.printerName, code);
    // A non-zero code ends the check, and detail, result and *size stay as the caller left them.
    if (code != 0) return code;

    // The detail is built in a zeroed local and copied in one step; pItems points at the caller's
    // own item array, not at the local.
    ZEV_GENUINE_DETAIL out{};
    out.dwCount = ZEV_GENUINE_SLOTS;
    out.pItems = detail->aItems;
    for (size_t i = 0; i < ZEV_GENUINE_SLOTS; ++i) {
        const GenuineItem& item = check.Item(i);
        out.aItems[i].byInkCode = item.inkCode;
        out.aItems[i].byColorCode = item.colorCode;
        out.aItems[i].dwLogoError = item.logoError;
    }
    std::memcpy(detail, &out, sizeof(out));
    *size = sizeof(ZEV_GENUINE_DETAIL);
    result->dwLogoError = static_cast<DWORD>(check.LogoErrorFound());
    result->dwAnswer = static_cast<DWORD>(check.WarningAnswer());
    // Written only when the caller passes an array, with the array's byte size as the limit.
    if (mainteFlags != nullptr) check.GetMainteGenuineErrFlags(*mainteFlags, sizeof(*mainteFlags));
    return 0;
}

int CheckGenuineCartridgeAnsi(const char* printerName, ZEV_GENUINE_RESULT* result, ZEV_GENUINE_DETAIL* detail,
                              DWORD* size) {
    if (printerName == nullptr || printerName[0] == '\0') return ZEV_GENUINE_ERR_NO_PRINTER;
    // strnlen stops at kMaxText, so a length of kMaxText or more means the name and its terminator
    // do not fit the wide buffer.
    const size_t length = ::strnlen(printerName, kMaxText);
    if (length >= kMaxText) return ZEV_GENUINE_ERR_NO_PRINTER;
    wchar_t wide[kMaxText] = {};
    // MB_ERR_INVALID_CHARS makes an invalid byte sequence fail; the length passed leaves out the
    // input's null, and the limit kMaxText - 1 keeps room for the terminator written next.
    const int converted = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, printerName, static_cast<int>(length),
                                                wide, kMaxText - 1);
    if (converted <= 0) return ZEV_GENUINE_ERR_NO_PRINTER;
    wide[converted] = L'\0';
    CCheckGenuineCartridge check;
    return check.ProcMain(wide, result, detail, size);
}

}  // namespace zev
