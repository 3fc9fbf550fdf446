// Runs zevstat.exe (beside the test program) as its own process, as support staff run it.
#pragma once

#include <windows.h>

#include <string>

namespace zev::test {

struct ToolRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// Runs "zevstat <args>" and collects its standard output, standard error and exit code.
ToolRun RunZevstat(const std::wstring& args);

}  // namespace zev::test
