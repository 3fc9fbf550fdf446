/*
 * Reruns the current test executable in a child process with the LogPixels registry value set to a
 * chosen DPI, and passes that DPI through an environment variable the child inherits. The registry
 * and environment guards are destroyed on return, after the child has ended or been terminated.
 */
#include "support/dpi_child.h"

#include <cwchar>

#include "foundation/scoped_handle.h"
#include "support/registry_value_guard.h"
#include "support/scoped_env.h"

namespace zev::test {

namespace {
constexpr wchar_t kDpiVariable[] = L"ZEV_TEST_DPI";
}  // namespace

int ChildTestDpi() {
    wchar_t text[16] = {};
    // An unset variable gives 0, and so does text wcstol cannot read as a number.
    if (::GetEnvironmentVariableW(kDpiVariable, text, 16) == 0) return 0;
    return static_cast<int>(std::wcstol(text, nullptr, 10));
}

int RunAtDpi(int dpi, const std::wstring& filter, DWORD limitMs) {
    RegistryValueGuard logPixels(L"Control Panel", L"Control Panel\\Desktop", L"LogPixels");
    if (!logPixels.SetDword(static_cast<DWORD>(dpi))) return -1;
    ScopedEnv marker(kDpiVariable, std::to_wstring(dpi));

    wchar_t program[MAX_PATH] = {};
    if (::GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) return -1;
    // Example: filter Thing.AtThisDpi gives "<program>" --gtest_filter=Thing.AtThisDpi; the
    // program path is quoted, the filter is not.
    std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + filter;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, hence the mutable data(); the default
    // environment carries the marker variable.
    if (!::CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return -1;
    }
    ScopedHandle process(started.hProcess);
    ScopedHandle thread(started.hThread);
    // This thread may own windows: it answers their messages while it waits.
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) break;
        // Waits only for the remaining time, so waking for messages never stretches the limit.
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &started.hProcess, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            DWORD code = 0;
            // A failure to read the exit code also gives -1.
            return ::GetExitCodeProcess(process.Get(), &code) ? static_cast<int>(code) : -1;
        }
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    ::TerminateProcess(process.Get(), 1);
    ::WaitForSingleObject(process.Get(), 5000);
    return -1;
}

}  // namespace zev::test
