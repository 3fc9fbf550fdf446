/*
 * Runs the help for a trouble-shooting record. Run admits one run at a time through an atomic
 * flag. RunType then opens a document or web address through the shell or shows the picture dialog
 * for a topic. For the utility types it starts the utility program through the launcher or calls
 * an export of the utility library. kUtilityRows maps each utility type to its export name,
 * signature and program options.
 */
#include "window/trouble_shooting.h"

#include <cwctype>
#include <iterator>

#include "foundation/driver_files.h"
#include "foundation/fault_guard.h"
#include "foundation/scoped_handle.h"
#include "foundation/shell_open.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "status/maint_utility_api.h"
#include "status/trouble_info.h"
#include "window/trouble_picture_dialog.h"
#include "window/utility_launcher.h"

namespace zev {

namespace {

// The utility's entry point and the launcher's options per type.
struct UtilityRow {
    uint32_t type;
    const char* function;
    // Only the ink replacement window's function takes the extra parameter.
    bool takesParameter;
    const wchar_t* options;
};

constexpr UtilityRow kUtilityRows[] = {
    {kTroubleInkUtility, kUtInkReplacementW, false, L""},
    {kTroubleInkWindow, kWndInkReplacementW, true, L"/U \"4\""},
    {kTroubleSetupUtility, kUtSetupfromZevW, false, L""},
    {kTroublePaperJamWindow, kWndMethodPaperJamW, false, L"/U \"16\""},
    {kTroubleMaintTankWindow, kWndMaintenanceTankReplacementW, false, L"/U \"13\""},
};

const UtilityRow* FindUtilityRow(uint32_t type) {
    for (const UtilityRow& row : kUtilityRows) {
        if (row.type == type) return &row;
    }
    // Types without a row, such as the document and topic types, give nullptr.
    return nullptr;
}

// Resets the running flag on every way out of a run.
class RunningMark {
public:
    explicit RunningMark(std::atomic<bool>& flag) : m_flag(flag) {}
    ~RunningMark() { m_flag = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    std::atomic<bool>& m_flag;
};

}  // namespace

TroubleRecord TroubleRecordOf(const CPrinterStatus& status) {
    const TroubleInfo& info = status.GetTroubleInfo();
    TroubleRecord record;
    record.type = info.dwType;
    record.file = WideText(info.text);
    record.parameter = info.dwParam;
    if (info.dwType == kTroubleResource) {
        // Only the topic type gets a number, the trouble key offset by kTroubleResourceBase; the
        // others keep 0.
        record.number = static_cast<uint32_t>(status.GetTroubleKey() + kTroubleResourceBase);
    }
    return record;
}

bool IsUtilityProgram(const std::wstring& utilityPath) {
    constexpr wchar_t kExe[] = L".EXE";
    // Four characters, the array's length minus its terminator; a shorter path cannot end in
    // ".EXE".
    constexpr size_t kExeChars = std::size(kExe) - 1;
    if (utilityPath.size() < kExeChars) return false;
    for (size_t i = 0; i < kExeChars; ++i) {
        // Compared from the end after upper-casing, so "tool.exe" and "TOOL.Exe" match but
        // "tool.ex" does not.
        if (::towupper(utilityPath[utilityPath.size() - kExeChars + i]) != kExe[i]) return false;
    }
    return true;
}

std::wstring UtilityProgramOptions(uint32_t type) {
    const UtilityRow* row = FindUtilityRow(type);
    return row != nullptr ? row->options : L"";
}

bool CallUtilityLibrary(const TroublePrinter& printer, uint32_t type, uint32_t parameter) {
    CTraceScope trace(L"CallUtilityLibrary");
    const UtilityRow* row = FindUtilityRow(type);
    // Loaded by its full path only, never through the current folder.
    if (row == nullptr || !IsFullPath(printer.utilityPath.c_str())) return false;
    // LOAD_WITH_ALTERED_SEARCH_PATH resolves the library's own dependencies from its folder;
    // ScopedLibrary frees it when this function returns.
    const ScopedLibrary library(::LoadLibraryExW(printer.utilityPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    const FARPROC entry = library ? ::GetProcAddress(library.Get(), row->function) : nullptr;
    if (entry == nullptr) {
        trace.Printf(L"no %hs in %s", row->function, printer.utilityPath.c_str());
        return false;
    }
    // Arguments ready before the guard: nothing with a destructor lives across the call.
    const wchar_t* p = printer.printerName.c_str();
    const wchar_t* d = printer.driverName.c_str();
    const wchar_t* o = printer.portName.c_str();
    const wchar_t* m = printer.modelId.c_str();
    DWORD fault = 0;
    // The row picks the signature the export is cast to; only whether the call faulted is used,
    // not its return value.
    if (row->takesParameter) {
        const auto fn = reinterpret_cast<WndInkReplacementWFn>(reinterpret_cast<void*>(entry));
        GuardedCall(kForeignFault, [&] { return fn(p, d, o, m, parameter); }, &fault);
    } else {
        const auto fn = reinterpret_cast<UtInkReplacementWFn>(reinterpret_cast<void*>(entry));
        GuardedCall(kForeignFault, [&] { return fn(p, d, o, m); }, &fault);
    }
    if (fault != 0) {
        trace.Printf(L"fault 0x%08X in %hs", static_cast<unsigned>(fault), row->function);
        return false;
    }
    return true;
}

bool CTroubleShooting::Run(HWND window, const TroubleRecord& record, const TroublePrinter& printer) {
    CTraceScope trace(L"CTroubleShooting::Run");
    // Types outside 1 to kTroubleMaintTankWindow, 0 among them, run nothing and leave the flag
    // untouched.
    if (record.type < kTroubleDocument || record.type > kTroubleMaintTankWindow) return false;
    bool expected = false;
    // The atomic set turns away a second press arriving through a nested dialog loop while the
    // first run is open.
    if (!m_running.compare_exchange_strong(expected, true)) {
        trace.Printf(L"a run goes on: press ignored");
        return false;
    }
    // Made only after the flag is won, so a refused press never clears another run's flag.
    const RunningMark mark(m_running);
    trace.Printf(L"type %u", record.type);
    RunType(window, record, printer);
    // True once a run was attempted, whether or not anything opened.
    return true;
}

void CTroubleShooting::RunType(HWND window, const TroubleRecord& record, const TroublePrinter& printer) {
    switch (record.type) {
    case kTroubleDocument:
        // Web addresses only as http or https; a document only by its full path.
        if (IsWebAddress(record.file)) {
            OpenWebAddress(window, record.file);
        } else if (IsFullPath(record.file.c_str())) {
            ShellOpen(window, L"", record.file);
        }
        // A file that is neither a web address nor a full path opens nothing.
        return;
    case kTroubleResource: {
        // Without a picture module, the bitmaps come from the resource module.
        CTroublePictureDlg dialog(printer.resources, printer.pictures != nullptr ? printer.pictures : printer.resources,
                                  window, record.number);
        dialog.DoModal();
        return;
    }
    default:
        break;
    }
    // Types 3 to 7 end here: an ".EXE" utility runs through the launcher with the type's options,
    // and anything else is called as the library.
    if (IsUtilityProgram(printer.utilityPath)) {
        CUtilityLauncherDlg launcher(printer.resources, window,
                                     {printer.utilityPath, printer.printerName, printer.driverName, printer.portName,
                                      printer.modelId, UtilityProgramOptions(record.type)});
        launcher.DoModal();
        return;
    }
    CallUtilityLibrary(printer, record.type, record.parameter);
}

}  // namespace zev
