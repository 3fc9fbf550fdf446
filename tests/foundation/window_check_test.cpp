// The check of window handles read from shared places: class name and title, on real windows.
#include "foundation/window_check.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace zev {
namespace {

class Window {
public:
    // A 1×1 popup window with no parent, owner or module handle; m_hwnd is null if creation fails.
    Window(const wchar_t* className, const wchar_t* title)
        : m_hwnd(::CreateWindowExW(0, className, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {}
    ~Window() {
        if (m_hwnd != nullptr) ::DestroyWindow(m_hwnd);
    }
    HWND Get() const { return m_hwnd; }
    // Leaves a stale handle for the test to use. Clearing m_hwnd keeps the destructor from
    // destroying the window a second time.
    void Destroy() {
        ::DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }

private:
    HWND m_hwnd;
};

// The class must match ignoring case, while the expected title must appear within the window's
// title with case kept. A null title accepts any title, and a null or empty class never passes.
TEST(WindowCheck, ClassAndTitleMustMatch) {
    Window status(L"Static", L"Printer status : ORVIK ZV-4100");
    ASSERT_NE(status.Get(), nullptr);
    struct Case {
        const char* what;
        ExpectedWindow expected;
        bool passes;
    };
    const Case cases[] = {
        {"class and title part", {L"Static", L"ORVIK ZV-4100"}, true},
        {"class in other case", {L"STATIC", L"ORVIK ZV-4100"}, true},
        {"whole title", {L"Static", L"Printer status : ORVIK ZV-4100"}, true},
        {"any title", {L"Static", nullptr}, true},
        {"other class", {L"#32770", L"ORVIK ZV-4100"}, false},
        {"other title", {L"Static", L"ORVIK ZV-6200"}, false},
        {"title part in other case", {L"Static", L"orvik zv-4100"}, false},
        {"no class", {nullptr, L"ORVIK ZV-4100"}, false},
        {"empty class", {L"", nullptr}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsExpectedWindow(status.Get(), c.expected), c.passes);
    }
}

TEST(WindowCheck, GoneOrUntitledWindowsDoNotPass) {
    Window untitled(L"Static", L"");
    EXPECT_FALSE(IsExpectedWindow(untitled.Get(), {L"Static", L"ORVIK"}));
    // An empty expected title passes against an empty window title.
    EXPECT_TRUE(IsExpectedWindow(untitled.Get(), {L"Static", L""}));
    Window gone(L"Static", L"ORVIK ZV-4100");
    const HWND stale = gone.Get();
    gone.Destroy();
    // Handles of destroyed windows and null handles fail.
    EXPECT_FALSE(IsExpectedWindow(stale, {L"Static", L"ORVIK"}));
    EXPECT_FALSE(IsExpectedWindow(nullptr, {L"Static", nullptr}));
}

}  // namespace
}  // namespace zev
