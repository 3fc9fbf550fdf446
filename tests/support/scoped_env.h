// An environment variable set for a test (the stand-ins read their scripts and logs from the
// environment, and programs started meanwhile inherit it); the previous value, or none, comes
// back when the object goes.
#pragma once

#include <string>

namespace zev::test {

class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const std::wstring& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring m_name;
    std::wstring m_previous;
    bool m_hadValue = false;
};

}  // namespace zev::test
