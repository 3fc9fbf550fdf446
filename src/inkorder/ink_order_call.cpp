/*
 * Turns an ink notice's raw strings into an ink order dialog, with every check done first.
 * CallInkOrder2 refuses unusable names and confirms that the running program belongs to the
 * printer. It then finds or creates the printer's registration, claims a named mark so that only
 * one dialog runs per printer, parses the notice type and fills an InkOrderNotice from the
 * driver's settings. CInkOrderDlgCall::DoModal loads the resource module as data.
 * ExpInkOrderDoModal then loads the model's bitmap module, builds CInkOrderInfo and runs
 * CInkOrderDialog. Each refusal after the mark is claimed ends as IDCANCEL or a silent return, and
 * the mark is held until CallInkOrder2 returns.
 */
#include "inkorder/ink_order_call.h"

#include <cwchar>

#include "controls/ink_meter.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/ink_order_mark.h"
#include "foundation/ink_order_url.h"
#include "foundation/named_mark.h"
#include "foundation/resource_paths.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/target_printer.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/ink_order_dialog.h"

namespace zev {

namespace {

// A value that goes into a mark name, a file or a command line as it is: no quote, CR or LF.
bool IsPlainValue(const wchar_t* value) {
    // wcspbrk finds the first quote, CR or LF; for example "Printer X" passes and "Printer\"X" is
    // refused.
    return !IsEmptyText(value) && std::wcspbrk(value, L"\"\r\n") == nullptr;
}

// Reads the registry string `name` of the driver for this printer and model into a zeroed kMaxText
// buffer, so a value that is not read comes back as an empty string.
std::wstring DriverValue(const wchar_t* printer, const wchar_t* driver, const wchar_t* model, const wchar_t* name) {
    wchar_t value[kMaxText] = {};
    GetDriverRegString(value, kMaxText, name, driver, model, printer);
    return value;
}

// Maps the module only for its resources, without running its code. A path that is not full gives
// an empty ScopedLibrary instead of being looked up.
ScopedLibrary LoadAsData(const wchar_t* path) {
    if (!IsFullPath(path)) return ScopedLibrary();
    return ScopedLibrary(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

}  // namespace

INT_PTR ExpInkOrderDoModal(HMODULE resources, const InkOrderNotice& notice, const std::wstring& targetKey) {
    CTraceScope trace(L"ExpInkOrderDoModal");
    // Without a resource module there is no template and no text.
    if (resources == nullptr) return IDCANCEL;
    // Held until the function returns, so it outlives the dialog that runs below.
    const CInkMeterClassUse meters;
    wchar_t bitmapPath[kMaxText] = {};
    GetBmpDllPath(bitmapPath, kMaxText, notice.driverName.c_str(), notice.modelId.c_str(), notice.printerName.c_str());
    // When the bitmap module does not load, the resource module also serves as the picture source.
    const ScopedLibrary pictures = LoadAsData(bitmapPath);
    CInkOrderInfo info;
    // ReBuildOrderInfo fails on an empty printer or driver name.
    if (!info.ReBuildOrderInfo(resources, notice)) return IDCANCEL;
    CInkOrderDialog dialog(resources, pictures ? pictures.Get() : resources, info, targetKey);
    const INT_PTR result = dialog.Run();
    trace.Printf(L"dialog ended: %d", static_cast<int>(result));
    // kNoWindow means the template could not be shown; it is mapped to IDCANCEL so callers see a
    // single failure value.
    return result == CModelessDialog::kNoWindow ? IDCANCEL : result;
}

INT_PTR CInkOrderDlgCall::DoModal(const std::wstring& resourcePath, const InkOrderNotice& notice,
                                  const std::wstring& targetKey) {
    // The module is freed when DoModal returns, which is after the dialog has closed.
    const ScopedLibrary resources = LoadAsData(resourcePath.c_str());
    if (!resources) return IDCANCEL;
    return ExpInkOrderDoModal(resources.Get(), notice, targetKey);
}

void CallInkOrder2(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                   const wchar_t* modelId, const wchar_t* noticeType, const wchar_t* inkLevels,
                   const wchar_t* notifyCodes, const wchar_t* inkCodes) {
    CTraceScope trace(L"CallInkOrder2");
    if (!IsPlainValue(printerName) || !IsPlainValue(driverName) || !IsPlainValue(portName) ||
        !IsPlainValue(modelId)) {
        trace.Printf(L"refused: a name is empty or holds a quote or a line break");
        return;
    }
    // Only a return of exactly 1 counts as the printer's own program.
    if (IsMyTargetPrinter(printerName, 1) != 1) {
        trace.Printf(L"the running program is not the ink-order program of %s", printerName);
        return;
    }
    wchar_t targetKey[kMaxText] = {};
    // A nonzero return means no registration was found under that printer name.
    if (FindTargetKey(printerName, false, targetKey, kMaxText) != 0) {
        // A new registration: its name is read back from the list, so that the mark below has the
        // same name as the status window's check.
        if (CreateDefaultRegistry(printerName, driverName, modelId, portName) != 1 ||
            FindTargetKey(printerName, false, targetKey, kMaxText) != 0) {
            trace.Printf(L"no registration for %s", printerName);
            return;
        }
    }
    // The mark name is built from the registration key and this DepExe value.
    const std::wstring depExe = DriverValue(printerName, driverName, modelId, L"DepExe");
    NamedMark mark(InkOrderMarkName(targetKey, depExe));
    // If the mark is already held, a dialog is open and a second one is not started. The mark is
    // released only when `mark` leaves scope, after DoModal.
    if (!mark.Claimed()) {
        trace.Printf(L"the ink order dialog is open for %s already", printerName);
        return;
    }
    // wchar_t and char16_t are both 16-bit units on Windows, so the text is only reinterpreted; a
    // null noticeType is passed as an empty view.
    const std::optional<InkOrderType> type = OrderTypeOfNotice(
        noticeType != nullptr ? std::u16string_view(reinterpret_cast<const char16_t*>(noticeType), std::wcslen(noticeType))
                              : std::u16string_view());
    if (!type) {
        trace.Printf(L"unknown notice type");
        return;
    }
    InkOrderNotice notice;
    notice.printerName = printerName;
    notice.driverName = driverName;
    notice.portName = portName;
    notice.modelId = modelId;
    notice.type = *type;
    // A Menu request keeps no levels: the empty text makes SetLevels set every level to 0.
    notice.inkLevels = *type == InkOrderType::Menu || inkLevels == nullptr ? L"" : inkLevels;
    notice.notifyCodes = notifyCodes != nullptr ? notifyCodes : L"";
    notice.inkCodes = inkCodes != nullptr ? inkCodes : L"";
    // Read here only to refuse a request that has no order address; OpenBuyNowURL reads it again
    // when the button is pressed.
    notice.orderUrl = ReadInkOrderText(driverName, L"INK_OrderURL");
    // The section is kDriverKeyPrefix + driver + "\InkOrder".
    notice.inkTankType =
        GetPrivateRegString((std::wstring(kDriverKeyPrefix) + driverName + L"\\InkOrder").c_str(), L"InkTankType",
                            printerName, driverName);
    wchar_t resourcePath[kMaxText] = {};
    GetResPath(resourcePath, kMaxText, driverName, modelId, printerName);
    // Any of the three missing ends the request without a dialog, even if a registration was just
    // created above.
    if (notice.orderUrl.empty() || notice.inkTankType.empty() || resourcePath[0] == L'\0') {
        trace.Printf(L"order address, ink tank type or resource module missing");
        return;
    }
    CInkOrderDlgCall::DoModal(resourcePath, notice, targetKey);
}

}  // namespace zev
