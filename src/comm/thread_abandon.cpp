#include "comm/thread_abandon.h"

#include "foundation/trace_log.h"

namespace zev {

namespace {
std::atomic<long> g_abandoned{0};
}  // namespace

long AbandonedThreadCount() noexcept { return g_abandoned.load(); }

void CAbandonState::Abandon(const wchar_t* what) noexcept {
    if (m_abandoned.exchange(true)) return;
    g_abandoned.fetch_add(1);
    // The thread returns into this module some day: it keeps it loaded until then.
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&AbandonedThreadCount),
                         &m_module);
    TraceOutText(L"thread abandoned, still inside a library call", what);
}

bool CAbandonState::GiveUp() noexcept { return (m_state.fetch_or(kGivenUp) & kEnded) != 0; }

bool CAbandonState::ThreadEnded() noexcept { return (m_state.fetch_or(kEnded) & kGivenUp) != 0; }

void CAbandonState::ExitAfterFree(HMODULE module) noexcept {
    if (module) ::FreeLibraryAndExitThread(module, 0);
    ::ExitThread(0);
}

}  // namespace zev
