// Named marks: cross-process named mutexes whose existence says "this dialog, notice or program
// is on screen already". Every name goes through the kernel-object rule ("\" becomes "/"), so
// names built from printer names work for network printers too.
//
//   if (zev::NamedMarkExists(L"ZEVA ..." + printer)) return 0;   // open and close at once
//   zev::NamedMark mark(L"ZEVA CallDocumentProperties /DP_" + printer);
//   if (!mark.Claimed()) return 0;                                // someone else holds it
#pragma once

#include <string>

#include "foundation/scoped_handle.h"

namespace zev {

// The name as the system creates it: every "\" turned into "/".
std::wstring MarkName(const std::wstring& name);

// True while a mark of that name exists (held by any process).
bool NamedMarkExists(const std::wstring& name);

// An atomic claim: the mark is created; when it existed already, it is taken by another holder
// and this object holds nothing. A claimed mark lasts until the object goes or Release.
class NamedMark {
public:
    explicit NamedMark(const std::wstring& name);
    NamedMark(NamedMark&&) noexcept = default;
    NamedMark& operator=(NamedMark&&) noexcept = default;

    bool Claimed() const { return m_handle.Valid(); }
    // True when the mark existed already (as opposed to a failure to create it).
    bool Taken() const { return m_taken; }
    void Release() { m_handle.Reset(); }

private:
    ScopedHandle m_handle;
    bool m_taken = false;
};

}  // namespace zev
