#include "comm/watch_dog.h"

#include <utility>

#include "foundation/text_util.h"
#include "foundation/tick_source.h"

namespace zev {

CWatchDog::CWatchDog(const WatchDogTiming& timing) : m_timing(timing), m_period(timing.defaultPeriod) {}

CWatchDog::~CWatchDog() { Shutdown(); }

void CWatchDog::SetPeriodSecond(LONG seconds) noexcept {
    if (seconds > 0) m_period.store(seconds);
}

void CWatchDog::Signal() noexcept {
    if (m_event.Valid()) ::SetEvent(m_event.Get());
}

void CWatchDog::ResetCounter() noexcept {
    m_counter.store(0);
    m_ticks.fetch_add(1);
    Signal();
}

void CWatchDog::IncrementCounter() noexcept {
    m_counter.fetch_add(1);
    m_ticks.fetch_add(1);
    Signal();
}

bool CWatchDog::Wakeup(const std::wstring& name, EmergencyProc proc) {
    if (m_thread.Valid()) return IsRunning();
    m_running.store(0);
    m_emergency = std::move(proc);
    const std::wstring eventName = KernelObjectName(L"WatchDogPeriodEvent_", name);
    m_event.Reset(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
    // The flag is raised before the thread starts, so that the thread cannot see it still low.
    m_running.store(1);
    m_thread.Reset(::CreateThread(nullptr, 0, &CWatchDog::ThreadEntry, this, 0, nullptr));
    if (!m_thread.Valid()) m_running.store(0);
    return m_thread.Valid();
}

void CWatchDog::Shutdown() noexcept {
    if (m_thread.Valid()) {
        m_running.store(0);
        Signal();
        ::WaitForSingleObject(m_thread.Get(), INFINITE);
        m_thread.Reset();
    }
    m_event.Reset();
    m_running.store(0);
    m_counter.store(0);
    m_sleepCount.store(0);
    m_emergency = nullptr;
    m_period.store(m_timing.defaultPeriod);
}

DWORD WINAPI CWatchDog::ThreadEntry(void* self) {
    static_cast<CWatchDog*>(self)->WatchDogMain();
    return 0;
}

CWatchDog::PeriodEnd CWatchDog::WaitPeriod(LONG period) {
    if (m_event.Valid()) {
        const DWORD limit = static_cast<DWORD>(period) * m_timing.stepMs;
        const DWORD waited = ::WaitForSingleObject(m_event.Get(), limit);
        if (m_running.load() == 0) return PeriodEnd::kStopped;
        return waited == WAIT_TIMEOUT ? PeriodEnd::kElapsed : PeriodEnd::kTicked;
    }
    DWORD start = CurrentTickCount();
    m_sleepCount.store(0);
    while (m_sleepCount.load() < period) {
        if (m_running.load() == 0) break;
        const DWORD now = CurrentTickCount();
        if (now < start) {
            start = now;  // the tick count wrapped: measure again from here
        } else if ((now - start) / m_timing.stepMs >= static_cast<DWORD>(period)) {
            break;
        }
        ::Sleep(m_timing.stepMs);
        m_sleepCount.fetch_add(1);
    }
    return m_running.load() != 0 ? PeriodEnd::kElapsed : PeriodEnd::kStopped;
}

void CWatchDog::WatchDogMain() {
    for (;;) {
        const LONG period = m_period.load();
        // The event is cleared before the counter is saved and the flag is read: a tick or a stop
        // request that comes after this point always ends the wait below.
        if (m_event.Valid()) ::ResetEvent(m_event.Get());
        if (m_running.load() == 0) return;
        if (m_periodStartHook) m_periodStartHook();
        // Only a period that elapsed whole with no tick at all calls the procedure: a tick that
        // lands around the start of the wait either wakes it (a new period) or is seen here.
        const unsigned long ticks = m_ticks.load();
        const PeriodEnd end = WaitPeriod(period);
        if (end == PeriodEnd::kStopped) return;
        if (end == PeriodEnd::kElapsed && m_ticks.load() == ticks && m_emergency) m_emergency();
    }
}

}  // namespace zev
