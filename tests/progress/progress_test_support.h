// Helpers of the progress tests: scripts and logs of the stand-ins in temporary files, the
// environment variables that name them, and the service stand-in as a child process.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"

namespace zevtest {

// Folder of the running test program, with its trailing backslash.
std::wstring ProgramFolder();

// A temporary file with the given text; deleted on destruction.
class TempTextFile {
public:
    explicit TempTextFile(const std::string& text = {});
    ~TempTextFile();
    TempTextFile(const TempTextFile&) = delete;
    TempTextFile& operator=(const TempTextFile&) = delete;
    const std::wstring& Path() const { return m_path; }
    std::string Read() const;

private:
    std::wstring m_path;
};

// Sets an environment variable for its lifetime; the previous value comes back afterwards.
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

// The progress library stand-in scripted with text and logging to a fresh file.
class ProgressLibScript {
public:
    explicit ProgressLibScript(const std::string& script);
    std::string Log() const { return m_log.Read(); }

private:
    TempTextFile m_script;
    TempTextFile m_log;
    ScopedEnv m_scriptEnv;
    ScopedEnv m_logEnv;
};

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
