// Answers a dialog that code under test shows on the test's own thread (a warning inside an
// export, a wait dialog): a thread of its own waits, with a limit, for a visible window of that
// thread that has the marker control, lets the test read it, then presses a button (button 0:
// only reads). Windows of
// the dialog's thread are read with messages that its running dialog loop answers.
//
//   DialogAnswerer answer(::GetCurrentThreadId(), 32102, IDCANCEL, [&](HWND dlg) { ... read ... });
//   EXPECT_EQ(call_that_shows_the_dialog(), ...);
//   EXPECT_TRUE(answer.Answered());
// Link zev_window_test_support.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zev::test {

class DialogAnswerer {
public:
    DialogAnswerer(DWORD dialogThread, int markerControl, int button, std::function<void(HWND)> inspect = {},
                   DWORD limitMs = 60000);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Whether the dialog was found (and answered).
    bool Answered() const { return m_answered.load(); }

private:
    void Run(DWORD dialogThread, int markerControl, int button, DWORD limitMs);

    std::function<void(HWND)> m_inspect;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answered{false};
    std::thread m_thread;
};

}  // namespace zev::test
