/*
 * The files are declared before the ScopedEnv members, so both paths exist when the variables
 * naming them are set.
 */
#include "support/progress_lib_script.h"

namespace zev::test {

ProgressLibScript::ProgressLibScript(const std::string& script)
    : m_script(script),
      m_scriptEnv(L"ZEV_PROGRESSLIB_SCRIPT", m_script.Path()),
      m_logEnv(L"ZEV_PROGRESSLIB_LOG", m_log.Path()) {}

}  // namespace zev::test
