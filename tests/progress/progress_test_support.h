// Helpers of the progress tests: scripts and logs of the stand-ins in temporary files, the
// environment variables that name them, and the service stand-in as a child process.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "support/progress_lib_script.h"
#include "support/scoped_env.h"
#include "support/test_files.h"

namespace zevtest {

using zev::test::ProgressLibScript;
using zev::test::ScopedEnv;
using zev::test::TempTextFile;

// Folder of the running test program, with its trailing backslash.
std::wstring ProgramFolder();

// The service stand-in started with CreateProcessW; Start waits until it listens.
class ProgressServiceProcess {
public:
    ProgressServiceProcess();
    ~ProgressServiceProcess();  // stops the service cleanly when it still runs
    bool Start();
    void Stop();  // clean end: endpoint unregistered
    void Kill();  // the service disappears without notice
    std::string Log() const { return m_log.Read(); }

private:
    TempTextFile m_log;
    ScopedEnv m_logEnv;
    std::wstring m_readyName;
    std::wstring m_stopName;
    zev::ScopedHandle m_ready;
    zev::ScopedHandle m_stop;
    zev::ScopedHandle m_process;
};

// Number of occurrences of a text in another.
size_t CountOf(const std::string& text, const std::string& what);

}  // namespace zevtest
