#include "comm/watch_dog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "foundation/scoped_handle.h"
#include "foundation/tick_source.h"

namespace zev {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Waits until pred holds, for at most limit; true when it held.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 10s) {
    const auto end = Clock::now() + limit;
    while (!pred()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// One step of 20 ms stands for a second, so a period of a few steps passes quickly.
constexpr WatchDogTiming kFast{20, 180};

// Runs a second, silent watch of the same pace until it has fired `periods` times: by then a
// watch of that period that still ran would have fired as well.
void LetPeriodsPass(LONG period, int periods) {
    CWatchDog pace(kFast);
    std::atomic<int> fired{0};
    pace.SetPeriodSecond(period);
    ASSERT_TRUE(pace.Wakeup(L"ZevCommTestWatch\\Pace", [&] { ++fired; }));
    ASSERT_TRUE(WaitFor([&] { return fired.load() >= periods; }));
    pace.Shutdown();
}

TEST(WatchDog, FiresAfterEveryFullPeriodWithoutATick) {
    CWatchDog dog(kFast);
    std::atomic<int> fired{0};
    dog.SetPeriodSecond(2);
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Silent", [&] { ++fired; }));
    EXPECT_TRUE(dog.IsRunning());
    EXPECT_TRUE(dog.HasEvent());
    // Called again after each further silent period.
    EXPECT_TRUE(WaitFor([&] { return fired.load() >= 3; }));
    dog.Shutdown();
    const int after = fired.load();
    LetPeriodsPass(2, 3);
    EXPECT_EQ(fired.load(), after);
}

// Counts the periods the watch starts; the test waits for the n-th start.
class PeriodStarts {
public:
    PeriodStarts() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    // Called by the watch thread at each period start: runs onStart(n) for the n-th start
    // (1-based), then wakes the waiter once the awaited number is reached.
    std::function<void()> Hook(std::function<void(int)> onStart) {
        return [this, onStart] {
            const int n = ++m_count;
            if (onStart) onStart(n);
            if (n >= m_awaited.load()) ::SetEvent(m_event.Get());
        };
    }
    bool WaitFor(int n) {
        m_awaited.store(n);
        if (m_count.load() >= n) return true;
        ::ResetEvent(m_event.Get());
        while (m_count.load() < n) {
            if (::WaitForSingleObject(m_event.Get(), 10000) != WAIT_OBJECT_0) return false;
        }
        return true;
    }

private:
    std::atomic<int> m_count{0};
    std::atomic<int> m_awaited{1 << 30};
    ScopedHandle m_event;
};

// A tick that lands right after the watch cleared its event, before it noted the ticks, wakes
// the wait at once: that starts a new period and never counts as a silent one.
TEST(WatchDog, ATickAtThePeriodStartIsNoSilentPeriod) {
    CWatchDog dog(kFast);
    std::atomic<int> fired{0};
    std::atomic<int> firedBeforeSecondStart{-1};
    PeriodStarts starts;
    dog.SetPeriodSecond(1000);  // 20 s: only a wrong wake-up could fire within the test
    dog.SetPeriodStartHook(starts.Hook([&](int n) {
        if (n == 1) dog.IncrementCounter();
        if (n == 2) firedBeforeSecondStart = fired.load();
    }));
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\StartRace", [&] { ++fired; }));
    ASSERT_TRUE(starts.WaitFor(2));
    EXPECT_EQ(firedBeforeSecondStart.load(), 0);
    dog.Shutdown();
    EXPECT_EQ(fired.load(), 0);
}

// Every kind of tick keeps it quiet, a reset to the value the watch saw included; once the ticks
// stop, the next full period calls the procedure. The ticks come at the start of each period.
TEST(WatchDog, TicksKeepItQuiet) {
    CWatchDog dog(kFast);
    std::atomic<int> fired{0};
    std::atomic<int> firedWhileTicking{0};
    constexpr int kTickedPeriods = 6;
    PeriodStarts starts;
    dog.SetPeriodSecond(2);
    dog.SetPeriodStartHook(starts.Hook([&](int n) {
        firedWhileTicking += fired.load();
        if (n > kTickedPeriods) return;
        if (n % 2 == 0) dog.ResetCounter(); else dog.IncrementCounter();
    }));
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Ticked", [&] { ++fired; }));
    ASSERT_TRUE(starts.WaitFor(kTickedPeriods + 1));
    EXPECT_EQ(firedWhileTicking.load(), 0);
    EXPECT_TRUE(WaitFor([&] { return fired.load() >= 1; }));
    dog.Shutdown();
}

TEST(WatchDog, EventIsNamedAfterThePrinterWithSlashes) {
    CWatchDog dog(kFast);
    dog.SetPeriodSecond(1000);
    ASSERT_TRUE(dog.Wakeup(L"\\\\ZevCommTestSrv\\Named", nullptr));
    ScopedHandle event(::OpenEventW(SYNCHRONIZE, FALSE, L"WatchDogPeriodEvent_//ZevCommTestSrv/Named"));
    EXPECT_TRUE(event.Valid());
}

TEST(WatchDog, ShutdownIsPromptWithinALongWaitAndRestoresTheStart) {
    CWatchDog dog;  // real seconds
    std::atomic<int> fired{0};
    dog.SetPeriodSecond(45);
    dog.SetPeriodSecond(0);   // ignored
    dog.SetPeriodSecond(-5);  // ignored
    EXPECT_EQ(dog.PeriodSecond(), 45);
    PeriodStarts starts;
    dog.SetPeriodStartHook(starts.Hook(nullptr));
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Long", [&] { ++fired; }));
    dog.IncrementCounter();
    dog.IncrementCounter();
    // The ticks wake the watch; its next period is the long wait that Shutdown must cut short.
    ASSERT_TRUE(starts.WaitFor(1));
    const auto start = Clock::now();
    dog.Shutdown();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(fired.load(), 0);
    EXPECT_FALSE(dog.IsRunning());
    EXPECT_FALSE(dog.HasEvent());
    EXPECT_EQ(dog.Counter(), 0);
    EXPECT_EQ(dog.PeriodSecond(), 180);
    // A second Shutdown is harmless.
    dog.Shutdown();
}

TEST(WatchDog, CanBeWokenAgainAfterShutdown) {
    CWatchDog dog(kFast);
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    dog.SetPeriodSecond(1000);
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Again", [&] { ++first; }));
    dog.Shutdown();
    dog.SetPeriodSecond(2);
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Again", [&] { ++second; }));
    EXPECT_TRUE(dog.HasEvent());
    EXPECT_TRUE(WaitFor([&] { return second.load() >= 1; }));
    EXPECT_EQ(first.load(), 0);
}

TEST(WatchDog, SecondWakeupLeavesTheFirstWatchAlone) {
    CWatchDog dog(kFast);
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    dog.SetPeriodSecond(2);
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Twice", [&] { ++first; }));
    EXPECT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Other", [&] { ++second; }));
    EXPECT_TRUE(WaitFor([&] { return first.load() >= 2; }));
    EXPECT_EQ(second.load(), 0);
    ScopedHandle other(::OpenEventW(SYNCHRONIZE, FALSE, L"WatchDogPeriodEvent_ZevCommTestWatch/Other"));
    EXPECT_FALSE(other.Valid());
}

// Another kind of object holding the event's name makes the event fail: the watch then measures
// its periods with the tick count and still stops within a step.
TEST(WatchDog, WithoutItsEventItStillWatchesAndStops) {
    ScopedHandle squatter(::CreateMutexW(nullptr, FALSE, L"WatchDogPeriodEvent_ZevCommTestWatch/NoEvent"));
    ASSERT_TRUE(squatter.Valid());
    CWatchDog dog(kFast);
    std::atomic<int> fired{0};
    dog.SetPeriodSecond(3);
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\NoEvent", [&] { ++fired; }));
    EXPECT_FALSE(dog.HasEvent());
    EXPECT_TRUE(WaitFor([&] { return fired.load() >= 2; }));
    const auto start = Clock::now();
    dog.Shutdown();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_FALSE(dog.IsRunning());
}

// A tick count that wraps about 60 ms after it is installed.
std::atomic<DWORD> g_tickOffset{0};
DWORD WINAPI WrappingTicks() { return ::GetTickCount() + g_tickOffset.load(); }

TEST(WatchDog, WithoutItsEventItSurvivesATickCountWrap) {
    ScopedHandle squatter(::CreateMutexW(nullptr, FALSE, L"WatchDogPeriodEvent_ZevCommTestWatch/Wrap"));
    ASSERT_TRUE(squatter.Valid());
    g_tickOffset.store(0xFFFFFFFFu - 60 - ::GetTickCount());
    const TickCountSource previous = SetTickCountSource(&WrappingTicks);
    {
        CWatchDog dog(kFast);
        std::atomic<int> fired{0};
        dog.SetPeriodSecond(10);
        ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Wrap", [&] { ++fired; }));
        EXPECT_FALSE(dog.HasEvent());
        // The periods measured across the wrap still end and call the procedure.
        EXPECT_TRUE(WaitFor([&] { return fired.load() >= 2; }));
        dog.Shutdown();
    }
    SetTickCountSource(previous);
}

// The destructor joins a running watch.
TEST(WatchDog, DestructionJoinsTheThread) {
    std::atomic<int> fired{0};
    {
        CWatchDog dog(kFast);
        dog.SetPeriodSecond(1);
        ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Dtor", [&] { ++fired; }));
        EXPECT_TRUE(WaitFor([&] { return fired.load() >= 1; }));
    }
    const int after = fired.load();
    LetPeriodsPass(1, 3);
    EXPECT_EQ(fired.load(), after);
}

}  // namespace
}  // namespace zev
