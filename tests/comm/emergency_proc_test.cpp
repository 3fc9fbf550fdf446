// The process's emergency procedure: the current status window is told by a posted message, so
// the watchdog thread never waits on the window, even while the window waits for the watchdog.
#include "comm/emergency_proc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "comm/watch_dog.h"

namespace zev {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A message-only window that is made the current status window for the test, and cleared again.
class EmergencyProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        SetEmergencyWindow(nullptr);
        if (m_window != nullptr) ::DestroyWindow(m_window);
    }

    // Removes the queued emergency messages of window; their number.
    static int TakeEmergencies(HWND window) {
        int count = 0;
        MSG msg;
        while (::PeekMessageW(&msg, window, WM_ZEV_EMERGENCY, WM_ZEV_EMERGENCY, PM_REMOVE)) {
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 0);
            ++count;
        }
        return count;
    }

    HWND m_window = nullptr;
};

TEST_F(EmergencyProcTest, PostsToTheCurrentWindowOnly) {
    EmergencyProc();  // none set: nothing happens
    EXPECT_EQ(EmergencyWindow(), nullptr);

    EXPECT_EQ(SetEmergencyWindow(m_window), nullptr);
    EmergencyProc();
    EXPECT_EQ(TakeEmergencies(m_window), 1);

    // Only the window that is current clears itself; a window that went away earlier does not.
    HWND other = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(ClearEmergencyWindow(other));
    EXPECT_EQ(EmergencyWindow(), m_window);
    EXPECT_EQ(SetEmergencyWindow(other), m_window);
    EmergencyProc();
    EXPECT_EQ(TakeEmergencies(m_window), 0);
    EXPECT_EQ(TakeEmergencies(other), 1);
    EXPECT_TRUE(ClearEmergencyWindow(other));
    EmergencyProc();
    EXPECT_EQ(TakeEmergencies(other), 0);
    ::DestroyWindow(other);
}

TEST_F(EmergencyProcTest, WatchdogReachesTheWindowWhileItsThreadIsBusy) {
    SetEmergencyWindow(m_window);
    CWatchDog dog(WatchDogTiming{20, 180});
    dog.SetPeriodSecond(2);
    std::atomic<int> calls{0};
    ASSERT_TRUE(dog.Wakeup(L"ZevCommTestEmergency\\Window", [&calls] {
        ++calls;
        EmergencyProc();
    }));

    // The window's thread does not pump: the messages queue up all the same.
    int received = 0;
    const auto takeUntil = [&](int wanted) {
        const auto end = Clock::now() + 20s;
        while (received < wanted && Clock::now() < end) {
            ::Sleep(5);
            received += TakeEmergencies(m_window);
        }
        return received >= wanted;
    };
    EXPECT_TRUE(takeUntil(2)) << "called again after every further silent period";

    // Shut down from the window's thread once the watch fires at every period of one step: the
    // procedure never waits for this thread, so the join cannot block.
    dog.SetPeriodSecond(1);
    EXPECT_TRUE(takeUntil(received + 2));
    dog.Shutdown();
    EXPECT_FALSE(dog.IsRunning());
    // The watch thread has been joined: every call has posted its message, and none comes later.
    received += TakeEmergencies(m_window);
    EXPECT_EQ(received, calls.load());
    EXPECT_EQ(TakeEmergencies(m_window), 0) << "nothing after the shutdown";
}

}  // namespace
}  // namespace zev
