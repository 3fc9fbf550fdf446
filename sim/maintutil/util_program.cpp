// Stand-in for a maintenance utility given as a program. It appends its command line to the file
// named by ZEV_UTILPROG_LOG ("cmd|<command line>"). With ZEV_UTILPROG_SEND=1 it sends WM_NULL to
// the window its "/H" switch names (as a utility reports to its launcher) and logs "sent|ok" or,
// when no answer came within 20 s, "sent|timeout". When ZEV_UTILPROG_BLOCK names an event it then
// waits (at most a minute) until that event is set. It logs "end" and ends with 0.
#include <windows.h>

#include <cwchar>
#include <string>

#include "foundation/scoped_handle.h"
#include "sim_log.h"

namespace {

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_UTILPROG_LOG", line); }

// The number in quotes after " /H "; null when there is none.
HWND LauncherWindow(const std::wstring& commandLine) {
    const size_t h = commandLine.rfind(L" /H \"");
    if (h == std::wstring::npos) return nullptr;
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(commandLine.c_str() + h + 5, nullptr, 10)));
}

}  // namespace

int main() {
    const std::wstring commandLine = ::GetCommandLineW();
    Log(L"cmd|" + commandLine);
    if (zev::sim::EnvText(L"ZEV_UTILPROG_SEND") == L"1") {
        DWORD_PTR answer = 0;
        const bool answered = ::SendMessageTimeoutW(LauncherWindow(commandLine), WM_NULL, 0, 0, SMTO_NORMAL, 20000,
                                                    &answer) != 0;
        Log(answered ? L"sent|ok" : L"sent|timeout");
    }
    const std::wstring block = zev::sim::EnvText(L"ZEV_UTILPROG_BLOCK");
    if (!block.empty()) {
        zev::ScopedHandle event(::OpenEventW(SYNCHRONIZE, FALSE, block.c_str()));
        if (event) ::WaitForSingleObject(event.Get(), 60000);
    }
    Log(L"end");
    return 0;
}
