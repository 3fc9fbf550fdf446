// The system-wide mark of an ink query in progress: a named mutex that exists while one process
// talks to a printer for ink or interval information. Claiming it is atomic (create, and an
// existing mutex means someone else holds it); the claim ends with the owner object.
#pragma once

#include <windows.h>

#include "foundation/scoped_handle.h"

namespace zev {

constexpr wchar_t kInkQueryMarkName[] = L"ZEVPIC_MUTEX_BDAPI";

class CInkQueryMark {
public:
    CInkQueryMark() = default;
    ~CInkQueryMark() { Release(); }
    CInkQueryMark(const CInkQueryMark&) = delete;
    CInkQueryMark& operator=(const CInkQueryMark&) = delete;

    // True when this object now holds the mark; false when another holder has it (in this or
    // another process) or it cannot be created.
    bool Claim();
    bool Held() const { return m_mutex.Valid(); }
    void Release();

private:
    ScopedHandle m_mutex;
};

}  // namespace zev
