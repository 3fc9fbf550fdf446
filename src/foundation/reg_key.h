// Registry key object with typed reads that keep a default on failure.
// Every operation on a key that is not open fails quietly: it returns false, -1 or the default.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

class CRegKey {
public:
    CRegKey() noexcept = default;
    // Opens (create == false) or creates-or-opens (create == true) root\subKey. An access of 0
    // means the default: KEY_ALL_ACCESS when creating, KEY_READ when opening.
    CRegKey(HKEY root, const wchar_t* subKey, bool create = false, REGSAM access = 0) noexcept;

    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;
    CRegKey(CRegKey&&) noexcept = default;
    CRegKey& operator=(CRegKey&&) noexcept = default;

    // Closes what is held, then opens or creates as the constructor does; true when open.
    bool Open(HKEY root, const wchar_t* subKey, bool create = false, REGSAM access = 0) noexcept;
    void Close() noexcept;

    bool IsOpen() const noexcept { return m_key.Valid(); }
    // True when the last Open with create == true made a new key (it did not exist before).
    bool WasCreated() const noexcept { return m_created; }
    REGSAM Access() const noexcept { return m_access; }
    HKEY Handle() const noexcept { return m_key.Get(); }

    // A REG_DWORD value; defaultValue when the key is not open, the value is missing or it is
    // not a 4-byte REG_DWORD.
    DWORD ReadDword(const wchar_t* name, DWORD defaultValue) const noexcept;
    // The same with -1 as the default.
    LONG ReadDword(const wchar_t* name) const noexcept;

    // A REG_SZ (or REG_EXPAND_SZ, not expanded) value of at most maxChars characters into
    // out[outChars]; the read is limited to min(maxChars, outChars - 1) characters. A value
    // stored without its terminator is terminated; a longer value, a missing one or one of
    // another type leaves defaultValue (or "" when null) in out. True when read from the key.
    bool ReadString(const wchar_t* name, wchar_t* out, size_t outChars, const wchar_t* defaultValue = L"",
                    size_t maxChars = kMaxText - 1) const noexcept;
    template <size_t N>
    bool ReadString(const wchar_t* name, wchar_t (&out)[N], const wchar_t* defaultValue = L"") const noexcept {
        return ReadString(name, out, N, defaultValue, N - 1);
    }
    // The same into a std::wstring.
    std::wstring ReadText(const wchar_t* name, const wchar_t* defaultValue = L"",
                          size_t maxChars = kMaxText - 1) const;

    // A REG_BINARY (or any) value of at most size bytes into data; the number of bytes read,
    // or -1 when missing, not open or larger than size.
    LONG ReadBinary(const wchar_t* name, void* data, DWORD size) const noexcept;

    // True when a value of that name exists, whatever its type.
    bool HasValue(const wchar_t* name) const noexcept;

    // Writes a REG_SZ of (characters + 1) * 2 bytes.
    bool WriteString(const wchar_t* name, const wchar_t* value) noexcept;
    bool WriteDword(const wchar_t* name, DWORD value) noexcept;
    bool WriteBinary(const wchar_t* name, const void* data, DWORD size) noexcept;
    bool DeleteValue(const wchar_t* name) noexcept;

    // Name of the subkey or value at index into out[outChars]; false (out empty) at the end of
    // the enumeration, on a name that does not fit, or when the key is not open.
    bool EnumKey(DWORD index, wchar_t* out, size_t outChars) const noexcept;
    bool EnumValue(DWORD index, wchar_t* out, size_t outChars) const noexcept;
    template <size_t N>
    bool EnumKey(DWORD index, wchar_t (&out)[N]) const noexcept {
        return EnumKey(index, out, N);
    }
    template <size_t N>
    bool EnumValue(DWORD index, wchar_t (&out)[N]) const noexcept {
        return EnumValue(index, out, N);
    }

private:
    ScopedKey m_key;
    REGSAM m_access = 0;
    bool m_created = false;
};

}  // namespace zev
