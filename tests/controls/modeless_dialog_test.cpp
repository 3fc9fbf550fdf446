// The modeless dialog base runs a real template on a thread of its own; the test thread drives
// it with messages and ends it from outside.
#include "controls/modeless_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "controls_test_ids.h"
#include "support/window_test.h"

namespace zev {
namespace {

using test::WaitFor;

HINSTANCE Self() { return ::GetModuleHandleW(nullptr); }

class TestDialog : public CModelessDialog {
public:
    explicit TestDialog(UINT templateId = IDD_PLAIN, HWND owner = nullptr)
        : CModelessDialog(Self(), templateId, owner) {}
    INT_PTR endInInit = 0;  // not 0: OnInitDialog ends the dialog at once with it
    bool busy = false;      // a 1 ms timer, and a message posted to itself for every one it gets
    std::atomic<int> inits{0};
    std::atomic<int> commands{0};
    // WM_DESTROY and WM_NCDESTROY seen, each while GetSafeHwnd was still the window.
    std::atomic<int> destroys{0};
    std::atomic<int> ncDestroys{0};

protected:
    BOOL OnInitDialog() override {
        ++inits;
        if (busy) ::SetTimer(GetSafeHwnd(), 1, 1, nullptr);
        if (endInInit) EndDialog(endInInit);
        return TRUE;
    }
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_DESTROY && GetSafeHwnd() != nullptr) ++destroys;
        if (msg == WM_NCDESTROY && GetSafeHwnd() != nullptr) ++ncDestroys;
        if (busy && (msg == WM_TIMER || msg == WM_APP)) {
            ::PostMessageW(GetSafeHwnd(), WM_APP, 0, 0);
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDC_DESTROY) {
            ::DestroyWindow(GetSafeHwnd());  // someone destroys the window without ending
            return TRUE;
        }
        if (msg == WM_COMMAND && LOWORD(wParam) == IDC_TEXT) {
            ++commands;
            EndDialog(7);  // ends from the dialog's own thread
            return TRUE;
        }
        return CModelessDialog::DialogProc(msg, wParam, lParam);
    }
};

// Runs the dialog on a thread of its own.
struct Runner {
    explicit Runner(TestDialog& d) : dialog(d), thread([this] {
        result = dialog.Run();
        // What the loop left in this thread's queue: a re-posted WM_QUIT must be there.
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitCode = static_cast<int>(msg.wParam);
        done = true;
    }) {}
    ~Runner() {
        if (!thread.joinable()) return;
        dialog.EndDialog(-3);  // a failed test must not hang here
        thread.join();
    }
    HWND WaitForWindow() {
        WaitFor([&] { return dialog.GetSafeHwnd() != nullptr || done; });
        return dialog.GetSafeHwnd();
    }
    bool Finish() {
        const bool ended = WaitFor([&] { return done.load(); });
        if (ended) thread.join();
        return ended;
    }
    TestDialog& dialog;
    std::atomic<INT_PTR> result{0};
    std::atomic<int> quitCode{-1};
    std::atomic<bool> done{false};
    std::thread thread;
};

TEST(ModelessDialog, EndsWithTheButtonsOwnValuesAndTakesTheWindowAway) {
    struct Case {
        WPARAM command;
        INT_PTR expected;
    };
    for (const Case c : {Case{IDOK, 1}, Case{IDCANCEL, 2}, Case{IDC_TEXT, 7}}) {
        TestDialog dialog;
        Runner runner(dialog);
        HWND hwnd = runner.WaitForWindow();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(::IsWindow(hwnd));
        ::PostMessageW(hwnd, WM_COMMAND, c.command, 0);
        ASSERT_TRUE(runner.Finish());
        EXPECT_EQ(runner.result, c.expected) << c.command;
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
        EXPECT_EQ(runner.quitCode, -1);
    }
}

TEST(ModelessDialog, ClosingTheDialogEndsItAsCancel) {
    TestDialog dialog;
    Runner runner(dialog);
    HWND hwnd = runner.WaitForWindow();
    ASSERT_NE(hwnd, nullptr);
    ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(runner.Finish());
    EXPECT_EQ(runner.result, IDCANCEL);
}

TEST(ModelessDialog, EndsFromAnotherThread) {
    TestDialog dialog;
    Runner runner(dialog);
    ASSERT_NE(runner.WaitForWindow(), nullptr);
    std::thread([&] { dialog.EndDialog(42); }).join();
    ASSERT_TRUE(runner.Finish());
    EXPECT_EQ(runner.result, 42);
    // Only the first end counts.
    dialog.EndDialog(43);
    EXPECT_EQ(runner.result, 42);
}

// The value of an end from another thread is stored before the loop can see the end: a loop
// that wakes all the time (a 1 ms timer and messages of its own) returns it every time.
TEST(ModelessDialog, EndFromAnotherThreadAlwaysGivesItsValue) {
    auto dialog = std::make_unique<TestDialog>();
    dialog->busy = true;
    for (int round = 0; round < 100; ++round) {
        Runner runner(*dialog);
        ASSERT_NE(runner.WaitForWindow(), nullptr);
        std::thread([&] { dialog->EndDialog(42); }).join();
        ASSERT_TRUE(runner.Finish());
        ASSERT_EQ(runner.result, 42) << "round " << round;
    }
}

// Derived dialogs see the window's last two messages, with the window still theirs.
TEST(ModelessDialog, DerivedDialogSeesDestroyAndNcDestroy) {
    for (const WPARAM command : {WPARAM{IDOK}, WPARAM{IDC_DESTROY}}) {
        TestDialog dialog;
        Runner runner(dialog);
        HWND hwnd = runner.WaitForWindow();
        ASSERT_NE(hwnd, nullptr);
        ::PostMessageW(hwnd, WM_COMMAND, command, 0);
        ASSERT_TRUE(runner.Finish());
        EXPECT_EQ(dialog.destroys, 1) << command;
        EXPECT_EQ(dialog.ncDestroys, 1) << command;
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    }
}

TEST(ModelessDialog, EndInInitialisationNeverWaits) {
    TestDialog dialog;
    dialog.endInInit = 5;
    Runner runner(dialog);
    ASSERT_TRUE(runner.Finish());
    EXPECT_EQ(runner.result, 5);
    EXPECT_EQ(dialog.inits, 1);
}

TEST(ModelessDialog, TakenQuitMessageIsPostedAgainAndEndsAbnormally) {
    TestDialog dialog;
    Runner runner(dialog);
    ASSERT_NE(runner.WaitForWindow(), nullptr);
    ::PostThreadMessageW(::GetWindowThreadProcessId(dialog.GetSafeHwnd(), nullptr), WM_QUIT, 9, 0);
    ASSERT_TRUE(runner.Finish());
    EXPECT_EQ(runner.result, CModelessDialog::kAbnormalEnd);
    EXPECT_EQ(runner.quitCode, 9);
}

TEST(ModelessDialog, WindowDestroyedWithoutEndingEndsAbnormally) {
    TestDialog dialog;
    Runner runner(dialog);
    HWND hwnd = runner.WaitForWindow();
    ASSERT_NE(hwnd, nullptr);
    ::PostMessageW(hwnd, WM_COMMAND, IDC_DESTROY, 0);
    ASSERT_TRUE(runner.Finish());
    EXPECT_EQ(runner.result, CModelessDialog::kAbnormalEnd);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(ModelessDialog, MissingTemplateGivesNoWindow) {
    TestDialog dialog(999);
    EXPECT_EQ(dialog.Run(), CModelessDialog::kNoWindow);
    EXPECT_EQ(dialog.inits, 0);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(ModelessDialog, DisablesAnEnabledOwnerWhileRunning) {
    test::UiThread ui;
    for (const bool enabledBefore : {true, false}) {
        HWND owner = ui.Call([] { return test::CreateTestHost(10, 10, 100, 100); });
        ASSERT_NE(owner, nullptr);
        ::EnableWindow(owner, enabledBefore);
        TestDialog dialog(IDD_PLAIN, owner);
        dialog.SetDisableOwner(true);
        Runner runner(dialog);
        ASSERT_NE(runner.WaitForWindow(), nullptr);
        EXPECT_FALSE(::IsWindowEnabled(owner));
        dialog.EndDialog(IDOK);
        ASSERT_TRUE(runner.Finish());
        EXPECT_EQ(::IsWindowEnabled(owner) != FALSE, enabledBefore);
        ui.Run([owner] { ::DestroyWindow(owner); });
    }
}

}  // namespace
}  // namespace zev
