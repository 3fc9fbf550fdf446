/*
 * Routes shell opens through the ShellOpener seam. ShellOpen refuses an empty file, traces it and
 * hands a request to the opener that CurrentSeam returns. In production that opener is one static
 * SystemShellOpener calling ShellExecuteW. OpenWebAddress checks the http and https prefixes
 * first, so any other address is traced and refused before the shell sees it.
 */
#include "foundation/shell_open.h"

#include <shellapi.h>

#include "foundation/trace_log.h"

namespace zev {

namespace {

// Empty strings become null, so ShellExecuteW uses its defaults: the default verb, no parameters
// and the current folder.
const wchar_t* OrNull(const std::wstring& text) {
    return text.empty() ? nullptr : text.c_str();
}

class SystemShellOpener final : public ShellOpener {
public:
    bool Open(const ShellOpenRequest& r) override {
        const HINSTANCE result = ::ShellExecuteW(r.owner, OrNull(r.verb), r.file.c_str(), OrNull(r.parameters),
                                                 OrNull(r.directory), r.show);
        // ShellExecuteW returns an HINSTANCE only for compatibility, and values of 32 or less are
        // error codes, so the handle is read as an integer.
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
};

bool StartsWithIgnoringCase(const std::wstring& text, std::wstring_view prefix) {
    return text.size() >= prefix.size() &&
           ::CompareStringOrdinal(text.c_str(), static_cast<int>(prefix.size()), prefix.data(),
                                  static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

template <>
ShellOpener& SystemSeam<ShellOpener>() {
    // A function-local static, so there is one opener per process, built on first use.
    static SystemShellOpener opener;
    return opener;
}

bool ShellOpen(HWND owner, const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
               const std::wstring& directory, int show) {
    if (file.empty()) return false;
    TraceOutText(L"ShellOpen", file.c_str());
    return CurrentSeam<ShellOpener>().Open({owner, verb, file, parameters, directory, show});
}

bool IsWebAddress(const std::wstring& address) {
    return StartsWithIgnoringCase(address, L"http://") || StartsWithIgnoringCase(address, L"https://");
}

bool OpenWebAddress(HWND owner, const std::wstring& address) {
    if (!IsWebAddress(address)) {
        TraceOutText(L"OpenWebAddress: refused, not an http or https address", address.c_str());
        return false;
    }
    return ShellOpen(owner, L"open", address);
}

}  // namespace zev
