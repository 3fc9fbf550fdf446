// Real track bar windows under Xvfb, driven by messages, keys and the mouse from the test thread;
// the parent records every WM_HSCROLL notice.
#include "controls/track_bar.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/track_bar_model.h"
#include "foundation/gdi_owners.h"
#include "support/accessible_reader.h"
#include "support/window_test.h"

namespace {

using namespace zev;

constexpr wchar_t kParentClass[] = L"ZevTrackBarTestParent";

struct Notice {
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notice&) const = default;
};

std::vector<Notice> g_notices;
std::function<void()> g_onNotice;  // runs inside the parent's WM_HSCROLL
std::function<void()> g_onParentKillFocus;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HSCROLL) {
        g_notices.push_back({wParam, lParam});
        if (g_onNotice) g_onNotice();
        return 0;
    }
    if (msg == WM_KILLFOCUS && g_onParentKillFocus) g_onParentKillFocus();
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

Notice Legacy(HWND bar, int position) {
    return {0, static_cast<LPARAM>((reinterpret_cast<uintptr_t>(bar) << 16) | static_cast<uint16_t>(position))};
}
Notice Coded(HWND bar, int position) {
    return {static_cast<WPARAM>(0x80000 + static_cast<uint16_t>(position)), reinterpret_cast<LPARAM>(bar)};
}

LPARAM KeyFlags(bool repeated) { return 1 | (repeated ? (LPARAM{1} << 30) : 0); }
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

class TrackBarWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        ASSERT_TRUE(RegisterTrackBarClass(instance));
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.hInstance = instance;
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kParentClass;
        ASSERT_NE(::RegisterClassW(&wc), 0);
        // One shown parent for the suite: mapping a new top-level window costs seconds here.
        s_parent = ::CreateWindowExW(WS_EX_TOPMOST, kParentClass, L"track bar", WS_POPUP | WS_VISIBLE, 40, 40, 300, 120,
                                     nullptr, nullptr, instance, nullptr);
        ASSERT_NE(s_parent, nullptr);
    }
    static void TearDownTestSuite() {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        ::DestroyWindow(s_parent);
        ::UnregisterClassW(kParentClass, instance);
        UnregisterTrackBarClass(instance);
    }

    void SetUp() override {
        g_notices.clear();
        g_onNotice = nullptr;
        m_parent = s_parent;
        m_bar = NewBar(10, 10, 200, 30);
        ASSERT_NE(m_bar, nullptr);
        m_other = ::CreateWindowExW(0, L"BUTTON", L"other", WS_CHILD | WS_VISIBLE, 10, 80, 60, 20, m_parent, nullptr,
                                    nullptr, nullptr);
    }
    void TearDown() override {
        g_onNotice = nullptr;
        g_onParentKillFocus = nullptr;
        if (::IsWindow(m_bar)) ::DestroyWindow(m_bar);
        ::DestroyWindow(m_other);
    }

    HWND NewBar(int x, int y, int w, int h) {
        return ::CreateWindowExW(0, kTrackBarClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, h, m_parent,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    LRESULT Op(UINT op, LPARAM value) { return ::SendMessageW(m_bar, WM_USER, op, value); }
    int Position() { return static_cast<int>(Op(3, 0)); }
    void Key(UINT msg, WPARAM vk, bool repeated = false) { ::SendMessageW(m_bar, msg, vk, KeyFlags(repeated)); }
    // The same layout as the control's, for the test's own arithmetic.
    CTrackBarModel Layout(int range) {
        RECT rc;
        ::GetClientRect(m_bar, &rc);
        CTrackBarModel model;
        model.Layout(rc.right, rc.bottom);
        model.Operate(0, MAKELPARAM(0, range));
        return model;
    }

    static inline HWND s_parent = nullptr;
    HWND m_parent = nullptr;
    HWND m_bar = nullptr;
    HWND m_other = nullptr;
};

TEST_F(TrackBarWindow, ClassAttributes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(::GetClassInfoExW(::GetModuleHandleW(nullptr), kTrackBarClassName, &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.cbWndExtra, 40);
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hCursor, ::LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(::GetClassLongW(m_bar, GCL_STYLE) & CS_GLOBALCLASS, 0u);
    EXPECT_NE(::GetWindowLongPtrW(m_bar, 0), 0) << "state pointer in the first slot";
}

TEST_F(TrackBarWindow, KeysAndOperationsNotifyEveryMove) {
    Op(0, MAKELPARAM(0, 10));
    Op(1, 3);
    struct Step {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        int position;
        bool notified;
    };
    const Step steps[] = {
        {WM_KEYDOWN, VK_PRIOR, 1, 0, false},      // at the minimum already
        {WM_KEYDOWN, VK_HOME, 1, 0, false},
        {WM_KEYDOWN, VK_NEXT, 1, 3, true},        {WM_KEYDOWN, VK_NEXT, 1, 6, true},
        {WM_KEYDOWN, VK_END, 1, 10, true},        {WM_KEYDOWN, VK_NEXT, 1, 10, false},  // past the end: nothing
        {WM_KEYDOWN, VK_RIGHT, 1, 10, false},     {WM_KEYUP, VK_RIGHT, 1, 10, false},
        {WM_KEYDOWN, VK_LEFT, 1, 9, true},        {WM_KEYUP, VK_LEFT, 1, 9, false},
        {WM_KEYDOWN, VK_UP, 1, 8, true},          {WM_KEYUP, VK_UP, 1, 8, false},
        {WM_KEYDOWN, VK_DOWN, 1, 9, true},        {WM_KEYUP, VK_DOWN, 1, 9, false},
        {WM_KEYDOWN, VK_PRIOR, 1, 6, true},       {WM_KEYDOWN, VK_RETURN, 1, 6, false},
        {WM_USER, 7, 1, 7, true},                 {WM_USER, 7, 0, 6, true},
        {WM_USER, 2, 9, 9, false},                // set by the program: no notice
        {WM_USER, 2, 99, 0, false},               // outside the range: the minimum
        {WM_USER, 7, 0, 0, false},                {WM_KEYDOWN, VK_HOME, 1, 0, false},
    };
    int n = 0;
    for (const Step& s : steps) {
        g_notices.clear();
        ::SendMessageW(m_bar, s.msg, s.wParam, s.lParam);
        EXPECT_EQ(Position(), s.position) << "step " << n;
        if (s.notified) {
            EXPECT_EQ(g_notices, std::vector<Notice>{Legacy(m_bar, s.position)}) << "step " << n;
        } else {
            EXPECT_TRUE(g_notices.empty()) << "step " << n;
        }
        ++n;
    }
    // After operation 11 the position travels in wParam with code 8 above it.
    EXPECT_EQ(Op(11, 0), 0);
    g_notices.clear();
    Key(WM_KEYDOWN, VK_END);
    Key(WM_KEYDOWN, VK_PRIOR);
    EXPECT_EQ(g_notices, (std::vector<Notice>{Coded(m_bar, 10), Coded(m_bar, 7)}));
}

TEST_F(TrackBarWindow, AbsolutePositionsInNotices) {
    Op(0, MAKELPARAM(1000, 1200));
    EXPECT_EQ(Op(9, 0), 1200);
    EXPECT_EQ(Position(), 1000);
    Key(WM_KEYDOWN, VK_END);
    Op(8, 1100);
    EXPECT_EQ(Position(), 1100) << "a lower maximum pulls the position in";
    Op(8, 900);
    EXPECT_EQ(Op(9, 0), 1001) << "the minimum stays and one step is left";
    EXPECT_EQ(g_notices, std::vector<Notice>{Legacy(m_bar, 1200)});
    Op(0, MAKELPARAM(5, 5));
    EXPECT_EQ(Op(9, 0), 1);
    EXPECT_EQ(Position(), 0);
    // A paint after each of these must not fault.
    ::UpdateWindow(m_bar);
    EXPECT_TRUE(::IsWindow(m_bar));
}

TEST_F(TrackBarWindow, HeldArrowKeyRepeatsOnTimerUntilReleased) {
    Op(0, MAKELPARAM(0, 100));
    Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(Position(), 1);
    Key(WM_KEYDOWN, VK_RIGHT, true);
    EXPECT_EQ(Position(), 1) << "the repeat itself does not move; the timer does";
    ASSERT_TRUE(test::WaitFor([&] { return Position() >= 4; }));
    // Each tick moved one step and said so.
    for (size_t i = 0; i < g_notices.size(); ++i) EXPECT_EQ(g_notices[i], Legacy(m_bar, static_cast<int>(i) + 1));
    // Another arrow while repeating turns the repeat around.
    Key(WM_KEYDOWN, VK_LEFT);
    const int turned = Position();
    ASSERT_TRUE(test::WaitFor([&] { return Position() <= turned - 2; }));
    Key(WM_KEYUP, VK_RIGHT);
    EXPECT_TRUE(::KillTimer(m_bar, kTrackBarRepeatTimer)) << "releasing the other key does not stop it";
    ::SetTimer(m_bar, kTrackBarRepeatTimer, kTrackBarRepeatPeriodMs, nullptr);
    Key(WM_KEYUP, VK_LEFT);
    EXPECT_FALSE(::KillTimer(m_bar, kTrackBarRepeatTimer)) << "timer 99 stopped with the key";
}

TEST_F(TrackBarWindow, RepeatStopsAtTheEndWithoutNotices) {
    Op(0, MAKELPARAM(0, 3));
    Key(WM_KEYDOWN, VK_RIGHT);
    Key(WM_KEYDOWN, VK_RIGHT, true);
    ASSERT_TRUE(test::WaitFor([&] { return Position() == 3; }));
    // Ticks at the end change nothing and notify nothing.
    const size_t notices = g_notices.size();
    ::SendMessageW(m_bar, WM_TIMER, kTrackBarRepeatTimer, 0);
    ::SendMessageW(m_bar, WM_TIMER, kTrackBarRepeatTimer, 0);
    EXPECT_EQ(g_notices.size(), notices);
    EXPECT_EQ(notices, 3u);
    Key(WM_KEYUP, VK_RIGHT);
}

TEST_F(TrackBarWindow, DialogFilterHookSendsArrowsToTrackBars) {
    Op(0, MAKELPARAM(0, 10));
    const HWND second = NewBar(10, 50, 200, 20);
    ASSERT_NE(second, nullptr);
    ::SendMessageW(second, WM_USER, 0, MAKELPARAM(0, 10));
    struct Case {
        HWND target;
        WPARAM vk;
        BOOL taken;
        int barPosition;
    };
    const Case cases[] = {
        {m_bar, VK_RIGHT, TRUE, 1},   {m_bar, VK_DOWN, TRUE, 2},     {m_bar, VK_LEFT, TRUE, 1},
        {m_bar, VK_UP, TRUE, 0},      {m_bar, VK_NEXT, FALSE, 0},    {m_bar, VK_TAB, FALSE, 0},
        {m_other, VK_RIGHT, FALSE, 0}, {second, VK_RIGHT, TRUE, 0},
    };
    for (const Case& c : cases) {
        MSG msg{c.target, WM_KEYDOWN, c.vk, KeyFlags(false), 0, {}};
        EXPECT_EQ(::CallMsgFilterW(&msg, MSGF_DIALOGBOX), c.taken) << c.vk;
        Key(WM_KEYUP, c.vk);
        EXPECT_EQ(Position(), c.barPosition) << c.vk;
    }
    EXPECT_EQ(::SendMessageW(second, WM_USER, 3, 0), 1);
    // The hook stays while a track bar of the thread remains.
    ::DestroyWindow(m_bar);
    MSG msg{second, WM_KEYDOWN, VK_RIGHT, KeyFlags(false), 0, {}};
    EXPECT_TRUE(::CallMsgFilterW(&msg, MSGF_DIALOGBOX));
    EXPECT_EQ(::SendMessageW(second, WM_USER, 3, 0), 2);
    ::DestroyWindow(second);
    EXPECT_FALSE(::CallMsgFilterW(&msg, MSGF_DIALOGBOX)) << "no hook once the last track bar is gone";
}

// A track bar on a thread of its own, pumping messages until the test ends it.
class OtherThreadBar {
public:
    OtherThreadBar() : m_ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        m_thread = std::thread([this] {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // a message queue before anyone posts
            m_bar = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
            ::SendMessageW(m_bar, WM_USER, 0, MAKELPARAM(0, 10));
            m_threadId = ::GetCurrentThreadId();
            ::SetEvent(m_ready.Get());
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
            ::DestroyWindow(m_bar);
        });
        ::WaitForSingleObject(m_ready.Get(), 10000);
    }
    ~OtherThreadBar() {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Bar() const { return m_bar; }
    int Position() const { return static_cast<int>(::SendMessageW(m_bar, WM_USER, 3, 0)); }

private:
    ScopedHandle m_ready;
    std::thread m_thread;
    HWND m_bar = nullptr;
    DWORD m_threadId = 0;
};

std::vector<int> g_chainCodes;
LRESULT CALLBACK RecordChainCode(int code, WPARAM wParam, LPARAM lParam) {
    g_chainCodes.push_back(code);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(TrackBarWindow, FilterHookGoesWithTheLastTrackBarOfItsThread) {
    OtherThreadBar other;
    ASSERT_NE(other.Bar(), nullptr);
    auto offer = [&](WPARAM vk) {
        MSG msg{other.Bar(), WM_KEYDOWN, vk, KeyFlags(false), 0, {}};
        g_chainCodes.clear();
        const BOOL taken = ::CallMsgFilterW(&msg, MSGF_DIALOGBOX);
        ::SendMessageW(other.Bar(), WM_KEYUP, vk, KeyFlags(false));
        return taken;
    };
    // With this thread's last track bar gone, its hook is gone too: nothing takes the key.
    ::DestroyWindow(m_bar);
    ScopedHook recorder(::SetWindowsHookExW(WH_MSGFILTER, &RecordChainCode, nullptr, ::GetCurrentThreadId()));
    ASSERT_TRUE(recorder);
    EXPECT_FALSE(offer(VK_RIGHT));
    EXPECT_EQ(other.Position(), 0);
    // A new track bar sets the hook up again: it forwards arrows to any track bar of ours, once;
    // Left and Up travel on down the chain with a negative code, Right and Down with the code given.
    m_bar = NewBar(10, 10, 200, 30);
    EXPECT_TRUE(offer(VK_RIGHT));
    EXPECT_EQ(other.Position(), 1);
    EXPECT_EQ(g_chainCodes, std::vector<int>{MSGF_DIALOGBOX});
    EXPECT_TRUE(offer(VK_UP));
    EXPECT_EQ(other.Position(), 0);
    EXPECT_EQ(g_chainCodes, std::vector<int>{-1});
    EXPECT_TRUE(offer(VK_DOWN));
    EXPECT_EQ(other.Position(), 1);
}

// A thread that ends with a track bar left takes its hook with it (its windows go without
// messages); a later thread that gets the same id must get a hook of its own. Thread ids come
// back after a few hundred other threads have ended: bare threads are started until it does.
TEST_F(TrackBarWindow, AThreadWithTheIdOfAnEndedOneGetsItsOwnHook) {
    DWORD ended = 0;
    std::thread([&] {
        const HWND bar = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr,
                                           ::GetModuleHandleW(nullptr), nullptr);
        if (bar != nullptr) ended = ::GetCurrentThreadId();
    }).join();
    ASSERT_NE(ended, 0u);
    for (int i = 0; i < 5000; ++i) {
        bool reused = false;
        BOOL taken = FALSE;
        std::thread([&] {
            if (::GetCurrentThreadId() != ended) return;
            reused = true;
            const HWND bar = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_POPUP, 0, 0, 200, 30, nullptr, nullptr,
                                               ::GetModuleHandleW(nullptr), nullptr);
            ::SendMessageW(bar, WM_USER, 0, MAKELPARAM(0, 10));
            MSG msg{bar, WM_KEYDOWN, VK_RIGHT, KeyFlags(false), 0, {}};
            taken = ::CallMsgFilterW(&msg, MSGF_DIALOGBOX);
            ::DestroyWindow(bar);
        }).join();
        if (reused) {
            EXPECT_TRUE(taken) << "no hook for the thread with the id of the ended one";
            return;
        }
    }
    GTEST_SKIP() << "the id did not come back";
}

TEST_F(TrackBarWindow, DragToNearestStepAndClickPages) {
    Op(0, MAKELPARAM(0, 20));
    Op(1, 5);
    const CTrackBarModel layout = Layout(20);
    const int y = layout.ChannelY();
    // A click beside the thumb pages toward the click and takes the focus.
    ::SetFocus(m_parent);
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(layout.StepX(15), y));
    EXPECT_EQ(Position(), 5);
    EXPECT_EQ(::GetFocus(), m_bar);
    EXPECT_EQ(::GetCapture(), nullptr);
    ::SendMessageW(m_bar, WM_LBUTTONUP, 0, Point(layout.StepX(15), y));
    // Grab the thumb and drag: the position follows the nearest step.
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(layout.StepX(5) + 3, y + 8));
    EXPECT_EQ(::GetCapture(), m_bar);
    g_notices.clear();
    const int stepWidth = layout.StepX(1) - layout.StepX(0);
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(layout.StepX(12) + stepWidth / 2 - 1, y));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(layout.StepX(12) + 1, y + 30));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(-40, y));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(1000, y));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, 0, Point(layout.StepX(3), y));  // button no longer down
    EXPECT_EQ(g_notices, (std::vector<Notice>{Legacy(m_bar, 12), Legacy(m_bar, 0), Legacy(m_bar, 20)}));
    ::SendMessageW(m_bar, WM_LBUTTONUP, 0, Point(1000, y));
    EXPECT_EQ(::GetCapture(), nullptr);
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(layout.StepX(3), y));
    EXPECT_EQ(Position(), 20) << "moving after the release does not drag";
}

TEST_F(TrackBarWindow, ArrowKeyKeepsFocusWhileItIsHandled) {
    Op(0, MAKELPARAM(0, 10));
    Op(1, 2);
    ::SetFocus(m_bar);
    g_onNotice = [&] { ::SetFocus(m_other); };
    Key(WM_KEYDOWN, VK_RIGHT);
    Key(WM_KEYUP, VK_RIGHT);
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(::GetFocus(), m_bar) << "the focus taken during an arrow key comes back";
    Key(WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(::GetFocus(), m_other) << "page keys do not hold the focus";
}

TEST_F(TrackBarWindow, FocusLossEndsRepeatAndDrag) {
    Op(0, MAKELPARAM(0, 50));
    ::SetFocus(m_bar);
    Key(WM_KEYDOWN, VK_RIGHT);
    Key(WM_KEYDOWN, VK_RIGHT, true);
    const CTrackBarModel layout = Layout(50);
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(layout.StepX(1), layout.ChannelY()));
    ASSERT_EQ(::GetCapture(), m_bar);
    ::SetFocus(m_other);
    EXPECT_NE(::GetCapture(), m_bar);
    EXPECT_FALSE(::KillTimer(m_bar, kTrackBarRepeatTimer));
}

TEST_F(TrackBarWindow, ParentMayDestroyTheControlInItsNotice) {
    Op(0, MAKELPARAM(0, 10));
    const CTrackBarModel layout = Layout(10);
    g_onNotice = [&] { ::DestroyWindow(m_bar); };
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(layout.StepX(0), layout.ChannelY()));
    ::SendMessageW(m_bar, WM_MOUSEMOVE, MK_LBUTTON, Point(layout.StepX(4), layout.ChannelY()));
    EXPECT_FALSE(::IsWindow(m_bar));
    EXPECT_EQ(::GetCapture(), nullptr) << "capture released with the window";
    m_bar = NewBar(10, 10, 200, 30);
    Op(0, MAKELPARAM(0, 10));
    ::SetFocus(m_bar);
    Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_FALSE(::IsWindow(m_bar));
}

TEST_F(TrackBarWindow, ClickEndsQuietlyWhenTheFocusChangeEndsTheControl) {
    Op(0, MAKELPARAM(0, 10));
    Op(1, 3);
    ::SetFocus(m_parent);
    g_onParentKillFocus = [&] { ::DestroyWindow(m_bar); };
    ::SendMessageW(m_bar, WM_LBUTTONDOWN, MK_LBUTTON, Point(150, 10));
    g_onParentKillFocus = nullptr;
    EXPECT_FALSE(::IsWindow(m_bar));
    EXPECT_TRUE(g_notices.empty()) << "no page move after the control is gone";
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(TrackBarWindow, DisabledControlIgnoresKeys) {
    Op(0, MAKELPARAM(0, 10));
    ::EnableWindow(m_bar, FALSE);
    Key(WM_KEYDOWN, VK_END);
    Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(Position(), 0);
    EXPECT_TRUE(g_notices.empty());
    ::EnableWindow(m_bar, TRUE);
    Key(WM_KEYDOWN, VK_END);
    EXPECT_EQ(Position(), 10);
}

TEST_F(TrackBarWindow, FocusRectangleAtTheCorner) {
    // The focus rectangle is the dotted frame of the system: beside the corner it inverts the
    // background; without the focus the corner shows the background.
    constexpr COLORREF kFocusDot = kTrackBarBackground ^ 0xFFFFFF;
    Op(0, MAKELPARAM(0, 10));
    ::SetFocus(m_other);
    auto corner = [&](COLORREF want) {
        const test::Image image = test::CaptureClient(m_bar);
        return image.At(1, 0) == want && image.At(0, 1) == want;
    };
    EXPECT_TRUE(test::WaitFor([&] { return corner(kTrackBarBackground); }));
    ::SetFocus(m_bar);
    ASSERT_EQ(::GetFocus(), m_bar);
    EXPECT_TRUE(test::WaitFor([&] { return corner(kFocusDot); }));
    EXPECT_EQ(test::CaptureClient(m_bar).At(100, 28), kTrackBarBackground) << "inside the frame, below the ticks";
    ::SetFocus(m_other);
    EXPECT_TRUE(test::WaitFor([&] { return corner(kTrackBarBackground); }));
}

TEST_F(TrackBarWindow, TicksByFrequencyAndAtTheEnds) {
    Op(0, MAKELPARAM(0, 10));
    Op(5, 7);  // selection mark
    const CTrackBarModel layout = Layout(10);
    int32_t thumb[4];
    layout.ThumbRect(thumb);
    const int shortTick = thumb[3] + 3;  // inside a short tick, below the thumb
    const int longTick = thumb[3] + 6;   // only long ticks reach here
    const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(ink, kTrackBarBackground);
    struct Case {
        LPARAM shown, frequency;
        bool tickAt5, tickAt4;
    };
    const Case cases[] = {
        {1, 5, true, false}, {1, 2, false, true}, {0, 5, false, false},
        {1, 0, false, false},  // no frequency: no short ticks (and no endless loop)
        {1, -3, false, false},
    };
    for (const Case& c : cases) {
        Op(4, c.shown);
        Op(6, c.frequency);
        const test::Image image = test::CaptureClient(m_bar);
        EXPECT_EQ(image.At(layout.StepX(5), shortTick) == ink, c.tickAt5) << c.shown << "/" << c.frequency;
        EXPECT_EQ(image.At(layout.StepX(4), shortTick) == ink, c.tickAt4) << c.shown << "/" << c.frequency;
        for (int step : {0, 7, 10}) EXPECT_EQ(image.At(layout.StepX(step), longTick), ink) << step;
        EXPECT_EQ(image.At(layout.StepX(5), longTick), kTrackBarBackground);
    }
    // Ticks for every step of a long range are drawn no closer than a pixel apart, promptly.
    Op(0, MAKELPARAM(0, 65535));
    Op(4, 1);
    Op(6, 1);
    EXPECT_EQ(test::CaptureClient(m_bar).At(layout.StepX(0), longTick), ink);
}

// The largest range over the narrowest channel (one pixel) with a tick at every step: the
// spacing is computed, so the paint ends at once (searched step by step it took 10^9 steps, seconds).
// The limit only tells a hang from a paint; it is no speed goal.
TEST_F(TrackBarWindow, LargestRangeWithEveryStepTickedPaintsAtOnce) {
    const HWND narrow = NewBar(10, 50, 30, 30);
    ASSERT_NE(narrow, nullptr);
    ::SendMessageW(narrow, WM_USER, 8, 0x7FFFFFFF);
    ::SendMessageW(narrow, WM_USER, 4, 1);
    ::SendMessageW(narrow, WM_USER, 6, 1);
    const ULONGLONG start = ::GetTickCount64();
    const test::Image image = test::CaptureClient(narrow);
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_LT(elapsed, 1000u) << "one paint took " << elapsed << " ms";
    EXPECT_GT(image.Count(::GetSysColor(COLOR_WINDOWTEXT)), 0) << "the ticks are drawn";
    ::DestroyWindow(narrow);
}

}  // namespace

namespace {

// A screen reader on the test thread reads a track bar of a window on a UI thread of its own.
TEST(TrackBarAccessible, ScreenReadersReadASliderNamedByItsLabelWithItsPositionAndHearMoves) {
    const bool registered = RegisterTrackBarClass(::GetModuleHandleW(nullptr));  // or the other suite's
    zev::test::UiThread ui;
    HWND host = nullptr, bar = nullptr;
    ui.Run([&] {
        host = zev::test::CreateTestHost(60, 60, 300, 80);
        ::CreateWindowExW(0, L"STATIC", L"&Quality", WS_CHILD | WS_VISIBLE, 220, 10, 60, 16, host, nullptr, nullptr,
                          nullptr);
        bar = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 30, host,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    });
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetWindow(bar, GW_HWNDPREV), ::FindWindowExW(host, nullptr, L"STATIC", nullptr)) << "label just before";
    auto op = [&](UINT code, LPARAM value) { ui.Run([&] { ::SendMessageW(bar, WM_USER, code, value); }); };
    op(0, MAKELPARAM(10, 20));
    op(2, 14);

    zev::test::ComApartment com;
    zev::test::AccessibleReader reader(bar);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.Name(), L"Quality");
    EXPECT_EQ(reader.Role(), ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(reader.Value(), L"14");

    zev::test::WinEventRecorder events(EVENT_OBJECT_VALUECHANGE);
    ui.Run([&] {
        ::SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, KeyFlags(false));
        ::SendMessageW(bar, WM_KEYUP, VK_RIGHT, KeyFlags(false));
    });
    EXPECT_TRUE(zev::test::WaitFor([&] { return events.CountFor(bar) >= 1; }, 5000));
    EXPECT_EQ(reader.Value(), L"15");
    op(2, 11);  // set by the dialog: no notice to the parent, but readers hear it
    EXPECT_TRUE(zev::test::WaitFor([&] { return events.CountFor(bar) >= 2; }, 5000));
    EXPECT_EQ(reader.Value(), L"11");
    ui.Run([&] { ::DestroyWindow(host); });
    if (registered) UnregisterTrackBarClass(::GetModuleHandleW(nullptr));
}

}  // namespace
