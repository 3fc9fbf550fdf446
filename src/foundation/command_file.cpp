/*
 * Writes, recognises, reads and deletes the temporary "ZV_*.tmp" files that carry parameter texts.
 * Paths are compared after Canonical makes them full and long, so that two spellings of one file
 * match; deletion is refused unless the file lies directly in the canonical temporary folder and
 * has the own prefix and extension. ReadCommandText plugs ResolveCommandFile and ReadCommandFile
 * into the parameter parser as its file loader.
 */
#include "foundation/command_file.h"

#include <windows.h>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

// path made full (".." resolved) and long (no 8.3 short names), so that two spellings of one
// place compare equal.
std::wstring Canonical(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // A failure, or a full path too long for the buffer, gives an empty string, which callers
    // treat as "no path".
    if (n == 0 || n >= MAX_PATH) return {};
    wchar_t longer[MAX_PATH];
    const DWORD m = ::GetLongPathNameW(full, longer, MAX_PATH);
    // GetLongPathNameW fails for a path that does not exist; the full path is kept then.
    return m > 0 && m < MAX_PATH ? std::wstring(longer, m) : std::wstring(full, n);
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// "ZV_" + at least one character + ".tmp".
bool IsOwnFileName(std::wstring_view name) {
    // At least 8 characters: "ZV_" and ".tmp" take 7, so "ZV_.tmp" is refused and "ZV_1A2B.tmp"
    // (11) passes.
    return name.size() > 7 && EqualIgnoringCase(name.substr(0, 3), L"ZV_") &&
           EqualIgnoringCase(name.substr(name.size() - 4), L".tmp");
}

}  // namespace

std::wstring TempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    // A result above MAX_PATH is the buffer size needed, so the folder is treated as unknown.
    if (n == 0 || n > MAX_PATH) return {};
    std::wstring folder(buffer, n);
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

bool WriteCommandFile(std::u16string_view text, std::wstring& path) {
    path.clear();
    const std::wstring folder = TempFolder();
    wchar_t name[MAX_PATH];
    // With a unique number of 0, GetTempFileNameW creates the empty file itself, so a later
    // failure must delete it.
    if (folder.empty() || ::GetTempFileNameW(folder.c_str(), L"ZV_", 0, name) == 0) {
        TraceOutNumber(L"WriteCommandFile: GetTempFileName failed", static_cast<int32_t>(::GetLastError()));
        return false;
    }
    const std::string bytes = EncodeParamFile(text);
    bool written = false;
    {
        ScopedFile file(::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY,
                                      nullptr));
        DWORD done = 0;
        // A short write counts as a failure.
        written = file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                  done == bytes.size();
    }
    if (!written) {
        TraceOutText(L"WriteCommandFile: write failed", name);
        ::DeleteFileW(name);  // made just now by GetTempFileName
        return false;
    }
    path = name;
    return true;
}

bool IsOwnCommandFile(const std::wstring& path) {
    const std::wstring full = Canonical(path);
    const size_t slash = full.rfind(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring temp = Canonical(TempFolder());
    // "C:\Temp\ZV_1A.tmp" splits into folder "C:\Temp" and name "ZV_1A.tmp"; only a file directly
    // in that folder matches, not one in a subfolder.
    const std::wstring_view folder = std::wstring_view(full).substr(0, slash);
    std::wstring_view tempView(temp);
    while (!tempView.empty() && tempView.back() == L'\\') tempView.remove_suffix(1);
    return !tempView.empty() && EqualIgnoringCase(folder, tempView) &&
           IsOwnFileName(std::wstring_view(full).substr(slash + 1));
}

bool DeleteOwnCommandFile(const std::wstring& path) {
    if (!IsOwnCommandFile(path)) {
        TraceOutText(L"DeleteOwnCommandFile: not a command file of ours, kept", path.c_str());
        return false;
    }
    return ::DeleteFileW(path.c_str()) != FALSE;
}

std::optional<std::u16string> ReadCommandFile(const std::wstring& path) {
    // Shared for reading, writing and deleting, so a writer or deleter holding the file does not
    // block the read.
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // The size is checked before anything is allocated.
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxParamFileBytes)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and decodes an empty byte string.
    if (!bytes.empty() && (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        return std::nullopt;
    }
    return DecodeParamFile(bytes);
}

std::wstring ResolveCommandFile(const std::wstring& given) {
    if (given.empty()) return {};
    // The given path first, then the same text inside the temporary folder; directories are
    // skipped.
    for (const std::wstring& path : {given, TempFolder() + L"\\" + given}) {
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        const std::wstring canonical = Canonical(path);
        return canonical.empty() ? path : canonical;
    }
    return {};
}

bool SameFilePath(const std::wstring& a, const std::wstring& b) {
    const std::wstring fullA = Canonical(a);
    const std::wstring fullB = Canonical(b);
    // False when a cannot be made full, even if both strings are identical.
    return !fullA.empty() && EqualIgnoringCase(fullA, fullB);
}

ParamReadResult ReadCommandText(std::u16string_view text, ParamValues& values) {
    // The loaded text is paired with the resolved path, not the text as written in the command.
    const ParamFileLoader loader = [](std::u16string_view given) -> std::optional<ParamFileText> {
        const std::wstring path = ResolveCommandFile(WideText(given));
        if (path.empty()) return std::nullopt;
        std::optional<std::u16string> content = ReadCommandFile(path);
        if (!content) return std::nullopt;
        return ParamFileText{U16Text(path), std::move(*content)};
    };
    return ReadParamText(text, loader, values);
}

}  // namespace zev
