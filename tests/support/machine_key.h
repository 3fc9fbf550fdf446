// A key of HKEY_LOCAL_MACHINE that a test creates and fills (a driver's ink-ordering or support
// key, for example); it is deleted again with its subkeys when the object goes.
#pragma once

#include <windows.h>

#include <string>

namespace zev::test {

class MachineKey {
public:
    explicit MachineKey(std::wstring path);
    ~MachineKey();
    MachineKey(const MachineKey&) = delete;
    MachineKey& operator=(const MachineKey&) = delete;

    bool Created() const { return m_key != nullptr; }
    // Values of the key, or of a subkey (created) when subKey is given.
    void Text(const wchar_t* name, const std::wstring& value, const wchar_t* subKey = nullptr);
    void Dword(const wchar_t* name, DWORD value, const wchar_t* subKey = nullptr);
    void Remove(const wchar_t* name);

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};

}  // namespace zev::test
