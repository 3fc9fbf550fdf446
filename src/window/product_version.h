// Product versions of files for the version dialog: the version resource of a file read into a
// block of global memory and searched by the checked reader of version_block.h.
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// The product version text of the file at path; false (out empty) when the file has no version
// resource or the resource holds none.
bool ReadFileProductVersion(const wchar_t* path, std::wstring& out);

// Full path of the module that holds this code (the core library in a product); empty when the
// path does not fit its buffer, since a cut path would name another file.
std::wstring OwnModulePath();

}  // namespace zev
