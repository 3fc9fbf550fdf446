// The one-shot status channel against the printer simulator: channel choice, the fetch and the
// report to a window or to the callback.
#include "comm/bd_stat_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/bdapi_base.h"
#include "foundation/scoped_handle.h"
#include "support/simulator_test_base.h"

namespace zev {
namespace {

using namespace std::chrono_literals;

// Each channel line gives an id and a mode, and the order matters: the first 0x00000004 line
// carries mode 0x0003 and decides for that id, which is why the fetch test expects 0x10000005 to
// be chosen. The step holds the 14-byte status reply checked below.
const char kScenario[] = R"(
[printer four]
name = ORVIK ZV-4100
port = LPT1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV-4100;
channel = 0x00000004 0x0003
channel = 0x00000004 0x0004
channel = 0x10000005 0x0007
channel = 0x02000001 0x0004

[step four]
hex = 40 42 44 43 20 53 54 32 0D 0A 03 00 01 02
)";

// The four arguments of one callback call, copied so the test thread can compare them after the
// worker has returned.
struct Notice {
    UINT_PTR userData;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Notices given to the callback, collected across threads.
struct NoticeSink {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Notice> notices;

    // The predicate form of wait_for rechecks after spurious wakeups and returns at once if a
    // notice arrived before the wait began. On timeout it gives nullopt; otherwise it returns a
    // copy of the earliest notice and leaves all notices stored.
    std::optional<Notice> WaitFirst(std::chrono::milliseconds limit = 20s) {
        std::unique_lock<std::mutex> guard(lock);
        if (!arrived.wait_for(guard, limit, [&] { return !notices.empty(); })) return std::nullopt;
        return notices.front();
    }
};

// Collect has the plain callback signature with no pointer to the fixture, so it reaches the sink
// through this global. SetUp points it at the fixture's sink and TearDown clears it, so a callback
// may only fire while a test runs.
NoticeSink* g_sink = nullptr;

// A message-only window that receives the posted results; destroyed with the test.
class ScopedWindow {
public:
    explicit ScopedWindow(HWND hwnd) : m_hwnd(hwnd) {}
    ~ScopedWindow() {
        if (m_hwnd != nullptr) ::DestroyWindow(m_hwnd);
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

// Runs on the channel's worker thread: it appends under the sink's mutex and then wakes every
// waiter in WaitFirst.
void CALLBACK Collect(UINT_PTR userData, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(g_sink->lock);
    g_sink->notices.push_back({userData, message, wParam, lParam});
    g_sink->arrived.notify_all();
}

class BdStatChannelTest : public test::SimulatorTestBase {
protected:
    BdStatChannelTest() : SimulatorTestBase(L"zev_comm_stat_") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        WriteScenario(kScenario);
        // The base gets the sample printer's driver, model and name before any channel is built on
        // it.
        m_base.SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                  m_printer.printerName.c_str());
        g_sink = &m_sink;
    }
    void TearDown() override {
        g_sink = nullptr;
        SimulatorTestBase::TearDown();
    }

    CBdApiBase m_base;
    NoticeSink m_sink;
};

// EnumChannel walks a fixed candidate list: three ids, then 0 for indices 3 to 5 and for -1, so an
// out-of-range index gives 0 instead of failing.
TEST_F(BdStatChannelTest, CandidatesComeInTheirOrder) {
    CBdStatChannel channel(kBdKindPrinter, m_printer.printerName.c_str(), m_base);
    const DWORD expected[] = {0x00000004, 0x10000005, 0x10010003, 0, 0, 0};
    for (int index = 0; index < 6; ++index) EXPECT_EQ(channel.EnumChannel(index), expected[index]) << index;
    EXPECT_EQ(channel.EnumChannel(-1), 0u);
}

TEST_F(BdStatChannelTest, FetchesOnceAndCallsBackWithTheUserData) {
    CBdStatChannel channel(kBdKindPrinter, m_printer.printerName.c_str(), m_base);
    EXPECT_EQ(channel.GetPrinterStatus(), -1) << "no channel open yet";
    // A return of 1 means a worker started; with a null window the result goes to the callback
    // with this user data.
    ASSERT_EQ(channel.StartStatusThread(nullptr, &Collect, 0xC0FFEE), 1);
    const std::optional<Notice> notice = m_sink.WaitFirst();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->userData, 0xC0FFEEu);
    EXPECT_EQ(notice->message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(static_cast<INT_PTR>(notice->wParam), 1);
    EXPECT_EQ(notice->lParam, 0);
    // EndStatusThread(1) joins the worker, so the channel's state below is read only after the
    // worker has finished.
    channel.EndStatusThread(1);
    EXPECT_FALSE(channel.IsRunning());
    // The first 0x00000004 record lacks the status bit, so the next candidate was taken.
    EXPECT_EQ(channel.SelectedChannelId(), 0x10000005u);
    EXPECT_TRUE(channel.IsOpen());
    const std::vector<uint8_t> reply = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54,
                                        0x32, 0x0D, 0x0A, 0x03, 0x00, 0x01, 0x02};
    EXPECT_EQ(channel.StatusBuffer(), reply);
    EXPECT_EQ(channel.StatusSize(), 14);
    // Two-step read: the first poll passes a null buffer to learn the size, and the second fills
    // the buffer.
    const std::vector<std::string> polls = Calls("BDGetStatus");
    ASSERT_EQ(polls.size(), 2u);
    EXPECT_NE(polls[0].find("buffer=null"), std::string::npos) << polls[0];
    std::lock_guard<std::mutex> guard(m_sink.lock);
    // Exactly one notice, because the thread fetches once and then ends.
    EXPECT_EQ(m_sink.notices.size(), 1u);
}

TEST_F(BdStatChannelTest, NoChannelIsPostedToTheWindow) {
    // HWND_MESSAGE makes a message-only window. The STATIC class needs no registration of its own.
    ScopedWindow window(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_NE(window.Get(), nullptr);
    CBdStatChannel channel(kBdKindPrinter, L"ZevCommTest No Such Printer", m_base);
    ASSERT_EQ(channel.StartStatusThread(window.Get(), &Collect, 7), 1);
    MSG msg = {};
    bool got = false;
    const auto end = std::chrono::steady_clock::now() + 20s;
    // Polls only for WM_RESULT_BDSTCHANNEL, sleeping 10 ms between tries for up to 20 s.
    // PeekMessage can see the post because the window belongs to this thread.
    while (!got && std::chrono::steady_clock::now() < end) {
        if (::PeekMessageW(&msg, window.Get(), WM_RESULT_BDSTCHANNEL, WM_RESULT_BDSTCHANNEL, PM_REMOVE)) {
            got = true;
        } else {
            ::Sleep(10);
        }
    }
    ASSERT_TRUE(got);
    // -1 in wParam reports that no channel could be selected for the unknown printer.
    EXPECT_EQ(static_cast<INT_PTR>(msg.wParam), -1);
    EXPECT_EQ(msg.lParam, 0);
    channel.EndStatusThread(1);
    std::lock_guard<std::mutex> guard(m_sink.lock);
    EXPECT_TRUE(m_sink.notices.empty()) << "the callback is not used when a window is set";
}

TEST_F(BdStatChannelTest, StopBeforeTheFirstActionReportsNothingAndAllowsARestart) {
    CBdStatChannel channel(kBdKindPrinter, m_printer.printerName.c_str(), m_base);
    ASSERT_EQ(channel.StartStatusThread(nullptr, &Collect, 1), 1);
    EXPECT_TRUE(channel.IsRunning());
    // A second start while a worker runs returns 0 and leaves the first worker in place.
    EXPECT_EQ(channel.StartStatusThread(nullptr, &Collect, 2), 0) << "already running";
    channel.EndStatusThread(0);  // only clears the flag; the thread ends at its next check
    EXPECT_FALSE(channel.IsRunning());
    // Joins the worker that was told to stop.
    channel.EndStatusThread(1);
    // No notice within 200 ms and no BDGetStatus call show that the worker quit at its check,
    // before it fetched anything.
    EXPECT_FALSE(m_sink.WaitFirst(200ms).has_value());
    EXPECT_TRUE(Calls("BDGetStatus").empty());

    // After the join a new start is accepted, and user data 3 shows that the new call's data is
    // used.
    ASSERT_EQ(channel.StartStatusThread(nullptr, &Collect, 3), 1);
    const std::optional<Notice> notice = m_sink.WaitFirst();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->userData, 3u);
    EXPECT_EQ(notice->message, WM_RESULT_BDSTATUS);
}

// A channel whose first action lies a minute ahead.
class SlowStartChannel : public CBdStatChannel {
public:
    using CBdStatChannel::CBdStatChannel;
    SlowStartChannel(int kind, const wchar_t* name, CBdApiBase& base) : CBdStatChannel(kind, name, base) {
        // The worker pauses this many milliseconds before its first action: 60000 ms is one
        // minute.
        m_startDelayMs = 60000;
    }
};

TEST_F(BdStatChannelTest, EndingTheThreadCutsItsStartPauseShort) {
    SlowStartChannel channel(kBdKindPrinter, m_printer.printerName.c_str(), m_base);
    ASSERT_EQ(channel.StartStatusThread(nullptr, &Collect, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    channel.EndStatusThread(1);
    // EndStatusThread has to wake the pause rather than sleep it out; the 10 s bound is far below
    // the 60 s delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "the join waited for the pause";
    EXPECT_FALSE(m_sink.WaitFirst(0ms).has_value());
    EXPECT_TRUE(Calls("BDGetStatus").empty());
}

}  // namespace
}  // namespace zev
