// Starting companion programs, a seam: products call StartProgram or StartWithParamFile, which
// start through the Win32 side (CreateProcessW with the full program path, no inherited handles,
// no wait, both handles closed at once); tests install a recording double with
// ScopedSeam<ProgramStarter>, so that nothing real is started.
//
//   if (!zev::StartWithParamFile(programPath, zev::TrayEntryDialogText(printer))) ...
//   zev::StartProgram(L"C:\\Drv\\TOOL.EXE", L"/x 1");          // "\"C:\\Drv\\TOOL.EXE\" /x 1"
#pragma once

#include <windows.h>

#include <string>

#include "foundation/param_file.h"
#include "foundation/scoped_handle.h"
#include "foundation/seam.h"

namespace zev {

struct ProgramStartRequest {
    std::wstring application;  // full path of the program
    std::wstring commandLine;  // the whole command line, the quoted program path first
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program in a normal window without waiting. When process is given it receives
    // the process handle (for a caller that waits for the end); every other handle is closed.
    virtual bool Start(const ProgramStartRequest& request, ScopedHandle* process) = 0;
};
template <>
ProgramStarter& SystemSeam<ProgramStarter>();

// Starts program with the command line "\"program\"" followed by a blank and arguments (when
// there are any). Refused, traced, when program is not a full path or cannot be quoted safely.
bool StartProgram(const std::wstring& program, const std::wstring& arguments, ScopedHandle* process = nullptr);

// Writes text into a new command file and starts "\"program\" /FU \"file\"". False, traced,
// when text was refused, the program path is not usable, the file cannot be written or the start
// fails; a file written for a start that failed is deleted. A started program owns its file.
bool StartWithParamFile(const std::wstring& program, const ParamText& text);

}  // namespace zev
