// Stand-in for the agent setup program: logs its command line and posts the completion message
// named by "/Ret=WM:<window>;<message>" (both hexadecimal).
#include <windows.h>

#include <cwchar>
#include <string>

#include "sim_log.h"

namespace {

// The hexadecimal number at text; end receives the first character after it.
unsigned long long Hex(const wchar_t* text, const wchar_t** end) {
    wchar_t* stop = nullptr;
    const unsigned long long value = std::wcstoull(text, &stop, 16);
    *end = stop;
    return value;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::wstring line = ::GetCommandLineW();
    zev::sim::AppendLogLine(L"ZEV_BDAPISET_LOG", L"cmdline " + line);
    const size_t ret = line.find(L"/Ret=WM:");
    if (ret == std::wstring::npos || !zev::sim::EnvText(L"ZEV_BDAPISET_SILENT").empty()) return 0;
    const wchar_t* at = line.c_str() + ret + 8;
    const unsigned long long window = Hex(at, &at);
    if (*at != L';') return 1;
    const unsigned long long message = Hex(at + 1, &at);
    ::PostMessageW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(window)), static_cast<UINT>(message), 0, 0);
    return 0;
}
