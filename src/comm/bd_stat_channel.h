// A status channel that fetches the printer status on a thread of its own and reports the outcome
// as a posted window message or, without a window, through the notify callback. Its own thread
// fetches once and ends; derived channels poll.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "comm/bdapi_channel.h"
#include "comm/status_notify.h"
#include "comm/thread_abandon.h"
#include "foundation/scoped_handle.h"

namespace zev {

class CBdStatChannel : public CBdApiChannel {
public:
    // kind kBdKindPrinter or kBdKindPort; no channel is preselected.
    CBdStatChannel(int kind, const wchar_t* name, CBdApiBase& base = CBdApiBase::Process());
    // Ends the thread (waiting for it within the end limit) and frees the status buffer. A derived
    // class whose thread uses its own members must end the thread in its own destructor first.
    // An object whose thread was abandoned must not be destroyed (see DisposeAbandonable).
    ~CBdStatChannel() override;

    // 1 started; 0 when a thread is already running or cannot be created. Joins an earlier,
    // stopped thread first.
    virtual int StartStatusThread(HWND targetWindow, StatusNotifyProc notify, UINT_PTR userData);
    // Asks the thread to stop; with wait == 1 also waits for it within the end limit, cancelling
    // a receive in progress half-way. A thread still inside a library call at the limit is
    // abandoned (traced): it reports nothing more, and the object stays with it (Abandoned()).
    virtual void EndStatusThread(int wait);
    // The longest EndStatusThread(1) waits; kDefaultEndLimitMs unless set.
    void SetEndLimit(DWORD ms) { m_endLimitMs = ms; }
    bool Abandoned() const { return m_abandoned.load(); }
    // One fetch into the status buffer: 1 fetched, 0 nothing, -1 channel not open, -2 no memory,
    // or the library's negative result.
    virtual int GetPrinterStatus();
    // Candidate status channels in the order they are tried; 0 ends the list.
    virtual DWORD EnumChannel(int index);

    // 1 a candidate was selected and opened, 0 selected but not opened, -1 none selectable.
    int OpenStatusChannel();

    bool IsRunning() const { return m_running.load() != 0; }
    const std::vector<uint8_t>& StatusBuffer() const { return m_status; }
    int32_t StatusSize() const { return static_cast<int32_t>(m_status.size()); }

protected:
    virtual void BdStatusThreadMain();
    // Posts to the target window, else calls the callback, else does nothing.
    void Report(UINT message, WPARAM wParam) const;
    bool Running() const { return m_running.load() != 0; }
    // Waits ms, or less when the thread is asked to stop meanwhile; true while it is to go on.
    bool PauseWhileRunning(DWORD ms) const;
    HWND TargetWindow() const { return m_targetWindow; }

    // Wait before the thread's first action.
    DWORD m_startDelayMs = 500;

private:
    static DWORD WINAPI ThreadEntry(void* self);

    std::vector<uint8_t> m_status;
    StatusNotifyProc m_notify = nullptr;
    UINT_PTR m_userData = 0;
    HWND m_targetWindow = nullptr;
    ScopedHandle m_thread;
    std::atomic<LONG> m_running{0};
    DWORD m_endLimitMs = kDefaultEndLimitMs;
    std::atomic<bool> m_abandoned{false};
    // Held while reporting, so that an abandoned thread cannot report into an owner that is gone.
    mutable std::mutex m_reportLock;
    bool m_detached = false;
    // Set when the thread is asked to stop, so that its pauses end at once.
    ScopedHandle m_stop{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

}  // namespace zev
