// One value of an INI profile (the driver's profile, for example) changed for a test; the
// previous value comes back when the guard goes (an empty value when there was none).
#pragma once

#include <string>

namespace zev::test {

class ProfileValueGuard {
public:
    ProfileValueGuard(std::wstring profile, std::wstring section, std::wstring key, const wchar_t* value);
    ~ProfileValueGuard();
    ProfileValueGuard(const ProfileValueGuard&) = delete;
    ProfileValueGuard& operator=(const ProfileValueGuard&) = delete;

private:
    std::wstring m_profile;
    std::wstring m_section;
    std::wstring m_key;
    std::wstring m_old;
};

}  // namespace zev::test
