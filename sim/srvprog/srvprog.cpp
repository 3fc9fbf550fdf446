// Stand-in for the driver's printing-side service program (ZEVSRV_NAME): a real service program
// of its own process that installs and removes itself through the service manager.
//
// Command line:
//   srvprog.exe /IS        installs the service (this program's path, quoted) and starts it;
//                          an installed one is started
//   srvprog.exe /R         stops the service (at most 10 s) and removes it
//   srvprog.exe /SERVICE <name>
//                          as the service manager starts it: runs the service, which answers
//                          interrogate and stop
// The service's name is the environment variable ZEV_SRVPROG_NAME, else "ORVIK_PM_RPCV2_02" (the
// driver's internal name is a fixed name of the real program). Names with blanks, quotes or
// control characters are refused. Each run appends its switch and result to the file named by
// ZEV_SRVPROG_LOG (UTF-8 lines); the exit code is 0 when done, else 1.
#include <windows.h>

#include <cwchar>
#include <string>

#include "foundation/scoped_handle.h"
#include "sim_log.h"

namespace {

using zev::sim::EnvText;

constexpr wchar_t kDefaultName[] = L"ORVIK_PM_RPCV2_02";
constexpr DWORD kStopLimitMs = 10000;

namespace traits {
struct Service {
    static SC_HANDLE Invalid() noexcept { return nullptr; }
    static bool IsValid(SC_HANDLE h) noexcept { return h != nullptr; }
    static void Close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
};
}  // namespace traits
using ScopedService = zev::ScopedResource<SC_HANDLE, traits::Service>;

void Log(const std::wstring& line) { zev::sim::AppendLogLine(L"ZEV_SRVPROG_LOG", line); }

bool UsableName(const std::wstring& name) {
    if (name.empty() || name.size() > 256) return false;
    for (wchar_t c : name) {
        if (c <= L' ' || c == L'"' || c == L'\\' || c == L'/') return false;
    }
    return true;
}

std::wstring ServiceName() {
    const std::wstring name = EnvText(L"ZEV_SRVPROG_NAME");
    return name.empty() ? kDefaultName : name;
}

// The service of the running service process.
std::wstring g_name;
SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
zev::ScopedHandle g_stop;

void Report(DWORD state, DWORD waitHint = 0) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWaitHint = waitHint;
    ::SetServiceStatus(g_statusHandle, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        Report(SERVICE_STOP_PENDING, 2000);
        ::SetEvent(g_stop.Get());
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI ServiceMain(DWORD, wchar_t**) {
    g_statusHandle = ::RegisterServiceCtrlHandlerExW(g_name.c_str(), Control, nullptr);
    if (g_statusHandle == nullptr) return;
    g_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!g_stop.Valid()) {
        Report(SERVICE_STOPPED);
        return;
    }
    Report(SERVICE_RUNNING);
    ::WaitForSingleObject(g_stop.Get(), INFINITE);
    Report(SERVICE_STOPPED);
}

int RunService(const std::wstring& name) {
    if (!UsableName(name)) return 1;
    g_name = name;
    SERVICE_TABLE_ENTRYW table[] = {{g_name.data(), ServiceMain}, {nullptr, nullptr}};
    return ::StartServiceCtrlDispatcherW(table) ? 0 : 1;
}

bool WaitForState(SC_HANDLE service, DWORD state, DWORD limitMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        SERVICE_STATUS status{};
        if (!::QueryServiceStatus(service, &status)) return false;
        if (status.dwCurrentState == state) return true;
        if (::GetTickCount() - start >= limitMs) return false;
        ::Sleep(100);
    }
}

bool Install(const std::wstring& name) {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    ScopedService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return false;
    // The program's folder may hold blanks: the path is quoted.
    const std::wstring binary = L"\"" + std::wstring(self, length) + L"\" /SERVICE " + name;
    ScopedService service(::CreateServiceW(manager.Get(), name.c_str(), L"ORVIK printing-side service",
                                           SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                                           SERVICE_ERROR_NORMAL, binary.c_str(), nullptr, nullptr, nullptr, nullptr,
                                           nullptr));
    if (!service && ::GetLastError() == ERROR_SERVICE_EXISTS) {
        service.Reset(::OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
    }
    if (!service) return false;
    if (!::StartServiceW(service.Get(), 0, nullptr) && ::GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) return false;
    return WaitForState(service.Get(), SERVICE_RUNNING, kStopLimitMs);
}

bool Remove(const std::wstring& name) {
    ScopedService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return false;
    ScopedService service(::OpenServiceW(manager.Get(), name.c_str(), SERVICE_ALL_ACCESS));
    if (!service) return ::GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    SERVICE_STATUS status{};
    if (::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
        WaitForState(service.Get(), SERVICE_STOPPED, kStopLimitMs);
    }
    return ::DeleteService(service.Get()) != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && _wcsicmp(argv[1], L"/SERVICE") == 0) return RunService(argv[2]);
    const std::wstring name = ServiceName();
    const std::wstring what = argc >= 2 ? argv[1] : L"";
    bool done = false;
    if (UsableName(name)) {
        if (_wcsicmp(what.c_str(), L"/IS") == 0) done = Install(name);
        else if (_wcsicmp(what.c_str(), L"/R") == 0) done = Remove(name);
    }
    Log(what + L" " + name + (done ? L" ok" : L" failed"));
    return done ? 0 : 1;
}
