// The support button of the status window: opens the support source, asking first when the model
// wants it, and tells the user when the shell could not open it.
#pragma once

#include <windows.h>

#include "window/support_source.h"

namespace zev {

// The support button: asks first when the model wants it ("SupportDialog" 1) and the source is
// a page, opens the file or the page, and reports a failure in a message box. Returns whether the
// shell opened it. Message boxes run nested loops: the caller checks its window afterwards.
bool OpenSupport(HWND owner, const SupportSource& source, bool askFirst, HMODULE resourceModule);

}  // namespace zev
