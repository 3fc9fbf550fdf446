/*
 * Snapshots a value under HKEY_CURRENT_USER, together with whether its key and parent existed,
 * then removes it; the destructor puts the saved bytes back or deletes the value again and drops
 * keys the test left empty.
 */
#include "support/registry_value_guard.h"

#include "foundation/scoped_handle.h"

namespace zev::test {

namespace {

bool KeyExists(const wchar_t* path) {
    ScopedKey key;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// A key that cannot be opened or queried counts as not empty, so the destructor keeps it.
bool KeyIsEmpty(const wchar_t* path) {
    ScopedKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0, values = 0;
    if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return subkeys == 0 && values == 0;
}

}  // namespace

RegistryValueGuard::RegistryValueGuard(const wchar_t* parentPath, const wchar_t* keyPath, const wchar_t* valueName)
    : m_parentPath(parentPath), m_keyPath(keyPath), m_valueName(valueName) {
    m_hadParent = KeyExists(parentPath);
    m_hadKey = KeyExists(keyPath);
    ScopedKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, key.Put()) == ERROR_SUCCESS) {
        DWORD size = 0;
        // The first query only learns the type and size; the second reads the data into a buffer
        // of that size.
        if (::RegQueryValueExW(key.Get(), valueName, nullptr, &m_oldType, nullptr, &size) == ERROR_SUCCESS) {
            m_oldData.resize(size);
            m_hadValue = ::RegQueryValueExW(key.Get(), valueName, nullptr, &m_oldType, m_oldData.data(), &size) ==
                         ERROR_SUCCESS;
        }
    }
    // The value is deleted at once, so a test sees it absent until it calls Set.
    Delete();
}

RegistryValueGuard::~RegistryValueGuard() {
    if (m_hadValue) {
        Set(m_oldType, m_oldData.data(), static_cast<DWORD>(m_oldData.size()));
    } else {
        Delete();
    }
    // Child first, and only keys that were missing before and hold nothing now; RegDeleteKeyW
    // cannot remove a key with subkeys.
    if (!m_hadKey && KeyIsEmpty(m_keyPath)) ::RegDeleteKeyW(HKEY_CURRENT_USER, m_keyPath);
    if (!m_hadParent && KeyIsEmpty(m_parentPath)) ::RegDeleteKeyW(HKEY_CURRENT_USER, m_parentPath);
}

bool RegistryValueGuard::Set(DWORD type, const void* data, DWORD size) {
    ScopedKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                          nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return ::RegSetValueExW(key.Get(), m_valueName, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

void RegistryValueGuard::Delete() {
    ScopedKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, m_keyPath, 0, KEY_ALL_ACCESS, key.Put()) == ERROR_SUCCESS) {
        ::RegDeleteValueW(key.Get(), m_valueName);
    }
}

}  // namespace zev::test
