/*
 * Builds the ink-order mark name from the last path components of the target key and of the
 * program path. Both are upper-cased with CharUpperBuffW, joined with the "/P " and "/M " prefixes
 * and passed through MarkName.
 */
#include "foundation/ink_order_mark.h"

#include <windows.h>

#include "foundation/named_mark.h"

namespace zev {

namespace {

std::wstring Upper(std::wstring text) {
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::wstring LastPathComponent(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring InkOrderMarkName(const std::wstring& targetKey, const std::wstring& programPath) {
    const std::wstring registration = LastPathComponent(targetKey);
    const std::wstring program = LastPathComponent(programPath);
    // A path that ends in a backslash gives an empty part, and so no name.
    if (registration.empty() || program.empty()) return {};
    return MarkName(L"/P " + Upper(registration) + L"/M " + Upper(program));
}

}  // namespace zev
