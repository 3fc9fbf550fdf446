// Watch thread of the status window: calls an emergency procedure when nobody has ticked it for a
// whole period. The window ticks it for every status result it processes, so a library call that
// hangs in the polling thread shows up as missing ticks. Every tick counts, a reset to the value
// the counter had included; a tick that wakes the watch starts a new period.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "foundation/scoped_handle.h"

namespace zev {

// Time base of the watch. Tests shorten the length of one step ("second").
struct WatchDogTiming {
    DWORD stepMs = 1000;     // length of one second of the period
    LONG defaultPeriod = 180;  // period after construction and after Shutdown, in steps
};

class CWatchDog {
public:
    using EmergencyProc = std::function<void()>;

    explicit CWatchDog(const WatchDogTiming& timing = {});
    virtual ~CWatchDog();

    CWatchDog(const CWatchDog&) = delete;
    CWatchDog& operator=(const CWatchDog&) = delete;

    // Stores values greater than 0; others are ignored.
    void SetPeriodSecond(LONG seconds) noexcept;
    LONG PeriodSecond() const noexcept { return m_period.load(); }

    // Ticks: counter = 0 or counter + 1, then the current wait ends.
    void ResetCounter() noexcept;
    void IncrementCounter() noexcept;
    LONG Counter() const noexcept { return m_counter.load(); }

    // Starts the watch under the event "WatchDogPeriodEvent_" + name ('\' turned into '/').
    // Does nothing while a watch thread exists. Without the event the watch still runs, measuring
    // the period with the tick count. True when a watch thread runs afterwards.
    bool Wakeup(const std::wstring& name, EmergencyProc proc);

    // Stops and joins the watch thread, then returns to the constructed state. Prompt with an
    // event (the wait is ended by signalling it), within one step without one. Must not be called
    // from the emergency procedure.
    void Shutdown() noexcept;

    bool IsRunning() const noexcept { return m_running.load() != 0; }
    bool HasEvent() const noexcept { return m_event.Valid(); }

    // Tests: called by the watch thread at the start of each period, after the event is cleared
    // and before the ticks are noted. Set before Wakeup.
    void SetPeriodStartHook(std::function<void()> hook) { m_periodStartHook = std::move(hook); }

private:
    enum class PeriodEnd { kStopped, kTicked, kElapsed };

    static DWORD WINAPI ThreadEntry(void* self);
    void WatchDogMain();
    // Waits one period, or until a tick wakes the watch (with the event) or a stop is asked for.
    PeriodEnd WaitPeriod(LONG period);
    void Signal() noexcept;

    WatchDogTiming m_timing;
    std::atomic<LONG> m_running{0};
    ScopedHandle m_thread;
    ScopedHandle m_event;
    std::atomic<LONG> m_period;
    std::atomic<LONG> m_sleepCount{0};
    std::atomic<LONG> m_counter{0};
    std::atomic<unsigned long> m_ticks{0};  // every tick, whatever it does to the counter
    EmergencyProc m_emergency;
    std::function<void()> m_periodStartHook;
};

}  // namespace zev
