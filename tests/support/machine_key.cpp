/*
 * Creates a fresh HKEY_LOCAL_MACHINE key, writes values into it or its subkeys, and deletes the
 * whole tree when destroyed. The tree is deleted before creation too, so values from an earlier
 * run never remain.
 */
#include "support/machine_key.h"

#include "foundation/scoped_handle.h"

namespace zev::test {

namespace {

void SetValue(HKEY key, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ScopedKey sub;
    // With no subKey the value goes to key itself; a subkey is created if absent.
    HKEY target = key;
    if (subKey != nullptr) {
        // A subkey that cannot be created drops the value without notice.
        if (::RegCreateKeyExW(key, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, sub.Put(), nullptr) != ERROR_SUCCESS)
            return;
        target = sub.Get();
    }
    ::RegSetValueExW(target, name, 0, type, static_cast<const BYTE*>(data), size);
}

}  // namespace

MachineKey::MachineKey(std::wstring path) : m_path(std::move(path)) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_path.c_str());  // left by an earlier run
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                          nullptr) != ERROR_SUCCESS)
        m_key = nullptr;
}

MachineKey::~MachineKey() {
    // The key is closed before its tree is deleted; deletion runs even when creation failed.
    if (m_key != nullptr) ::RegCloseKey(m_key);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_path.c_str());
}

void MachineKey::Text(const wchar_t* name, const std::wstring& value, const wchar_t* subKey) {
    // The size counts the terminating null: L"ab" gives (2 + 1) * 2 = 6 bytes.
    SetValue(m_key, subKey, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void MachineKey::Dword(const wchar_t* name, DWORD value, const wchar_t* subKey) {
    SetValue(m_key, subKey, name, REG_DWORD, &value, sizeof value);
}

void MachineKey::Remove(const wchar_t* name) {
    ::RegDeleteValueW(m_key, name);
}

}  // namespace zev::test
