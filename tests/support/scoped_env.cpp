/*
 * Saves a variable's value, or that it had none, sets the new one, and restores or removes it in
 * the destructor.
 */
#include "support/scoped_env.h"

#include <windows.h>

namespace zev::test {

ScopedEnv::ScopedEnv(const wchar_t* name, const std::wstring& value) : m_name(name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size > 0) {
        std::wstring previous(size, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(name, previous.data(), size);
        // A length below the size confirms the read; an existing empty variable gives size 1 and
        // length 0, so it comes back as empty, not removed.
        m_hadValue = length < size;
        if (m_hadValue) m_previous.assign(previous.c_str(), length);
    }
    ::SetEnvironmentVariableW(name, value.c_str());
}

ScopedEnv::~ScopedEnv() { ::SetEnvironmentVariableW(m_name.c_str(), m_hadValue ? m_previous.c_str() : nullptr); }

}  // namespace zev::test
