/*
 * Polls a thread's top-level windows from a worker thread for a visible dialog holding a marker
 * control, hands it to the inspect callback, then clicks a button by posting WM_COMMAND. The
 * worker starts in the constructor and the destructor stops and joins it; m_stop and m_answered
 * are atomics shared with it.
 */
#include "support/dialog_answerer.h"

namespace zev::test {

namespace {

struct Search {
    int marker;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, search->marker) != nullptr) {
        search->found = hwnd;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// m_thread is declared last, so m_inspect and the flags exist before the worker starts using them.
DialogAnswerer::DialogAnswerer(DWORD dialogThread, int markerControl, int button, std::function<void(HWND)> inspect,
                               DWORD limitMs)
    : m_inspect(std::move(inspect)),
      m_thread([=] { Run(dialogThread, markerControl, button, limitMs); }) {}

DialogAnswerer::~DialogAnswerer() {
    // The worker sees this within one 20 ms sleep; an inspect call already running is waited for
    // by join.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void DialogAnswerer::Run(DWORD dialogThread, int markerControl, int button, DWORD limitMs) {
    const ULONGLONG until = ::GetTickCount64() + limitMs;
    while (!m_stop && ::GetTickCount64() < until) {
        Search search{markerControl, nullptr};
        ::EnumThreadWindows(dialogThread, &FindDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            if (m_inspect) m_inspect(search.found);
            // Set after inspect returns, so Answered is true only once the reading is done.
            m_answered = true;
            if (button == 0) return;
            ::PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(search.found, button)));
            // Posted, not sent, so the worker never blocks; the dialog's own loop handles the
            // click.
            return;
        }
        ::Sleep(20);
    }
}

}  // namespace zev::test
