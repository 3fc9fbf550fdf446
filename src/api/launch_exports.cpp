// Launches inside the calling process: the status window, the driver's document properties and
// the spooler's queue window.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <vector>

#include "api/core_state.h"
#include "api/export_guard.h"
#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/monitor_switch.h"
#include "foundation/named_mark.h"
#include "foundation/param_texts.h"
#include "foundation/printer_queue.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/resource_modules.h"
#include "foundation/resource_text.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "settings/entry_icon_dialog.h"
#include "window/detail.h"
#include "zevcore.h"

namespace {

// The ID of the string read from the loaded resource module in PrStartView. RefreshCountOf turns
// its text into the refresh count and keeps only values in 2..60.
constexpr UINT kRefreshCountString = 1340;
// StartTrayEntryDialog looks here, under the printer's address name, to see whether the tray icon
// is already in the start-up list.
constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The printer name is appended to form a per-printer mark, so only one caller at a time can hold
// the document properties of a printer.
constexpr wchar_t kDocumentPropertiesMark[] = L"ZEVA CallDocumentProperties /DP_";
// A request record shorter than this is not passed to the window.
constexpr DWORD kMinRequestSize = 4;

// The entry icon dialog's per-printer lock, as the settings part that runs the dialog claims it.
bool EntryIconDialogRunning(const wchar_t* printerName) {
    // Only a result of exactly 1 counts as running; any other value lets the entry question start.
    return zev::CEntryIconDlg::MultiEntryIconDlgCheck(printerName) == 1;
}

// Step 4 of the launch: the tray icon entry question, started through the status window program
// when the printer wants a tray icon that the start-up list does not have yet.
void StartTrayEntryDialog(const zev::PrinterIdentity& id) {
    using namespace zev;
    CTraceScope trace(L"PrStartView: tray icon entry");
    // Without a target key there is nowhere to read TrayIconEnable from.
    if (id.targetKey[0] == L'\0') return;
    CRegKey target(HKEY_CURRENT_USER, id.targetKey);
    // A missing key or a TrayIconEnable of 0 (the default when absent) means the printer wants no
    // tray icon.
    if (!target.IsOpen() || target.ReadDword(L"TrayIconEnable", 0) == 0) return;
    CRegKey run(HKEY_CURRENT_USER, kRunKey);
    // A value under the address name means the start-up entry already exists, so there is no
    // question to ask.
    if (run.IsOpen() && run.HasValue(id.AddressName())) return;
    wchar_t program[kMaxText] = {};
    if (!GetStatusProgramPath(program, kMaxText, id.driverName, id.modelId, id.printerName)) return;
    // Checked last, just before the start, so that a second entry question is not opened for a
    // printer that already shows one.
    if (EntryIconDialogRunning(id.printerName)) return;
    const std::wstring printer = id.printerName;
    // A failed start is only traced; the launch in PrStartView goes on regardless.
    if (!StartWithParamFile(program, TrayEntryDialogText(U16Text(printer)))) {
        trace.Printf(L"start of \"%s\" failed\n", program);
    }
}

// The driver's document properties of a printer of this system, with its default device mode.
void ShowDocumentProperties(const wchar_t* printerName) {
    using namespace zev;
    std::wstring setupData;
    // Printers for which no setup data is found get no dialog.
    if (!LocateSetupDataByPrinter(printerName, setupData)) return;
    ScopedPrinter printer;
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER};
    // Asks for administer rights first, then retries with use only, so a user without admin rights
    // still gets the dialog.
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), &rights)) {
        rights.DesiredAccess = PRINTER_ACCESS_USE;
        if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), &rights)) return;
    }
    DWORD needed = 0;
    ::GetPrinterW(printer.Get(), 2, nullptr, 0, &needed);
    if (needed == 0) return;
    std::vector<BYTE> info(needed);
    if (!::GetPrinterW(printer.Get(), 2, info.data(), needed, &needed)) return;
    // Level 2 carries the printer's default device mode, which serves as the dialog's starting
    // values.
    const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    wchar_t* name = const_cast<wchar_t*>(printerName);
    // With a mode of 0, DocumentPropertiesW returns the size of the device mode buffer it needs. A
    // value of 0 or less is a failure.
    const LONG size = ::DocumentPropertiesW(nullptr, printer.Get(), name, nullptr, nullptr, 0);
    if (size <= 0) return;
    std::vector<BYTE> output(static_cast<size_t>(size));
    ::DocumentPropertiesW(nullptr, printer.Get(), name, reinterpret_cast<DEVMODEW*>(output.data()), level2->pDevMode,
                          DM_IN_PROMPT | DM_OUT_BUFFER | (level2->pDevMode ? DM_IN_BUFFER : 0));
}

// The driver's configuration library is bound around the hand-over exports; it may be missing.
class AddonBinding {
public:
    // The binding is made in the constructor. Each export declares the object before its work, so
    // the binding spans that work whether or not the library is found.
    explicit AddonBinding(const wchar_t* printerName) { m_addon.Initialize(zev::kAddonByPrinter, printerName); }

private:
    zev::CDriverAddon m_addon;
};

}  // namespace

// Resolves the printer's identity, loads its resource modules, reads the refresh count and model
// settings, and may start the tray entry question. It then runs the status window modally. It
// returns ZEV_VIEW_CLOSED after the window ends, and ZEV_VIEW_NOT_OPENED on every failure before
// that point.
extern "C" int ZEVAPI PrStartView(int viewType, LPCWSTR printerName, LPCWSTR driverName, LPCWSTR portName,
                                  LPCWSTR modelId, LPCWSTR datFile, LPCWSTR resourceName, const BYTE* request,
                                  DWORD requestSize) {
    return zev::GuardExport(L"PrStartView", ZEV_VIEW_NOT_OPENED, [&] {
        using namespace zev;
        CoreState& core = Core();
        CTraceScope trace(L"PrStartView");
        // A null name skips the switch check, which leaves SetPrinterInformation to accept or
        // refuse the name.
        if (printerName != nullptr && IsMonitorSwitchedOff(printerName)) return ZEV_VIEW_NOT_OPENED;
        if (core.baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, datFile, resourceName,
                                                nullptr) < 0) {
            return ZEV_VIEW_NOT_OPENED;
        }
        const PrinterIdentity id = core.baseInfo.Identity();
        // The module set is process-wide. Each successful Load is paired with the Release in
        // Unload below.
        CResourceModules& modules = CResourceModules::Process();
        if (!modules.Load(id.resourceModule, id.bitmapModule)) return ZEV_VIEW_NOT_OPENED;
        // The modules stay loaded while the window uses them, and go when it has ended.
        struct Unload {
            CResourceModules& modules;
            ~Unload() { modules.Release(); }
        } unload{modules};
        const CResourceModules::Snapshot loaded = modules.Current();
        if (!loaded) return ZEV_VIEW_NOT_OPENED;
        std::wstring count;
        // Whatever text comes back is range-checked by RefreshCountOf, which falls back to
        // kDefaultRefreshCount.
        loaded->LoadText(kRefreshCountString, count);
        core.refreshCount = RefreshCountOf(count);

        StartTrayEntryDialog(id);
        // Read anew on each launch. An empty profile path or model ID leaves the defaults in
        // place.
        core.modelSettings = ReadModelSettings(id.datFile, id.modelId);

        DetailStart start;
        start.printerName = id.printerName;
        start.portName = id.portName;
        start.driverName = id.driverName;
        start.modelId = id.modelId;
        start.datFile = id.datFile;
        start.installPath = id.installPath;
        start.driverKey = id.driverKey;
        start.viewType = viewType;
        // The request is copied only for the progress view and only when at least kMinRequestSize
        // bytes are given; a requestSize of 3, for example, passes none.
        if (viewType == ZEV_DLGTYPE_PROGRESS && request != nullptr && requestSize >= kMinRequestSize) {
            start.request.assign(request, request + requestSize);
        }
        start.resources = loaded->Texts();
        // Null tells the window that the module has no pictures of its own.
        start.pictures = loaded->HasOwnPictures() ? loaded->Pictures() : nullptr;
        {
            CDetail window(std::move(start));
            const INT_PTR result = window.DoModal();
            trace.Printf(L"window ended with %d\n", static_cast<int>(result));
        }
        // Returned whatever DoModal gave; the result is only traced.
        return ZEV_VIEW_CLOSED;
    });
}

extern "C" int ZEVAPI PrDocumentProperties(LPCWSTR printerName) {
    return zev::GuardExport(L"PrDocumentProperties", ZEV_PROPERTIES_ALREADY_OPEN, [&] {
        using namespace zev;
        CTraceScope trace(L"PrDocumentProperties");
        // A null name reports the same result as an already-open dialog.
        if (printerName == nullptr) return ZEV_PROPERTIES_ALREADY_OPEN;
        AddonBinding addon(printerName);
        // The mark is claimed after the add-on binding. If another caller holds it for this
        // printer, this call shows nothing.
        NamedMark mark(std::wstring(kDocumentPropertiesMark) + printerName);
        if (!mark.Claimed()) return ZEV_PROPERTIES_ALREADY_OPEN;
        ShowDocumentProperties(printerName);
        // Returned even when ShowDocumentProperties stopped early without showing a dialog.
        return ZEV_PROPERTIES_SHOWN;
    });
}

extern "C" int ZEVAPI PrDisplaySpoolJob(LPCWSTR printerName, HWND owner) {
    return zev::GuardExport(L"PrDisplaySpoolJob", ZEV_SPOOL_NO_PRINTER, [&] {
        using namespace zev;
        CTraceScope trace(L"PrDisplaySpoolJob");
        // Both a null name and an empty name count as no printer.
        if (printerName == nullptr || printerName[0] == L'\0') return ZEV_SPOOL_NO_PRINTER;
        AddonBinding addon(printerName);
        OpenPrinterQueue(owner, printerName);
        // Returned whatever OpenPrinterQueue did.
        return ZEV_SPOOL_SHOWN;
    });
}
