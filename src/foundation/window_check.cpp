#include "foundation/window_check.h"

#include <string>

#include "foundation/text_util.h"

namespace zev {

namespace {

// Class names are at most 256 characters.
constexpr int kClassNameChars = 257;

}  // namespace

bool IsExpectedWindow(HWND window, const ExpectedWindow& expected) {
    if (window == nullptr || IsEmptyText(expected.className) || !::IsWindow(window)) return false;
    wchar_t className[kClassNameChars] = {};
    if (::GetClassNameW(window, className, kClassNameChars) <= 0) return false;
    if (::CompareStringOrdinal(className, -1, expected.className, -1, TRUE) != CSTR_EQUAL) return false;
    if (IsEmptyText(expected.titlePart)) return true;
    // The title is read with a message only inside this process; for another process's window the
    // system gives the stored text without waiting for that process.
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return false;
    std::wstring title(static_cast<size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, title.data(), length + 1);
    if (got <= 0) return false;
    title.resize(static_cast<size_t>(got));
    return title.find(expected.titlePart) != std::wstring::npos;
}

}  // namespace zev
