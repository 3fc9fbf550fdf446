/*
 * Reads, writes and deletes values of the current user's Run key, always in the 64-bit view. Each
 * function opens the key through ScopedKey only for its own duration. ReadText is the shared
 * reader that accepts only text values and always terminates its result. The two command-file
 * functions parse an entry's data with CommandFileOfStartupCommand: one finds the entry that names
 * a given file, the other deletes the file an entry names.
 */
#include "foundation/startup_entry.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// KEY_WOW64_64KEY names the 64-bit view for a 32-bit process on a 64-bit system and changes
// nothing elsewhere.
ScopedKey OpenList(REGSAM access) {
    ScopedKey key;
    // Any failure returns an empty key, which callers test as false.
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kStartupKey, 0, access | KEY_WOW64_64KEY, key.Put()) != ERROR_SUCCESS) {
        return ScopedKey();
    }
    return key;
}

bool ReadText(HKEY key, const wchar_t* name, std::wstring& data) {
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    // The buffer gets one character more than the reported size, so it can be terminated even when
    // the stored string lacks a terminator; 10 bytes give 6 characters.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The string is cut at the length the second query returns, capped at the last slot, because
    // registry text need not end in a null.
    buffer[std::min<size_t>(buffer.size() - 1, bytes / sizeof(wchar_t))] = L'\0';
    data = buffer.data();
    return true;
}

}  // namespace

bool ReadStartupEntry(const std::wstring& name, std::wstring& data) {
    data.clear();
    const ScopedKey key = OpenList(KEY_QUERY_VALUE);
    return key && ReadText(key.Get(), name.c_str(), data);
}

bool StartupEntryExists(const std::wstring& name) {
    const ScopedKey key = OpenList(KEY_QUERY_VALUE);
    // Null type and data pointers ask only whether the value exists.
    return key && ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool WriteStartupEntry(const std::wstring& name, const std::wstring& data) {
    ScopedKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kStartupKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr,
                          key.Put(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return ::RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool DeleteStartupEntry(const std::wstring& name) {
    const ScopedKey key = OpenList(KEY_SET_VALUE);
    // A missing list holds no entry, so the value counts as already gone.
    if (!key) return true;
    const LSTATUS status = ::RegDeleteValueW(key.Get(), name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool DeleteStartupEntryOfCommandFile(const std::wstring& commandFile) {
    const ScopedKey key = OpenList(KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (!key || commandFile.empty()) return false;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameChars = static_cast<DWORD>(std::size(name));
        // Enumeration fails once every value has been visited, so running out of values without a
        // match returns false.
        if (::RegEnumValueW(key.Get(), index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            return false;
        }
        // The entry holds the path as it was written (short names, ".."); compare where it leads.
        std::wstring data;
        // Values that are not text are skipped and do not end the search.
        if (!ReadText(key.Get(), name, data)) continue;
        const std::wstring named = ResolveCommandFile(WideText(CommandFileOfStartupCommand(U16Text(data))));
        // The path is resolved before comparing, and an entry that names no file is never matched.
        if (!named.empty() && SameFilePath(named, commandFile)) {
            return ::RegDeleteValueW(key.Get(), name) == ERROR_SUCCESS;
        }
    }
}

bool DeleteStartupEntryCommandFile(const std::wstring& name) {
    std::wstring data;
    if (!ReadStartupEntry(name, data)) return false;
    const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(data)));
    // The file must exist before DeleteOwnCommandFile decides whether it may be deleted.
    if (file.empty() || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return DeleteOwnCommandFile(file);
}

}  // namespace zev
