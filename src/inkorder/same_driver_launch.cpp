/*
 * Starts the running program again once per printer that uses a given driver, handing each copy
 * that printer's name and port with the driver and model on its command line. The printers come
 * from one level-2 spooler listing. The driver's SMRT_SORAVI setting is read once before the loop
 * and picks /ASMRT or /A for every copy.
 */
#include "inkorder/same_driver_launch.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/param_file.h"
#include "foundation/program_start.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr wchar_t kMenuMode[] = L"MENU";

// Local and connected printers (level 2); false when they cannot be listed.
bool ListPrinters(std::vector<BYTE>& buffer, DWORD& count) {
    count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    // A first call without a buffer that succeeds means nothing is installed; otherwise it must
    // fail with ERROR_INSUFFICIENT_BUFFER and report the bytes to allocate.
    if (::EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count)) return true;  // none at all
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    buffer.resize(needed);
    if (::EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return true;
    // count is reset so a failed second call never leaves the caller walking an unfilled buffer.
    count = 0;
    return false;
}

bool Quotable(const wchar_t* value) {
    return value != nullptr && IsSafeUnprefixedValue(std::u16string_view(
                                   reinterpret_cast<const char16_t*>(value), std::wcslen(value)));
}

}  // namespace

int ExecuteInkOrderWithSameDrivers(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* mode) {
    CTraceScope trace(L"ExecuteInkOrderWithSameDrivers");
    if (mode == nullptr || std::wcscmp(mode, kMenuMode) != 0 || IsEmptyText(driverName)) return 0;
    if (modelId == nullptr) modelId = L"";

    wchar_t program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;

    // The driver key is answered by driver name; the model ID only has to be non-empty there.
    wchar_t smart[kMaxText] = {};
    // True only when the lookup returns 1, the path is non-empty and the file exists; an empty
    // model ID is sent as "-".
    const bool smartOrdering = GetDriverRegString(smart, kMaxText, L"SMRT_SORAVI", driverName,
                                                  modelId[0] != L'\0' ? modelId : L"-", nullptr) == 1 &&
                               smart[0] != L'\0' && FileExists(smart);

    std::vector<BYTE> list;
    DWORD count = 0;
    if (!ListPrinters(list, count)) return 0;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(list.data());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& p = printers[i];
        if (p.pDriverName == nullptr || std::wcscmp(p.pDriverName, driverName) != 0) continue;
        const wchar_t* port = p.pPortName != nullptr ? p.pPortName : L"";
        // Every value is put between quotes on the command line, so one that IsSafeUnprefixedValue
        // rejects skips only that printer, not the rest.
        if (!Quotable(p.pPrinterName) || !Quotable(port) || !Quotable(driverName) || !Quotable(modelId)) {
            trace.Printf(L"skipped, a value cannot be quoted: %s", p.pPrinterName ? p.pPrinterName : L"");
            continue;
        }
        const std::wstring arguments = std::wstring(smartOrdering ? L"/ASMRT" : L"/A") + L" /T \"" + mode +
                                       L"\" /P \"" + p.pPrinterName + L"\" /O\"" + port + L"\" /D \"" +
                                       driverName + L"\" /M \"" + modelId + L"\"";
        if (!StartProgram(program, arguments)) trace.Printf(L"start failed for %s", p.pPrinterName);
    }
    // 1 even when no printer matched or every start failed; only the mode, driver name, module
    // path and listing can give 0.
    return 1;
}

}  // namespace zev
