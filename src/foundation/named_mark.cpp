/*
 * Maps mark names to kernel-object names, tests whether a mark exists, and claims one with
 * CreateMutexW.
 */
#include "foundation/named_mark.h"

#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

std::wstring MarkName(const std::wstring& name) {
    return KernelObjectName(L"", name);
}

bool NamedMarkExists(const std::wstring& name) {
    // SYNCHRONIZE is the only right asked for, and the handle closes when mark goes.
    ScopedHandle mark(::OpenMutexW(SYNCHRONIZE, FALSE, MarkName(name).c_str()));
    // A mark of another user's session may refuse access: it exists all the same.
    return mark.Valid() || ::GetLastError() == ERROR_ACCESS_DENIED;
}

NamedMark::NamedMark(const std::wstring& name) {
    ScopedHandle mark(::CreateMutexW(nullptr, FALSE, MarkName(name).c_str()));
    // The error is read at once, before any other call can change it.
    const DWORD error = ::GetLastError();
    // With ERROR_ALREADY_EXISTS, CreateMutexW returns a handle to the existing mutex. That handle
    // closes at the end of the constructor, so this object does not keep the other holder's mark
    // alive.
    if (mark && error != ERROR_ALREADY_EXISTS) {
        m_handle = std::move(mark);
        return;
    }
    // Access denied means the mutex exists under another user; any other failure is traced.
    m_taken = mark.Valid() || error == ERROR_ACCESS_DENIED;
    if (!m_taken) TraceOutNumber(L"NamedMark: CreateMutex failed", static_cast<int32_t>(error));
}

}  // namespace zev
