/*
 * Builds a quoted command line for a companion program and hands it to the current ProgramStarter;
 * StartWithParamFile first writes the text to a command file and passes that file's path instead.
 * Both paths go through StartChecked, which refuses a program path that is not full and a command
 * line that could not be quoted. The system starter closes the thread handle and keeps the process
 * handle only when the caller asks for it.
 */
#include "foundation/program_start.h"

#include "foundation/command_file.h"
#include "foundation/driver_files.h"
#include "foundation/param_texts.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

class SystemProgramStarter final : public ProgramStarter {
public:
    bool Start(const ProgramStartRequest& request, ScopedHandle* process) override {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION info{};
        std::wstring commandLine = request.commandLine;  // CreateProcessW may write into it
        if (!::CreateProcessW(request.application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info)) {
            TraceOutNumber(L"StartProgram: CreateProcess failed", static_cast<int32_t>(::GetLastError()));
            return false;
        }
        // Wrapping both handles at once closes the thread handle on return, and the process handle
        // as well unless it is moved to the caller.
        ScopedHandle thread(info.hThread);
        ScopedHandle started(info.hProcess);
        if (process != nullptr) *process = std::move(started);
        return true;
    }
};

bool StartChecked(const std::wstring& program, const ParamText& commandLine, ScopedHandle* process) {
    if (!IsFullPath(program.c_str()) || !commandLine.Ok()) {
        TraceOutText(L"StartProgram: refused, program path is not a full path or cannot be quoted", program.c_str());
        return false;
    }
    TraceOutText(L"StartProgram", WideText(commandLine.text).c_str());
    return CurrentSeam<ProgramStarter>().Start({program, WideText(commandLine.text)}, process);
}

}  // namespace

template <>
ProgramStarter& SystemSeam<ProgramStarter>() {
    static SystemProgramStarter starter;
    return starter;
}

bool StartProgram(const std::wstring& program, const std::wstring& arguments, ScopedHandle* process) {
    return StartChecked(program, ProgramCommandLine(U16Text(program), U16Text(arguments)), process);
}

bool StartWithParamFile(const std::wstring& program, const ParamText& text) {
    if (!text.Ok()) {
        TraceOutText(L"StartWithParamFile: value refused (quote, line break or too long)",
                     WideText(text.refused).c_str());
        return false;
    }
    // The program path is checked with an empty argument list before any file is written, so a
    // refusal leaves no command file behind.
    if (!IsFullPath(program.c_str()) || !ProgramCommandLine(U16Text(program), u"").Ok()) {
        TraceOutText(L"StartWithParamFile: refused, program path is not a full path or cannot be quoted",
                     program.c_str());
        return false;
    }
    std::wstring file;
    if (!WriteCommandFile(text.text, file)) return false;
    if (StartChecked(program, FileCommandLine(U16Text(program), U16Text(file)), nullptr)) return true;
    // Only a file this call wrote is deleted here; after a successful start the program owns it.
    DeleteOwnCommandFile(file);
    return false;
}

}  // namespace zev
