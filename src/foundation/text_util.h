// Text helpers shared by every subsystem: fixed-buffer copies, code-page conversion,
// kernel-object names and one-value templates.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace zev {

// Names, paths and keys live in buffers of this many characters (259 and the terminator).
constexpr size_t kMaxText = 260;

// True for a null or empty text.
inline bool IsEmptyText(const wchar_t* text) { return text == nullptr || text[0] == L'\0'; }

// Copies src into dst[capacity]; false (and dst empty) when src is null or does not fit.
bool CopyFixed(wchar_t* dst, size_t capacity, const wchar_t* src);

template <size_t N>
bool CopyFixed(wchar_t (&dst)[N], const wchar_t* src) {
    return CopyFixed(dst, N, src);
}

// UTF-16 texts of the portable code (char16_t) and of Win32 (wchar_t) share one layout.
inline std::wstring WideText(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
inline std::u16string U16Text(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }
// The same characters seen as the other type, without a copy (valid while s lives).
inline std::u16string_view U16View(std::wstring_view s) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size());
}

// UTF-16 to UTF-8; characters that cannot be converted (lone surrogates) become U+FFFD.
std::string ToUtf8(std::wstring_view text);
// Text in a code page (UTF-8 unless told) to UTF-16; empty when it cannot be converted.
std::wstring FromCodePage(std::string_view text, UINT codePage = CP_UTF8);
inline std::wstring FromUtf8(std::string_view text) { return FromCodePage(text, CP_UTF8); }

// UTF-16 to the system code page; false when a character has no mapping.
bool ToSystemCodePage(const std::wstring& text, std::string& out);
// System code page to UTF-16.
inline std::wstring FromSystemCodePage(std::string_view text) { return FromCodePage(text, CP_ACP); }

// Kernel-object names built from printer or port names use '/' where the name has '\'.
std::wstring KernelObjectName(const std::wstring& prefix, const std::wstring& name);

// Fills a template that takes one value: the first printf conversion (%s, %d, %ls, ...)
// is replaced by value, "%%" becomes "%", everything else is copied literally. The template
// is never used as a format string.
std::wstring FillTemplate(const std::wstring& templ, const std::wstring& value);

}  // namespace zev
