#include "comm/watch_dog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(fired.load(), after);
}

TEST(WatchDog, TicksKeepItQuiet) {
    CWatchDog dog(WatchDogTiming{50, 180});
    std::atomic<int> fired{0};
    dog.SetPeriodSecond(20);  // one second of real time
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Ticked", [&] { ++fired; }));
    const auto end = Clock::now() + 2500ms;
    bool reset = false;
    while (Clock::now() < end) {
        // Both kinds of tick count, including a reset to the value the watch saved.
        if (reset) dog.ResetCounter(); else dog.IncrementCounter();
        reset = !reset;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(fired.load(), 0);
    // Once the ticks stop, the next full period calls it.
    EXPECT_TRUE(WaitFor([&] { return fired.load() >= 1; }));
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
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestWatch\\Long", [&] { ++fired; }));
    dog.IncrementCounter();
    dog.IncrementCounter();
    std::this_thread::sleep_for(100ms);  // let the thread enter its 45 s wait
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
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fired.load(), after);
}

}  // namespace
}  // namespace zev
