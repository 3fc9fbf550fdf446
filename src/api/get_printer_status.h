// One status fetch without monitoring: the object binds its own copy of the bidirectional
// library for the printer, checks the printer's model against the driver's, opens a status
// channel, fetches one raw reply into global memory for the caller and releases everything
// again. It shares nothing with the process's binding and lives for one call.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "comm/bdapi_binding.h"
#include "foundation/os_version.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Results of the fetch besides the library's own answers (see zevcore.h).
constexpr int kGpsNoDeviceIdSize = -59;
constexpr int kGpsNoPrinter = -50;
constexpr int kGpsNoOutput = -51;
constexpr int kGpsNoDriver = -52;
constexpr int kGpsNoLibrary = -53;
constexpr int kGpsNoEntryPoint = -54;
constexpr int kGpsNoStatusChannel = -55;
constexpr int kGpsNoMemory = -56;
constexpr int kGpsOtherModel = -57;

// Library file when the driver names none.
constexpr wchar_t kGpsDefaultLibrary[] = L"BDAPI.DLL";
// Library file that is taken from the install folder even without a version number.
constexpr wchar_t kGpsVersion4Library[] = L"BDAPI4.DLL";
// Library version from which the file always lives in the driver's install folder.
constexpr DWORD kGpsInstallFolderVersion = 4;

// Platform kinds of CheckOSVersion.
constexpr int kOsUnknown = 0;
constexpr int kOs9xEarly = 1;   // Windows 95 family, first release
constexpr int kOs9xLater = 2;   // Windows 95 family, later builds
constexpr int kOs9xMinor = 3;   // Windows 95 family, minor version not 0
constexpr int kOsNt351 = 4;
constexpr int kOsNt4 = 5;
constexpr int kOsNt5OrLater = 6;

// Platform kind of a version. The version source carries no build number, so the first and the
// later builds of the Windows 95 family both read as kOs9xEarly.
int OsKindOf(const OsVersion& version);

// Where the library file is looked for.
enum class BdLibraryPlace {
    InstallFolder,  // only the driver's install folder
    BareName,       // the install folder when the file is there, else the system folder
};

// The install folder is used on NT 5 or later for library version 4 and above, and for version 0
// when the file is BDAPI4.DLL (any letter case).
BdLibraryPlace ChooseBdLibraryPlace(int osKind, DWORD version, const wchar_t* fileName);

// Full path of the library file. installFolder is a full path ending in "\" or empty when the
// driver names none. A full path in fileName is taken as it is; a name with a folder part that
// is not a full path, or a file that cannot be placed, gives "". A library is never looked up
// through the current folder.
std::wstring ResolveBdLibraryPath(BdLibraryPlace place, const wchar_t* fileName, const wchar_t* installFolder);

// The seven entry points the fetch binds, in lookup order.
struct StatusFetchEntryPoints {
    PfnBDInitialize pBDInitialize = nullptr;
    PfnBDRelease pBDRelease = nullptr;
    PfnBDGetAvailableChannel pBDGetAvailableChannel = nullptr;
    PfnBDOpenChannel pBDOpenChannel = nullptr;
    PfnBDCloseChannel pBDCloseChannel = nullptr;
    PfnBDGetStatus pBDGetStatus = nullptr;
    PfnBDGetDeviceID pBDGetDeviceID = nullptr;
};

class CGetPrinterStatus {
public:
    CGetPrinterStatus() = default;
    virtual ~CGetPrinterStatus() = default;
    CGetPrinterStatus(const CGetPrinterStatus&) = delete;
    CGetPrinterStatus& operator=(const CGetPrinterStatus&) = delete;

    // The whole fetch for printer (system code page). The reply length (> 0) with *ppStatus set
    // to a global-memory block of at least length + 1 zeroed bytes, or a code: 0 when the library
    // has no reply now, kGps* or the library's negative answer. *ppStatus is written only with a
    // reply.
    int ProcMain(const char* printer, BYTE** ppStatus);

    // The steps, in calling order; they work on the printer ProcMain (or SetPrinter) set.
    bool SetPrinter(const char* printer);
    // Loads, binds and initialises the library; 0 with the library in out, or a negative code.
    int StartProc(ScopedLibrary& out);
    // 1 with the loaded library in out; kGpsNoDriver when the spooler does not know the printer's
    // driver, kGpsNoLibrary when no file loads.
    virtual int LoadBdapi(ScopedLibrary& out);
    // 1 with the value (may be empty) in out; kGpsNoDriver without a driver.
    int GetZevDrvRegData(const wchar_t* valueName, std::wstring& out) const;
    // 0 all seven bound; kGpsNoEntryPoint (and nothing bound) when one is missing.
    int SetBdapiFunc(HMODULE library);
    // 1 the device ID's model equals the driver's model ID; else a negative code.
    int CheckModelID();
    // The handle of the opened status channel (> 0), or a code (<= -1).
    BdHandle SelectChannel();
    // As ProcMain's result, on an open channel.
    int GetPrnStatus(BdHandle channel, BYTE** ppStatus);
    // Closes the channel (when open), releases and unloads the library. Faults are ignored.
    void EndProc(ScopedLibrary& library, BdHandle channel);

    static int CheckOSVersion() { return OsKindOf(CurrentOsVersion()); }

    DWORD ChannelId() const { return m_dwChannelId; }
    WORD ChannelMode() const { return m_wMode; }
    const StatusFetchEntryPoints& EntryPoints() const { return m_api; }

private:
    std::string m_narrowName;
    std::wstring m_printerName;
    StatusFetchEntryPoints m_api;
    DWORD m_dwChannelId = 0;
    WORD m_wMode = 0;
};

}  // namespace zev
