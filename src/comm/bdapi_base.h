// The process's binding of the bidirectional communication library: picks and loads the library
// file, resolves its entry points, initialises it once and releases it when its last user is gone.
// The channel-list and device-ID queries are serialised, and their last answers are cached for
// the process (one process serves one printer, so the caches are not keyed by printer).
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "comm/bdapi_binding.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Library file loaded from the system folder when the driver names none.
constexpr wchar_t kBdDefaultLibrary[] = L"BDAPI.DLL";
// Driver key value naming the library file (in the driver's install folder).
constexpr wchar_t kBdLibraryValue[] = L"BDAPI32";
// Largest answer of a two-step call that is accepted (channel list, device ID, reply).
constexpr DWORD kBdMaxTwoStepBytes = 0x100000;

class CBdApiBase {
public:
    CBdApiBase();
    ~CBdApiBase();
    CBdApiBase(const CBdApiBase&) = delete;
    CBdApiBase& operator=(const CBdApiBase&) = delete;

    // The process's one binding; built on first use and never destroyed (call Destroy on unload).
    static CBdApiBase& Process();

    // The printer whose driver key names the library file: driver name, model ID and printer
    // name as the core state holds them. Read by the next Initialize that loads a library. Another
    // printer than before drops the cached channel list and device ID.
    void SetPrinterIdentity(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName);
    // The driver and printer names last set.
    void GetPrinterIdentity(std::wstring& driverName, std::wstring& printerName);

    // Loads the library when none is loaded, resolves the twelve entry points and calls
    // BDInitialize once; returns 1 when the binding is usable (m_bEnable), else 0.
    int Initialize();
    bool IsEnabled() const { return m_bEnable.load() != 0; }
    // Result of BDInitialize; -1 while not initialised.
    int InitializeResult() const { return m_hBdApi.load(); }

    // Channel records of the printer (kind kBdKindPrinter or kBdKindPort): the count, -1 when
    // disabled, nameless or failed, -99 on a fault. A cached list with records is returned as it
    // is, whatever printer is asked for.
    int BDGetAvailableChannel(int kind, const wchar_t* name);
    // Copy of the cached channel list; returns its count (-1: no list).
    int CopyChannelList(std::vector<BdChannelRecord>& out);

    // Device ID text of the printer (narrow, as the library gives it); empty on failure. A cached
    // non-empty device ID is returned at once.
    std::string BDGetDeviceID(int kind, const wchar_t* name);
    // The library's answer to the last BDGetDeviceID that reached it (-99 on a fault).
    int LastDeviceIdResult() const { return m_nLastDeviceIdResult.load(); }

    // Opens a channel: the handle, -1 when disabled or the name is missing or cannot be narrowed,
    // -99 on a fault.
    BdHandle BDOpenChannel(int kind, const wchar_t* name, DWORD channelId);

    // When no user and no hold is left: drops the channel list, calls BDRelease and unloads the
    // library. The device ID cache survives.
    void Destroy();

    // Users: live CBdApi objects (and the channels they serve). Never falls below 0.
    void AddUser();
    void RemoveUser();
    long UserCount() const { return m_nUsers.load(); }
    // Holds: monitoring starts not yet ended, counted apart from the users so that an end without
    // a start can never take the binding away from a live user. Never falls below 0.
    void AddHold();
    void RemoveHold();
    long HoldCount() const { return m_nHolds.load(); }

    // The resolved entry points; false (and out cleared) while the binding is not enabled.
    bool CopyEntryPoints(BdEntryPoints& out);

    // Full path of the loaded library file; empty when none is loaded.
    std::wstring LibraryPath() const;

private:
    bool LoadLibraryFile();

    std::atomic<int> m_hBdApi{-1};
    std::atomic<int> m_bEnable{0};
    ScopedLibrary m_hInst;
    std::atomic<long> m_nUsers{0};
    std::atomic<long> m_nHolds{0};
    BdEntryPoints m_api;

    std::wstring m_driverName;
    std::wstring m_modelId;
    std::wstring m_printerName;

    int m_nChannelCount = -1;
    std::vector<BdChannelRecord> m_channelList;
    std::string m_deviceId;
    std::atomic<int> m_nLastDeviceIdResult{0};

    CriticalSection m_CsBinding;  // loading, initialising and releasing
    CriticalSection m_CsBDGetAvailableChannel;
    CriticalSection m_CsBDGetDeviceID;
};

}  // namespace zev
