// Threads that do not end in time. A thread stuck inside a call of an outside library cannot be
// stopped; the owner that waited for it within its limit abandons it together with the object it
// uses, and goes on. The object is never freed under the thread: whichever of the two comes last,
// the owner giving the object up or the thread returning from the call, frees it. Until then the
// thread holds a reference on the module of this code, so that it always has code to return into.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

namespace zev {

// Longest wait for a channel thread to end, unless its owner sets another.
constexpr DWORD kDefaultEndLimitMs = 3000;

// Threads abandoned in this process so far.
long AbandonedThreadCount() noexcept;

// The hand-over between an object's owner and its thread.
class CAbandonState {
public:
    // Owner, before a new thread starts on an object that was not abandoned.
    void Restart() noexcept { m_state.store(0); }
    // Owner: the thread did not end within its limit (traced).
    void Abandon(const wchar_t* what) noexcept;
    bool Abandoned() const noexcept { return m_abandoned.load(); }
    // Owner gives the object up: true when the thread has ended already (the owner frees the
    // object now), false when the thread frees it when it ends.
    bool GiveUp() noexcept;
    // Thread, after its last use of the object: true when the owner gave the object up (the
    // thread frees it, then leaves through ExitAfterFree).
    bool ThreadEnded() noexcept;
    // Thread, after freeing the object: gives the module reference back and ends the thread.
    [[noreturn]] static void ExitAfterFree(HMODULE module) noexcept;
    HMODULE Module() const noexcept { return m_module; }

private:
    static constexpr int kEnded = 1;
    static constexpr int kGivenUp = 2;
    std::atomic<bool> m_abandoned{false};
    std::atomic<int> m_state{0};
    HMODULE m_module = nullptr;
};

// Frees an object whose thread ended; an object whose thread was abandoned is freed by that
// thread when it returns (T: Abandoned() and AbandonState()).
template <class T>
void DisposeAbandonable(std::unique_ptr<T>& object) noexcept {
    if (object && object->Abandoned()) {
        T* raw = object.release();
        const HMODULE module = raw->AbandonState().Module();
        if (raw->AbandonState().GiveUp()) {
            delete raw;
            if (module) ::FreeLibrary(module);
        }
        return;
    }
    object.reset();
}

}  // namespace zev
