/*
 * Fetches the printer status once on a Win32 thread. StartStatusThread stores the report target
 * and starts ThreadEntry. The thread then waits the start delay, opens a status channel if none is
 * open, reads the status with the library's size-then-fill call and reports the result. The
 * manual-reset stop event, together with m_running, ends pauses early. EndStatusThread waits in
 * two halves, cancelling a receive between them, and abandons a thread that still runs.
 */
#include "comm/bd_stat_channel.h"

#include <algorithm>
#include <new>

namespace zev {

namespace {
// Candidates of the one-shot status channel.
constexpr DWORD kOneShotChannels[] = {kBdChannelNetwork, kBdChannelCommand, kBdChannelStatus10010003};
}  // namespace

CBdStatChannel::CBdStatChannel(int kind, const wchar_t* name, CBdApiBase& base)
    : CBdApiChannel(kind, name, 0, 0, base) {}

// Called by qualified name: during destruction no override runs anyway, which is why a derived
// class must end its own thread first.
CBdStatChannel::~CBdStatChannel() { CBdStatChannel::EndStatusThread(1); }

int CBdStatChannel::StartStatusThread(HWND targetWindow, StatusNotifyProc notify, UINT_PTR userData) {
    if (m_running.load() == 1) return 0;
    EndStatusThread(1);
    m_targetWindow = targetWindow;
    m_notify = notify;
    m_userData = userData;
    // Raised before the thread starts, so that its first check cannot see the flag still low.
    if (m_stop) ::ResetEvent(m_stop.Get());
    m_running.store(1);
    // The thread starts at once and reads the target and callback stored above.
    m_thread.Reset(::CreateThread(nullptr, 0, &CBdStatChannel::ThreadEntry, this, 0, nullptr));
    if (!m_thread.Valid()) {
        m_running.store(0);
        return 0;
    }
    return 1;
}

void CBdStatChannel::EndStatusThread(int wait) {
    m_running.store(0);
    if (m_stop) ::SetEvent(m_stop.Get());
    // Without a wait the stop is only requested and the handle is kept, so a later start joins the
    // thread.
    if (wait != 1 || !m_thread.Valid()) return;
    // Waiting on its own handle would never end.
    if (::GetThreadId(m_thread.Get()) == ::GetCurrentThreadId()) return;
    // Half the limit for the thread to notice; then a receive in progress is cancelled.
    const DWORD half = m_endLimitMs / 2;
    if (::WaitForSingleObject(m_thread.Get(), half) == WAIT_TIMEOUT) {
        if (IsOpen()) ReceiveCancel();
        if (::WaitForSingleObject(m_thread.Get(), m_endLimitMs - half) == WAIT_TIMEOUT) {
            {
                std::lock_guard<std::mutex> lock(m_reportLock);
                m_detached = true;
            }
            m_abandoned.store(true);
            NoteAbandonedThread(L"status channel");
        }
    }
    // Only the handle is closed; an abandoned thread keeps running.
    m_thread.Reset();
}

DWORD CBdStatChannel::EnumChannel(int index) {
    // Indexes past the three candidates give 0, which ends the list.
    if (index < 0 || static_cast<size_t>(index) >= std::size(kOneShotChannels)) return 0;
    return kOneShotChannels[index];
}

int CBdStatChannel::OpenStatusChannel() {
    for (int index = 0;; ++index) {
        const DWORD channelId = EnumChannel(index);
        if (channelId == 0) return -1;
        const int selected = SelectChannel(channelId, kBdModeStatus);
        if (selected == 1) break;
        // -1 ends the search at once; any other failed selection moves on to the next candidate.
        if (selected == -1) return -1;
    }
    return OpenChannel() > 0 ? 1 : 0;
}

int CBdStatChannel::GetPrinterStatus() {
    if (!IsOpen()) return -1;
    DWORD size = 0;
    int result = GetStatus(nullptr, &size);
    if (result == 0) return 0;
    if (result == kBdErrNoStatus) return kBdErrNoStatus;
    // kBdErrMoreData and positive results go on to the fill step.
    if (result < 0 && result != kBdErrMoreData) return result;
    // A size the library cannot mean is treated like a failed allocation.
    if (size == 0 || size > kBdMaxTwoStepBytes) return -2;
    std::vector<uint8_t> buffer;
    try {
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    DWORD filled = size;
    result = GetStatus(buffer.data(), &filled);
    // On failure the previous status buffer is kept.
    if (result <= 0) return result;
    // The result is the byte count, capped at the buffer: size 256 with a result of 300 keeps 256
    // bytes.
    buffer.resize(std::min<DWORD>(static_cast<DWORD>(result), size));
    m_status = std::move(buffer);
    return 1;
}

void CBdStatChannel::Report(UINT message, WPARAM wParam) const {
    std::lock_guard<std::mutex> lock(m_reportLock);
    if (m_detached) return;
    if (m_targetWindow != nullptr) {
        ::PostMessageW(m_targetWindow, message, wParam, 0);
    } else if (m_notify != nullptr) {
        m_notify(m_userData, message, wParam, 0);
    }
}

DWORD WINAPI CBdStatChannel::ThreadEntry(void* self) {
    static_cast<CBdStatChannel*>(self)->BdStatusThreadMain();
    return 0;
}

bool CBdStatChannel::PauseWhileRunning(DWORD ms) const {
    if (!m_stop) {
        ::Sleep(ms);
    } else if (Running()) {
        ::WaitForSingleObject(m_stop.Get(), ms);
    }
    return Running();
}

void CBdStatChannel::BdStatusThreadMain() {
    if (!PauseWhileRunning(m_startDelayMs)) return;
    if (!IsOpen()) {
        const int opened = OpenStatusChannel();
        if (opened <= 0) {
            // 0 or -1 from the open is sent sign-extended through INT_PTR.
            Report(WM_RESULT_BDSTCHANNEL, static_cast<WPARAM>(static_cast<INT_PTR>(opened)));
            return;
        }
    }
    if (!Running()) return;
    const int result = GetPrinterStatus();
    // A stop during the fetch suppresses the report.
    if (!Running()) return;
    Report(WM_RESULT_BDSTATUS, static_cast<WPARAM>(static_cast<INT_PTR>(result)));
}

}  // namespace zev
