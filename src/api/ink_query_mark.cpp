#include "api/ink_query_mark.h"

namespace zev {

bool CInkQueryMark::Claim() {
    if (Held()) return true;
    ScopedHandle mutex(::CreateMutexW(nullptr, TRUE, kInkQueryMarkName));
    // An existing mutex is not taken over: its holder is mid-query. One that cannot be opened at
    // all (other security) is treated the same way.
    if (!mutex || ::GetLastError() == ERROR_ALREADY_EXISTS) return false;
    m_mutex = std::move(mutex);
    return true;
}

void CInkQueryMark::Release() {
    if (!Held()) return;
    ::ReleaseMutex(m_mutex.Get());
    m_mutex.Reset();
}

}  // namespace zev
