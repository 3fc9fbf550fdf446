#include "comm/thread_abandon.h"

#include <atomic>

#include "foundation/trace_log.h"

namespace zev {

namespace {
std::atomic<long> g_abandoned{0};
}  // namespace

void NoteAbandonedThread(const wchar_t* what) noexcept {
    g_abandoned.fetch_add(1);
    // The abandoned thread returns into this module some day: it must still be there.
    HMODULE self = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&NoteAbandonedThread), &self);
    TraceOutText(L"thread abandoned, still inside a library call: ", what);
}

long AbandonedThreadCount() noexcept { return g_abandoned.load(); }

}  // namespace zev
