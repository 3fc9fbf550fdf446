/*
 * Wraps the monitoring exports of a library loaded at run time. Load binds every export the
 * session calls, and Start sets the started flag. The channel, model, timer and status calls
 * answer only while that flag is set; otherwise they return a zero channel, ZEV_MODEL_UNKNOWN, -1
 * or a default StatusAnswer. End is the one place that calls PrMonitoringEnd and clears the flag.
 */
#include "core_session.h"

namespace zevstat {

// The destructor body runs before the members are destroyed, so monitoring ends while the library
// is still loaded.
CoreSession::~CoreSession() { End(); }

bool CoreSession::Load(const std::wstring& path) {
    // The library's own folder is searched for what it loads, never the current folder.
    m_library.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!m_library) {
        m_error = L"cannot load " + path + L" (error " + std::to_wstring(::GetLastError()) + L")";
        return false;
    }
    const HMODULE m = m_library.Get();
    if (!BindExport(m, "PrMonitoringStart", m_start, m_error) || !BindExport(m, "PrGetChannel", m_getChannel, m_error) ||
        !BindExport(m, "PrCheckModelID", m_checkModel, m_error) || !BindExport(m, "PrGetTimerValue", m_getTimer, m_error) ||
        !BindExport(m, "PrGetStatus", m_getStatus, m_error) || !BindExport(m, "PrMonitoringEnd", m_end, m_error)) {
        m_error = path + L": " + m_error;
        // Unloading here leaves Module() null, and Start refuses to run after a failed Load.
        m_library.Reset();
        return false;
    }
    return true;
}

bool CoreSession::Start(const PrinterIdentity& identity) {
    if (!m_library) return false;
    const int result = m_start(nullptr, identity.printer.c_str(), identity.driver.c_str(), identity.port.c_str(),
                               identity.model.c_str(), L"", L"", nullptr);
    // A failed start may still have taken its hold on the communication library; ending
    // monitoring releases it either way.
    m_started = true;
    if (result != ZEV_OK) {
        End();
        return false;
    }
    return true;
}

bool CoreSession::OpenChannel(DWORD& channel) {
    channel = 0;
    if (!m_started) return false;
    // A zero channel ID counts as no channel, even when the call reports ZEV_OK.
    return m_getChannel(&channel) == ZEV_OK && channel != 0;
}

int CoreSession::CheckModel() { return m_started ? m_checkModel() : ZEV_MODEL_UNKNOWN; }

int CoreSession::TimerValue(DWORD channel, int& network) {
    network = 0;
    return m_started ? m_getTimer(channel, &network) : -1;
}

StatusAnswer CoreSession::GetStatus() {
    StatusAnswer a;
    if (!m_started) return a;
    a.result = m_getStatus(1, &a.popup, &a.sound, &a.printing, &a.statusNo, &a.simpleStatusNo);
    return a;
}

void CoreSession::End() {
    if (!m_started) return;
    // The flag is cleared first, so a second End, such as the destructor's, returns at once.
    m_started = false;
    m_end();
}

}  // namespace zevstat
