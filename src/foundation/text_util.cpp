/*
 * Conversions between UTF-16 and byte code pages call the Win32 converter twice, first to size the
 * result and then to fill it, and give empty output when conversion fails. CopyFixed and
 * FillTemplate work on the characters alone, so no input is ever used as a format.
 */
#include "foundation/text_util.h"

#include <climits>
#include <cwchar>

namespace zev {

bool CopyFixed(wchar_t* dst, size_t capacity, const wchar_t* src) {
    if (capacity == 0) return false;
    dst[0] = L'\0';
    if (src == nullptr) return false;
    // Only capacity characters are searched, so a src with no terminator in range is never read
    // past it. With capacity 4, "abc" is copied with its terminator, while "abcd" gives false and
    // an empty dst.
    const size_t len = wcsnlen(src, capacity);
    if (len >= capacity) return false;
    wmemcpy(dst, src, len + 1);
    return true;
}

bool ToSystemCodePage(const std::wstring& text, std::string& out) {
    out.clear();
    if (text.empty()) return true;
    BOOL lossy = FALSE;
    const int len = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, &lossy);
    // lossy is set when a character would need the code page's default character, so such text is
    // refused rather than altered.
    if (len <= 0 || lossy) return false;
    out.resize(static_cast<size_t>(len));
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), len, nullptr, nullptr);
    return true;
}

std::string ToUtf8(std::wstring_view text) {
    // A length above INT_MAX cannot be passed to the converter, so it gives empty output, like
    // empty input.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int len = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    if (len <= 0) return {};
    std::string out(static_cast<size_t>(len), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), len, nullptr, nullptr);
    return out;
}

std::wstring FromCodePage(std::string_view text, UINT codePage) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int len = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (len <= 0) return {};
    std::wstring out(static_cast<size_t>(len), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), len);
    return out;
}

std::wstring KernelObjectName(const std::wstring& prefix, const std::wstring& name) {
    std::wstring result = prefix + name;
    // The whole result is rewritten, the prefix included.
    for (wchar_t& c : result) {
        if (c == L'\\') c = L'/';
    }
    return result;
}

std::wstring FillTemplate(const std::wstring& templ, const std::wstring& value) {
    std::wstring out;
    out.reserve(templ.size() + value.size());
    bool filled = false;
    for (size_t i = 0; i < templ.size(); ++i) {
        const wchar_t c = templ[i];
        // A "%" as the last character has nothing after it and is copied as it is.
        if (c != L'%' || i + 1 >= templ.size()) {
            out += c;
            continue;
        }
        if (templ[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        // A conversion: flags, width, precision, length modifiers, then the type letter.
        size_t j = i + 1;
        while (j < templ.size() && wcschr(L"-+ #0123456789.lhwLIqjzt", templ[j]) != nullptr) ++j;
        // For "%5y", the '5' is skipped but 'y' is no type letter, so only the "%" is copied here
        // and "5y" follows literally.
        if (j >= templ.size() || wcschr(L"sSdiuxXcC", templ[j]) == nullptr) {
            out += c;  // not a conversion we know: copied literally
            continue;
        }
        // Only the first conversion takes value and later ones give nothing, so "%d of %s" with
        // "5" gives "5 of ".
        if (!filled) out += value;
        filled = true;
        i = j;
    }
    return out;
}

}  // namespace zev
