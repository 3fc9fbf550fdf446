/*
 * Turns tray menu commands into started programs. StartStatusProgram takes the status program's
 * path from the driver key, refreshes the port from the spooler and starts the program with a
 * parameter file. LaunchMenuValue sorts a menu value into one of three kinds: shell items (from
 * kFirstShellId up), driver update values (they name the update program, whose folder fills the
 * value's template) and program values started with or without a command file. Every program path
 * passes MenuProgramPath, which resolves a bare file name only in the driver's install folder and
 * then in the system folder.
 */
#include "tray/tray_launch.h"

#include "foundation/command_file.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/message_box.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/shell_open.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"
#include "tray/menu_values.h"

namespace zev {

namespace {

// A program of a menu value: a full path as it is; a bare file name in the driver's install
// folder, else in the system folder, where it exists; empty (refused, traced) for anything else,
// which the shell or the loader would look for through the current folder.
std::wstring MenuProgramPath(const TrayPrinter& printer, const std::wstring& program) {
    if (IsFullPath(program.c_str())) return program;
    if (IsPlainFileName(program.c_str())) {
        wchar_t folder[kMaxText] = {};
        wchar_t path[kMaxText] = {};
        // The install folder comes first; a failed lookup, a join that does not fit or a missing
        // file falls through to the system folder.
        if (GetInstallPath(folder, kMaxText, printer.driverName.c_str(), printer.modelId.c_str(),
                           printer.printerName.c_str()) &&
            JoinPath(folder, program.c_str(), path, kMaxText) && FileExists(path)) {
            return path;
        }
        const std::wstring system = SystemFolderFile(program.c_str());
        if (FileExists(system.c_str())) return system;
    }
    // Reached by relative paths that carry folders as well as by bare names found in neither
    // folder.
    TraceOutText(L"CMainFrame::OnUniAux : program refused, not in the driver or system folder", program.c_str());
    return {};
}

bool OpenThroughShell(const TrayPrinter& printer, const tray::ShellLaunch& launch) {
    const std::wstring program = MenuProgramPath(printer, WideText(launch.program));
    // A refused program ends here, so the shell is never asked.
    if (program.empty()) return false;
    return ShellOpen(nullptr, L"open", program, WideText(launch.parameters));
}

}  // namespace

// The printer is taken by value so its port can be overwritten without changing the caller's copy.
bool StartStatusProgram(TrayPrinter printer, bool preferences) {
    wchar_t program[kMaxText] = {};
    if (!GetStatusProgramPath(program, kMaxText, printer.driverName.c_str(), printer.modelId.c_str(),
                              printer.printerName.c_str())) {
        return false;
    }
    wchar_t port[kMaxText] = {};
    // The given port is kept when the spooler gives none or an empty one.
    if (GetPrinterPortAndDriver(printer.printerName.c_str(), port, kMaxText, nullptr, 0) && port[0] != L'\0') {
        printer.portName = port;
    }
    return StartWithParamFile(program, StatusProgramText(U16View(printer.printerName), U16View(printer.portName),
                                                         U16View(printer.modelId), preferences));
}

bool LaunchMenuValue(const TrayPrinter& printer, int id, const std::wstring& value) {
    // Shell ids: the value is split into program and parameters and opened with the "open" verb.
    if (id >= tray::kFirstShellId) {
        TraceOutText(L"over ID:950 param", value.c_str());
        return OpenThroughShell(printer, tray::SplitShellValue(U16View(value)));
    }
    std::wstring updateFile;
    std::wstring updateFolder;
    // Only when the driver key names an update program; the match ignores case because the stored
    // name is upper-cased.
    if (GetDriverUpdateExeName(printer, updateFile, updateFolder) &&
        tray::ContainsNoCase(U16View(value), U16View(updateFile))) {
        // The value is a template taking the program's folder, never a printf format.
        const std::wstring filled = FillTemplate(value, updateFolder);
        return OpenThroughShell(printer, tray::SplitDriverUpdate(U16View(filled)));
    }
    // Any other value is a program value; one that does not split into a usable program is traced
    // and nothing starts.
    const tray::ProgramValue program = tray::SplitProgramValue(U16View(value));
    if (!program.valid) {
        TraceOutText(L"CMainFrame::OnUniAux : unusable value", value.c_str());
        return false;
    }
    const std::wstring path = MenuProgramPath(printer, WideText(program.program));
    if (path.empty()) return false;
    // Without a command file the program starts with no parameters; otherwise the command file
    // carries the value's first line and the printer's identity.
    if (!program.withCommandFile) return StartProgram(path, L"");
    return StartWithParamFile(path,
                              MenuProgramText(program.firstLine, U16View(printer.printerName), U16View(printer.modelId),
                                              U16View(printer.driverName), U16View(printer.portName)));
}

void ShowTrayMessage(HWND owner, const wchar_t* text, const wchar_t* caption) {
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace zev
