// The printing-side service that monitoring of shared printers needs with sharing mode 2: its
// state in the service manager, and its install, update and removal through the service program
// of the driver ("<program> /IS" installs, "<program> /R" removes). The program is copied into
// a folder of its own under the common application data folder first.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

constexpr wchar_t kDefaultServiceName[] = L"ORVIK_PM_RPCV2_02";
constexpr wchar_t kServiceInternalNameValue[] = L"ZEVSRV_INTERNALNAME";
// The platform's server service, which shares printers: without it sharing mode 2 has nothing to do.
constexpr wchar_t kPlatformSharingService[] = L"LanmanServer";

// Results of ChkSRP.
constexpr int kServiceManagerUnavailable = -2;
constexpr int kServiceNotInstalled = -1;
constexpr int kServiceStateUnknown = 0;
constexpr int kServiceStopped = 1;
constexpr int kServiceRunning = 2;

class CServiceSetup {
public:
    CServiceSetup(std::wstring driverName, std::wstring modelId, std::wstring printerName);

    // The service's state: kServiceManagerUnavailable, kServiceNotInstalled, kServiceStateUnknown
    // (its status cannot be read), kServiceStopped or kServiceRunning.
    int ChkSRP() const;
    // Copies the driver's service program into place and runs it with "/IS" (install), or runs the
    // copy with "/R" (remove). 1 done; -1 no service program; -2 it does not exist or cannot be
    // placed or run.
    int SetSRP(bool install) const;
    // When the installed copy is missing or older than the driver's: removes the service, waits
    // until it is gone (at most 20 x 500 ms), and installs it again. 1 updated, 0 nothing to do,
    // else SetSRP's failure.
    int UpdateSRP() const;

    const std::wstring& ServiceName() const { return m_serviceName; }
    // The program as the driver ships it and its installed copy; empty when unknown.
    std::wstring SourcePath() const;
    std::wstring TargetPath() const;

private:
    std::wstring TargetFolder() const;
    bool RunProgram(const std::wstring& program, const wchar_t* switches) const;

    std::wstring m_driverName;
    std::wstring m_modelId;
    std::wstring m_printerName;
    std::wstring m_serviceName;
    bool m_ownName = false;  // ZEVSRV_INTERNALNAME names the service
};

// True when the service manager knows a service of that name.
bool ServiceExists(const wchar_t* name);

// The platform supports printer sharing: its server service is installed.
bool PlatformSharingSupported();

}  // namespace zev
