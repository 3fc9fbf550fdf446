/*
 * Locates, checks and installs the service that monitoring of shared printers uses. CServiceSetup
 * takes the service name from the driver's registration when it gives one, else the default name.
 * That choice also picks the target folder: the service folder under the common application data
 * folder, or the system directory. SetSRP copies the driver's program to the target and runs it.
 * UpdateSRP compares write times to decide whether to remove the service and install it again.
 */
#include "settings/service_setup.h"

#include <shlobj.h>

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/program_start.h"
#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr int kRemoveWaitRounds = 20;
constexpr DWORD kRemoveWaitMs = 500;
constexpr wchar_t kServiceFolder[] = L"\\ORVIK\\OVW!3 SSRP";

namespace traits {
struct Service {
    static SC_HANDLE Invalid() noexcept { return nullptr; }
    static bool IsValid(SC_HANDLE h) noexcept { return h != nullptr; }
    static void Close(SC_HANDLE h) noexcept { ::CloseServiceHandle(h); }
};
}  // namespace traits
using ScopedService = ScopedResource<SC_HANDLE, traits::Service>;

// Last-write time of a file; false when it does not exist.
bool FileTime(const std::wstring& path, FILETIME& time) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    time = data.ftLastWriteTime;
    return true;
}

}  // namespace

bool ServiceExists(const wchar_t* name) {
    ScopedService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return false;
    ScopedService service(::OpenServiceW(manager.Get(), name, SERVICE_QUERY_STATUS));
    // Any failure to open the service with SERVICE_QUERY_STATUS counts as absent.
    return service.Valid();
}

bool PlatformSharingSupported() { return ServiceExists(kPlatformSharingService); }

CServiceSetup::CServiceSetup(std::wstring driverName, std::wstring modelId, std::wstring printerName)
    : m_driverName(std::move(driverName)), m_modelId(std::move(modelId)), m_printerName(std::move(printerName)) {
    wchar_t name[kMaxText] = {};
    // Only a result of 1 counts as an own name; otherwise the default service name is used and the
    // program goes to the system directory.
    m_ownName = GetDriverRegString(name, kMaxText, kServiceInternalNameValue, m_driverName.c_str(), m_modelId.c_str(),
                                   m_printerName.c_str()) == 1;
    m_serviceName = m_ownName ? name : kDefaultServiceName;
}

int CServiceSetup::ChkSRP() const {
    ScopedService manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return kServiceManagerUnavailable;
    ScopedService service(::OpenServiceW(manager.Get(), m_serviceName.c_str(), SERVICE_QUERY_STATUS));
    if (!service) return kServiceNotInstalled;
    SERVICE_STATUS status{};
    if (!::QueryServiceStatus(service.Get(), &status)) return kServiceStateUnknown;
    // The results are ordered so that kServiceStateUnknown or higher means the service is
    // registered, and UpdateSRP's wait relies on this.
    return status.dwCurrentState == SERVICE_RUNNING ? kServiceRunning : kServiceStopped;
}

std::wstring CServiceSetup::SourcePath() const {
    wchar_t path[kMaxText] = {};
    GetServiceExePath(path, kMaxText, m_driverName.c_str(), m_modelId.c_str(), m_printerName.c_str());
    return path;
}

std::wstring CServiceSetup::TargetFolder() const {
    wchar_t folder[MAX_PATH] = {};
    if (m_ownName) {
        if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, TRUE)) return {};
        return std::wstring(folder) + kServiceFolder;
    }
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // A length of zero means failure, and MAX_PATH or more would not have fit, so both give an
    // empty folder.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(folder, length);
}

std::wstring CServiceSetup::TargetPath() const {
    const std::wstring source = SourcePath();
    const std::wstring folder = TargetFolder();
    const size_t slash = source.rfind(L'\\');
    if (source.empty() || folder.empty() || slash == std::wstring::npos) return {};
    // substr keeps the backslash: "C:\drv\srv.exe" with the folder "C:\Windows\system32" gives
    // "C:\Windows\system32\srv.exe". A result of kMaxText characters or longer gives an empty
    // path.
    const std::wstring target = folder + source.substr(slash);
    return target.size() < kMaxText ? target : std::wstring();
}

bool CServiceSetup::RunProgram(const std::wstring& program, const wchar_t* switches) const {
    // The program's path is quoted: the folder has a blank in it.
    ScopedHandle process;
    if (!StartProgram(program, switches, &process)) return false;
    ::WaitForSingleObject(process.Get(), 30000);
    return true;
}

int CServiceSetup::SetSRP(bool install) const {
    CTraceScope trace(L"CZevEnvDlg::SetSRP");
    const std::wstring source = SourcePath();
    if (source.empty()) return -1;
    if (!FileExists(source.c_str())) return -2;
    const std::wstring target = TargetPath();
    if (target.empty()) return -2;
    if (install) {
        // The loop starts at index 3 to pass over a drive root: for "C:\A\B\C" it creates "C:\A"
        // and "C:\A\B", then the full folder. Failures, such as for a folder that already exists,
        // are ignored.
        const std::wstring folder = FolderOf(target);
        // Each level of the folder, so that the copy has somewhere to go.
        for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
            ::CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        }
        ::CreateDirectoryW(folder.c_str(), nullptr);
        if (!::CopyFileW(source.c_str(), target.c_str(), FALSE)) {
            trace.Printf(L"ERROR : copy of the service program failed (%lu)\n", ::GetLastError());
            return -2;
        }
        // Both install and removal run the copy at TargetPath, not the driver's own program.
        return RunProgram(target, L"/IS") ? 1 : -2;
    }
    return RunProgram(target, L"/R") ? 1 : -2;
}

int CServiceSetup::UpdateSRP() const {
    CTraceScope trace(L"CZevEnvDlg::UpdateSRP");
    FILETIME installed{};
    FILETIME shipped{};
    const std::wstring target = TargetPath();
    if (!FileTime(SourcePath(), shipped)) return 0;
    // There is nothing to do when the driver's program has no file, or when the installed copy is
    // as new as the driver's or newer.
    if (!target.empty() && FileTime(target, installed) && ::CompareFileTime(&installed, &shipped) >= 0) return 0;
    if (FileExists(target.c_str())) SetSRP(false);
    // Waits up to 20 × 500 ms while ChkSRP still finds the service registered (unknown, stopped or
    // running). A result of not installed, or no service manager, ends the wait.
    for (int round = 0; round < kRemoveWaitRounds && ChkSRP() >= kServiceStateUnknown; ++round) ::Sleep(kRemoveWaitMs);
    return SetSRP(true);
}

}  // namespace zev
