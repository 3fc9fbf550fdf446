/*
 * Implements the system side of the help seam. SystemHelpViewer passes OpenHtml to HtmlHelpW,
 * found by name in the HTML help control loaded from the system folder, and passes OpenClassic to
 * WinHelpW. SystemSeam<HelpViewer> hands out one static instance. OpenHtmlHelp and OpenWinHelp
 * refuse an empty file name and otherwise call whichever viewer CurrentSeam<HelpViewer> yields, so
 * an installed test double replaces both paths.
 */
#include "foundation/help_viewer.h"

#include "foundation/scoped_handle.h"

namespace zev {

namespace {

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

class SystemHelpViewer final : public HelpViewer {
public:
    HWND OpenHtml(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) override {
        const HtmlHelpFn fn = HtmlHelpEntry();
        // A missing control or entry point gives null, the same answer as a failed call.
        return fn != nullptr ? fn(owner, file.c_str(), command, data) : nullptr;
    }
    bool OpenClassic(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) override {
        return ::WinHelpW(owner, file.c_str(), command, data) != FALSE;
    }

private:
    // The HTML help control from the system folder, loaded on first use and kept for the
    // process: its help windows live on after the call.
    HtmlHelpFn HtmlHelpEntry() {
        // The static initializer runs once per process, so a failed load is kept as an empty owner
        // and is never retried.
        static ScopedLibrary library = [] {
            wchar_t folder[MAX_PATH];
            const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
            // An n of 0 is a failure, and an n of MAX_PATH or more is the size the path would
            // need, so the buffer was too small.
            if (n == 0 || n >= MAX_PATH) return ScopedLibrary();
            return ScopedLibrary(::LoadLibraryW((std::wstring(folder, n) + L"\\hhctrl.ocx").c_str()));
        }();
        return library ? reinterpret_cast<HtmlHelpFn>(::GetProcAddress(library.Get(), "HtmlHelpW")) : nullptr;
    }
};

}  // namespace

template <>
HelpViewer& SystemSeam<HelpViewer>() {
    static SystemHelpViewer viewer;
    return viewer;
}

bool IsCompiledHelpFile(const std::wstring& file) {
    // Compares only the last four characters, ordinally and ignoring case, so "HELP.CHM" matches
    // and "a.chm.bak" does not.
    return file.size() >= 4 &&
           ::CompareStringOrdinal(file.c_str() + file.size() - 4, 4, L".chm", 4, TRUE) == CSTR_EQUAL;
}

HWND OpenHtmlHelp(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) {
    if (file.empty()) return nullptr;
    return CurrentSeam<HelpViewer>().OpenHtml(owner, file, command, data);
}

bool OpenWinHelp(HWND owner, const std::wstring& file, UINT command, ULONG_PTR data) {
    if (file.empty()) return false;
    return CurrentSeam<HelpViewer>().OpenClassic(owner, file, command, data);
}

}  // namespace zev
