// A printer driver's view of zevcore.dll: the library loaded by full path, its monitoring and
// status exports bound through the public header's types, and monitoring that is always ended
// again once it was started.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/scoped_handle.h"
#include "zevcore.h"

namespace zevstat {

// Binds an export of the library through the header's type; false with error set when it is missing.
template <typename Fn>
bool BindExport(HMODULE module, const char* name, Fn& out, std::wstring& error) {
    out = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    if (out != nullptr) return true;
    error = L"the library has no export ";
    for (const char* p = name; *p != '\0'; ++p) error += static_cast<wchar_t>(*p);
    return false;
}

// Who is monitored, as a printer driver would pass it.
struct PrinterIdentity {
    std::wstring printer;
    std::wstring driver;
    std::wstring port;
    std::wstring model;
};

// The outputs of one PrGetStatus call.
struct StatusAnswer {
    int result = 0;  // 1 done, 0 no reply available, -1 refused
    int popup = 0;
    int sound = 0;
    int printing = 0;  // 0 no reply decoded, 1 a reply, 2 a reply while printing
    int statusNo = 0;
    int simpleStatusNo = 0;
};

class CoreSession {
public:
    CoreSession() = default;
    ~CoreSession();
    CoreSession(const CoreSession&) = delete;
    CoreSession& operator=(const CoreSession&) = delete;

    // Loads the library at a full path and binds the exports this session calls. False with
    // Error() when the file does not load or an export is missing.
    bool Load(const std::wstring& path);
    const std::wstring& Error() const { return m_error; }
    // The loaded library, for exports beyond the session's own; null before Load.
    HMODULE Module() const { return m_library.Get(); }

    // PrMonitoringStart with the identity; no DAT or resource name (the library finds them from
    // the driver's configuration) and no job. True when monitoring is ready.
    bool Start(const PrinterIdentity& identity);
    // PrGetChannel. True with the channel ID when a status channel is open.
    bool OpenChannel(DWORD& channel);
    // PrCheckModelID: ZEV_MODEL_MATCH, ZEV_MODEL_DIFFERS or ZEV_MODEL_UNKNOWN.
    int CheckModel();
    // PrGetTimerValue for the open channel: the interval in seconds, or -1.
    int TimerValue(DWORD channel, int& network);
    // PrGetStatus, asking for communication failures to be reported as errors.
    StatusAnswer GetStatus();
    // PrMonitoringEnd when monitoring was started; safe to call more than once.
    void End();

private:
    zev::ScopedLibrary m_library;
    PFN_PrMonitoringStart m_start = nullptr;
    PFN_PrGetChannel m_getChannel = nullptr;
    PFN_PrCheckModelID m_checkModel = nullptr;
    PFN_PrGetTimerValue m_getTimer = nullptr;
    PFN_PrGetStatus m_getStatus = nullptr;
    PFN_PrMonitoringEnd m_end = nullptr;
    bool m_started = false;
    std::wstring m_error;
};

}  // namespace zevstat
