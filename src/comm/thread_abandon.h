// Threads that do not end in time. A thread stuck inside a call of an outside library cannot be
// stopped; the owner that waited for it within its limit abandons it together with the object it
// uses: the object is never freed under the thread, the module holding this code stays loaded
// for it to return into, and the caller goes on.
#pragma once

#include <windows.h>

#include <memory>

namespace zev {

// Longest wait for a channel thread to end, unless its owner sets another.
constexpr DWORD kDefaultEndLimitMs = 3000;

// Keeps the module of this code loaded for the rest of the process and traces what was
// abandoned.
void NoteAbandonedThread(const wchar_t* what) noexcept;
// Threads abandoned in this process so far.
long AbandonedThreadCount() noexcept;

// Frees an object whose thread ended; an object whose thread was abandoned is left to it.
template <class T>
void DisposeAbandonable(std::unique_ptr<T>& object) noexcept {
    if (object && object->Abandoned()) {
        (void)object.release();
        return;
    }
    object.reset();
}

}  // namespace zev
