// Help files, a seam: products call OpenHtmlHelp (compiled help, the HTML help control loaded
// from the system folder) or OpenWinHelp (the classic help engine); tests install a recording
// double with ScopedSeam<HelpViewer>, so that automated runs never open a help window.
//
//   if (zev::IsCompiledHelpFile(file)) hwndHelp = zev::OpenHtmlHelp(GetDesktopWindow(), file, HH_HELP_CONTEXT, id);
//   else zev::OpenWinHelp(hwnd, file, HELP_CONTEXT, id);
#pragma once

#include <windows.h>
#include <htmlhelp.h>

#include <string>

#include "foundation/seam.h"

namespace zev {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // HtmlHelpW(owner, file, command, data): the help window, or null.
    virtual HWND OpenHtml(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) = 0;
    // WinHelpW(owner, file, command, data).
    virtual bool OpenClassic(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) = 0;
};
template <>
HelpViewer& SystemSeam<HelpViewer>();

// True for a file name ending in ".chm" (ignoring case).
bool IsCompiledHelpFile(const std::wstring& file);

HWND OpenHtmlHelp(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data);
bool OpenWinHelp(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data);

}  // namespace zev
