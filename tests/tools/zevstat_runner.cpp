/*
 * Starts zevstat.exe from the test program's folder with its standard output and standard error on
 * two anonymous pipes. It drains both pipes, waits for the process and returns its exit code with
 * both texts. The parent closes its own copies of the write ends before reading, so a read ends
 * once the child exits. When pipe or process creation fails, the test is marked failed and
 * exitCode keeps its 0xFFFFFFFF default.
 */
#include "zevstat_runner.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/scoped_handle.h"

namespace zev::test {

namespace {

// GetModuleFileNameW with a null module gives the path of the running test program. This keeps
// everything up to and including its last separator.
std::wstring BinDir() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Reads until ReadFile fails, which happens once every write end is closed, or until it returns no
// bytes.
void ReadPipe(HANDLE pipe, std::string* out) {
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0) out->append(buf, got);
}

}  // namespace

ToolRun RunZevstat(const std::wstring& args) {
    ToolRun r;
    // The handles are made inheritable so the child receives the write ends. The read ends are
    // then made non-inheritable, so the child holds no copy that would keep its own pipes open.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    ScopedHandle outRead, outWrite, errRead, errWrite;
    if (!::CreatePipe(outRead.Put(), outWrite.Put(), &sa, 0) || !::CreatePipe(errRead.Put(), errWrite.Put(), &sa, 0)) {
        ADD_FAILURE() << "CreatePipe failed";
        return r;
    }
    ::SetHandleInformation(outRead.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = outWrite.Get();
    si.hStdError = errWrite.Get();
    // The program path is quoted because the folder may contain spaces. CreateProcessW takes a
    // writable buffer, hence cmd.data().
    std::wstring cmd = L"\"" + BinDir() + L"zevstat.exe\" " + args;
    PROCESS_INFORMATION pi{};
    // Handle inheritance must be TRUE for the STARTF_USESTDHANDLES handles to reach the child;
    // CREATE_NO_WINDOW opens no console window.
    if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "CreateProcessW failed: " << ::GetLastError();
        return r;
    }
    ScopedHandle process(pi.hProcess), thread(pi.hThread);
    outWrite.Reset();  // the pipes end when the child's copies close
    errWrite.Reset();
    // Standard error is drained on its own thread while this thread reads standard output. Reading
    // them one after the other could block if the child filled the unread pipe.
    std::thread errReader(ReadPipe, errRead.Get(), &r.err);
    ReadPipe(outRead.Get(), &r.out);
    // Both pipes have ended before the wait, so the exit code is read after all output is
    // collected.
    errReader.join();
    ::WaitForSingleObject(process.Get(), INFINITE);
    ::GetExitCodeProcess(process.Get(), &r.exitCode);
    return r;
}

}  // namespace zev::test
