// Shell opens of programs, documents and web addresses, a seam: products call ShellOpen or
// OpenWebAddress (ShellExecuteW); tests install a recording double with ScopedSeam<ShellOpener>.
//
//   zev::ShellOpen(hwnd, L"open", L"C:\\Drv\\ZVUPDATE.EXE", L"/CHECK");
//   zev::OpenWebAddress(hwnd, url);                 // http and https only
#pragma once

#include <windows.h>

#include <string>

#include "foundation/seam.h"

namespace zev {

struct ShellOpenRequest {
    HWND owner = nullptr;
    std::wstring verb;        // "open", or empty for the default verb
    std::wstring file;        // program, document or address
    std::wstring parameters;  // for programs
    std::wstring directory;   // working folder, empty for the current one
    int show = SW_SHOWNORMAL;
};

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    // True when the shell reported success (a result above 32).
    virtual bool Open(const ShellOpenRequest& request) = 0;
};
template <>
ShellOpener& SystemSeam<ShellOpener>();

bool ShellOpen(HWND owner, const std::wstring& verb, const std::wstring& file, const std::wstring& parameters = {},
               const std::wstring& directory = {}, int show = SW_SHOWNORMAL);

// True for an address that starts with "http://" or "https://" (ignoring case).
bool IsWebAddress(const std::wstring& address);

// Opens an address from settings or resources with the "open" verb: only http and https
// addresses; anything else is refused and traced.
bool OpenWebAddress(HWND owner, const std::wstring& address);

}  // namespace zev
