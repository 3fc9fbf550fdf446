/*
 * Saves one value of a private profile, writes the test's value in its place, and writes the saved
 * text back in the destructor.
 */
#include "support/profile_value_guard.h"

#include <windows.h>

namespace zev::test {

ProfileValueGuard::ProfileValueGuard(std::wstring profile, std::wstring section, std::wstring key,
                                     const wchar_t* value)
    : m_profile(std::move(profile)), m_section(std::move(section)), m_key(std::move(key)) {
    wchar_t old[1024] = {};
    // The return value is the copied length, so a missing key is saved as the empty default, and a
    // longer value is cut to fit the 1024-character buffer.
    const DWORD n = ::GetPrivateProfileStringW(m_section.c_str(), m_key.c_str(), L"", old, 1024, m_profile.c_str());
    m_old.assign(old, n);
    ::WritePrivateProfileStringW(m_section.c_str(), m_key.c_str(), value, m_profile.c_str());
}

ProfileValueGuard::~ProfileValueGuard() {
    ::WritePrivateProfileStringW(m_section.c_str(), m_key.c_str(), m_old.c_str(), m_profile.c_str());
}

}  // namespace zev::test
