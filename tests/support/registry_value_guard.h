// A registry value of the current user that a test changes: saved when the guard is made, put back
// (or deleted again, with the keys the test created) when it goes.
#pragma once

#include <windows.h>

#include <vector>

namespace zev::test {

class RegistryValueGuard {
public:
    // keyPath under HKEY_CURRENT_USER; parentPath is removed again too when it was created.
    RegistryValueGuard(const wchar_t* parentPath, const wchar_t* keyPath, const wchar_t* valueName);
    ~RegistryValueGuard();
    RegistryValueGuard(const RegistryValueGuard&) = delete;
    RegistryValueGuard& operator=(const RegistryValueGuard&) = delete;

    bool Set(DWORD type, const void* data, DWORD size);
    bool SetDword(DWORD value) { return Set(REG_DWORD, &value, sizeof value); }
    void Delete();

private:
    const wchar_t* m_parentPath;
    const wchar_t* m_keyPath;
    const wchar_t* m_valueName;
    bool m_hadParent = false;
    bool m_hadKey = false;
    bool m_hadValue = false;
    DWORD m_oldType = 0;
    std::vector<BYTE> m_oldData;
};

}  // namespace zev::test
