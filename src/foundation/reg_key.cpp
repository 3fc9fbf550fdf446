/*
 * Wraps one registry key handle with reads that fall back to a caller's default and writes that
 * report failure as false. Open always closes first, so a failed Open leaves the object closed,
 * with access 0 and WasCreated false. String reads are bounded twice, by the caller's buffer and
 * by a maxChars limit, and byte counts are checked against MAXDWORD before they reach the registry
 * calls.
 */
#include "foundation/reg_key.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace zev {

CRegKey::CRegKey(HKEY root, const wchar_t* subKey, bool create, REGSAM access) noexcept {
    Open(root, subKey, create, access);
}

bool CRegKey::Open(HKEY root, const wchar_t* subKey, bool create, REGSAM access) noexcept {
    Close();
    if (access == 0) access = create ? KEY_ALL_ACCESS : KEY_READ;
    HKEY key = nullptr;
    LONG rc;
    if (create) {
        DWORD disposition = 0;
        rc = ::RegCreateKeyExW(root, subKey ? subKey : L"", 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                               &key, &disposition);
        m_created = rc == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    } else {
        rc = ::RegOpenKeyExW(root, subKey, 0, access, &key);
    }
    if (rc != ERROR_SUCCESS) {
        m_created = false;
        return false;
    }
    m_key.Reset(key);
    m_access = access;
    return true;
}

void CRegKey::Close() noexcept {
    m_key.Reset();
    m_access = 0;
    m_created = false;
}

DWORD CRegKey::ReadDword(const wchar_t* name, DWORD defaultValue) const noexcept {
    if (!IsOpen()) return defaultValue;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG rc = ::RegQueryValueExW(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // A 4-byte REG_BINARY or a shorter value is rejected, not converted.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return defaultValue;
    return value;
}

LONG CRegKey::ReadDword(const wchar_t* name) const noexcept {
    // A stored 0xFFFFFFFF reads the same as a missing value, since both come back as -1.
    return static_cast<LONG>(ReadDword(name, static_cast<DWORD>(-1)));
}

bool CRegKey::ReadString(const wchar_t* name, wchar_t* out, size_t outChars, const wchar_t* defaultValue,
                         size_t maxChars) const noexcept {
    if (out == nullptr || outChars == 0) return false;
    // With outChars 10 and maxChars 255 the limit is 9, which leaves one slot for the terminator.
    const size_t limit = std::min(maxChars, outChars - 1);
    auto useDefault = [&]() {
        if (!CopyFixed(out, outChars, defaultValue ? defaultValue : L"")) out[0] = L'\0';
        return false;
    };
    // This bound keeps (limit + 1) * sizeof(wchar_t) from overflowing the DWORD size below.
    if (!IsOpen() || limit >= MAXDWORD / sizeof(wchar_t) - 1) return useDefault();

    // Room for limit characters and a terminator; a value that needs more does not fit.
    DWORD type = 0;
    DWORD size = static_cast<DWORD>((limit + 1) * sizeof(wchar_t));
    const LONG rc = ::RegQueryValueExW(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return useDefault();

    const size_t chars = size / sizeof(wchar_t);  // an odd trailing byte is dropped
    const size_t len = wcsnlen(out, chars);
    // Example: limit 9 gives a 20-byte buffer. A 10-character value stored without a terminator
    // fills all 10 slots with no null and is refused. A 9-character value without a terminator is
    // terminated at out[9].
    if (len == chars && chars > limit) return useDefault();  // limit + 1 characters, none a terminator
    // A terminator inside the data cuts the value there; out[len] is in range because len is at
    // most limit once the case above is excluded.
    out[len] = L'\0';
    return true;
}

std::wstring CRegKey::ReadText(const wchar_t* name, const wchar_t* defaultValue, size_t maxChars) const {
    // The clamp turns a huge maxChars into the largest limit ReadString still accepts, so the
    // buffer size and that bound stay consistent.
    if (maxChars >= MAXDWORD / sizeof(wchar_t) - 1) maxChars = MAXDWORD / sizeof(wchar_t) - 2;
    std::vector<wchar_t> buffer(maxChars + 1);
    // Passing null as ReadString's default lets this method return its own default as a
    // std::wstring.
    if (ReadString(name, buffer.data(), buffer.size(), nullptr, maxChars)) return std::wstring(buffer.data());
    return defaultValue ? std::wstring(defaultValue) : std::wstring();
}

LONG CRegKey::ReadBinary(const wchar_t* name, void* data, DWORD size) const noexcept {
    if (!IsOpen()) return -1;
    DWORD got = size;
    const LONG rc = ::RegQueryValueExW(m_key.Get(), name, nullptr, nullptr, static_cast<BYTE*>(data), &got);
    // A value larger than size fails the query, so the method returns -1 rather than a partial
    // read.
    if (rc != ERROR_SUCCESS || got > size || got > static_cast<DWORD>(MAXLONG)) return -1;
    return static_cast<LONG>(got);
}

bool CRegKey::HasValue(const wchar_t* name) const noexcept {
    if (!IsOpen()) return false;
    return ::RegQueryValueExW(m_key.Get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool CRegKey::WriteString(const wchar_t* name, const wchar_t* value) noexcept {
    if (!IsOpen() || value == nullptr) return false;
    const size_t len = wcslen(value);
    // This is the same bound as in ReadString; it keeps the byte count, terminator included,
    // within a DWORD.
    if (len >= MAXDWORD / sizeof(wchar_t) - 1) return false;
    const DWORD bytes = static_cast<DWORD>((len + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(m_key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), bytes) ==
           ERROR_SUCCESS;
}

bool CRegKey::WriteDword(const wchar_t* name, DWORD value) noexcept {
    if (!IsOpen()) return false;
    return ::RegSetValueExW(m_key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof(value)) == ERROR_SUCCESS;
}

bool CRegKey::WriteBinary(const wchar_t* name, const void* data, DWORD size) noexcept {
    // A null data pointer is accepted only for an empty value.
    if (!IsOpen() || (data == nullptr && size != 0)) return false;
    return ::RegSetValueExW(m_key.Get(), name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
           ERROR_SUCCESS;
}

bool CRegKey::DeleteValue(const wchar_t* name) noexcept {
    if (!IsOpen()) return false;
    return ::RegDeleteValueW(m_key.Get(), name) == ERROR_SUCCESS;
}

bool CRegKey::EnumKey(DWORD index, wchar_t* out, size_t outChars) const noexcept {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    if (!IsOpen() || outChars > MAXDWORD) return false;
    DWORD chars = static_cast<DWORD>(outChars);
    // chars comes back without the terminator, so chars equal to outChars would leave no room for
    // it.
    if (::RegEnumKeyExW(m_key.Get(), index, out, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        chars >= outChars) {
        out[0] = L'\0';
        return false;
    }
    out[chars] = L'\0';
    return true;
}

bool CRegKey::EnumValue(DWORD index, wchar_t* out, size_t outChars) const noexcept {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    if (!IsOpen() || outChars > MAXDWORD) return false;
    DWORD chars = static_cast<DWORD>(outChars);
    if (::RegEnumValueW(m_key.Get(), index, out, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        chars >= outChars) {
        out[0] = L'\0';
        return false;
    }
    out[chars] = L'\0';
    return true;
}

}  // namespace zev
