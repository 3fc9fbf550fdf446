// The progress library stand-in scripted for one test: its script in a temporary file, its call
// log in another, both named through the environment variables it reads.
#pragma once

#include <string>

#include "support/scoped_env.h"
#include "support/test_files.h"

namespace zev::test {

class ProgressLibScript {
public:
    explicit ProgressLibScript(const std::string& script);
    // What the stand-in logged so far.
    std::string Log() const { return m_log.Read(); }

private:
    TempTextFile m_script;
    TempTextFile m_log;
    ScopedEnv m_scriptEnv;
    ScopedEnv m_logEnv;
};

}  // namespace zev::test
