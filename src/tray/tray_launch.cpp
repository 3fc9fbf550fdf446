#include "tray/tray_launch.h"

#include "foundation/command_file.h"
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

std::u16string_view View(const std::wstring& text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

bool OpenThroughShell(const tray::ShellLaunch& launch) {
    if (launch.program.empty()) return false;
    return ShellOpen(nullptr, L"open", WideText(launch.program), WideText(launch.parameters));
}

}  // namespace

bool StartStatusProgram(TrayPrinter printer, bool preferences) {
    wchar_t program[kMaxText] = {};
    if (!GetStatusProgramPath(program, kMaxText, printer.driverName.c_str(), printer.modelId.c_str(),
                              printer.printerName.c_str())) {
        return false;
    }
    wchar_t port[kMaxText] = {};
    if (GetPrinterPortAndDriver(printer.printerName.c_str(), port, kMaxText, nullptr, 0) && port[0] != L'\0') {
        printer.portName = port;
    }
    return StartWithParamFile(program, StatusProgramText(View(printer.printerName), View(printer.portName),
                                                         View(printer.modelId), preferences));
}

bool LaunchMenuValue(const TrayPrinter& printer, int id, const std::wstring& value) {
    if (id >= tray::kFirstShellId) {
        TraceOutText(L"over ID:950 param", value.c_str());
        return OpenThroughShell(tray::SplitShellValue(View(value)));
    }
    std::wstring updateFile;
    std::wstring updateFolder;
    if (GetDriverUpdateExeName(printer, updateFile, updateFolder) &&
        tray::ContainsNoCase(View(value), View(updateFile))) {
        // The value is a template taking the program's folder, never a printf format.
        const std::wstring filled = FillTemplate(value, updateFolder);
        return OpenThroughShell(tray::SplitDriverUpdate(View(filled)));
    }
    const tray::ProgramValue program = tray::SplitProgramValue(View(value));
    if (!program.valid) {
        TraceOutText(L"CMainFrame::OnUniAux : unusable value", value.c_str());
        return false;
    }
    if (!program.withCommandFile) return StartProgram(WideText(program.program), L"");
    return StartWithParamFile(WideText(program.program),
                              MenuProgramText(program.firstLine, View(printer.printerName), View(printer.modelId),
                                              View(printer.driverName), View(printer.portName)));
}

void ShowTrayMessage(HWND owner, const wchar_t* text, const wchar_t* caption) {
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace zev
