// Texts of the status monitor resource module by string ID, and the texts the status views name
// (a string, or a template filled with one value; never used as a format string).
#pragma once

#include <windows.h>

#include <string>

#include "foundation/resource_text.h"
#include "status/printer_status.h"

namespace zev {

// The text a view names: empty for the empty text or a missing string; a template's one
// conversion replaced by the value.
std::wstring LoadStatusText(HMODULE module, const StatusText& text);

}  // namespace zev
