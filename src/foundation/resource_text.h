// Texts of a resource module by string ID.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// String id of the module; false (out empty) when the module is null or has no such string.
bool LoadResourceText(HMODULE module, UINT id, std::wstring& out);

}  // namespace zev
