/*
 * Turns the agent's command line into TrayOptions through ReadCommandText, which also reads the
 * "/FU" command files it names. Files read are deleted afterwards unless "/EF" was given, and an
 * unreadable file is deleted in every case. Each deletion goes through DeleteGivenCommandFile,
 * which tries the path as given and then the same path inside the temporary folder.
 */
#include "tray/tray_options.h"

#include <windows.h>

#include "foundation/command_file.h"
#include "foundation/param_file.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

std::wstring InTempFolder(const std::wstring& name) {
    const std::wstring folder = TempFolder();
    // Empty when the temporary folder is unknown.
    return folder.empty() ? std::wstring() : folder + L"\\" + name;
}

}  // namespace

void DeleteGivenCommandFile(const std::wstring& path) {
    if (path.empty()) return;
    // The temporary folder is tried only when the given path was not deleted.
    if (!DeleteOwnCommandFile(path)) DeleteOwnCommandFile(InTempFolder(path));
}

TrayOptions ParseTrayCommandLine(const wchar_t* commandLine) {
    TrayOptions options;
    ParamValues values;
    const std::wstring line = commandLine != nullptr ? commandLine : L"";
    const ParamReadResult read = ReadCommandText(U16Text(line), values);
    // The values read are copied even when the text is malformed; InitInstance stops on the flag.
    options.malformed = ParamReadFailed(read.status);
    options.commandFileUnreadable = read.status == ParamReadStatus::FileUnreadable;
    options.printerName = WideText(values.Value(ParamSwitch::P));
    options.driverName = WideText(values.Value(ParamSwitch::D));
    options.portName = WideText(values.Value(ParamSwitch::O));
    options.modelId = WideText(values.Value(ParamSwitch::M));
    options.remove = values.Has(ParamSwitch::R);
    options.iconInstall = values.Has(ParamSwitch::I);
    // Only "HKCU" and "HKLM" exactly set the source; any other text leaves kIconFromNone.
    const std::u16string& from = values.Value(ParamSwitch::EF);
    if (from == u"HKCU") options.iconFrom = kIconFromUser;
    if (from == u"HKLM") options.iconFrom = kIconFromMachine;
    if (!read.filesRead.empty()) options.commandFile = WideText(read.filesRead.front());

    // A command file behind a start-up entry ("/EF") stays for the next logon.
    if (!values.Has(ParamSwitch::EF)) {
        for (const std::u16string& file : read.filesRead) DeleteGivenCommandFile(WideText(file));
    }
    // An unreadable file is deleted even with "/EF". When no file was read its path becomes
    // commandFile, so a later removal of the start-up entry can still find the entry by it.
    if (options.commandFileUnreadable) {
        TraceOutText(L"CTrayIconApp::InitInstance : command file unreadable", WideText(read.unreadableFile).c_str());
        if (options.commandFile.empty()) options.commandFile = WideText(read.unreadableFile);
        DeleteGivenCommandFile(WideText(read.unreadableFile));
    }
    return options;
}

}  // namespace zev
