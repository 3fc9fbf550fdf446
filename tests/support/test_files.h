// File helpers shared by the test programs.
#pragma once

#include <string>

namespace zev::test {

// True when path names an existing file (not a folder).
bool FileExists(const std::wstring& path);
// The whole file as bytes; empty when it cannot be read.
std::string ReadAll(const std::wstring& path);
// Replaces the file with these bytes; false when it cannot be written.
bool WriteRaw(const std::wstring& path, const std::string& bytes);
// name inside the temporary folder.
std::wstring TempPath(const wchar_t* name);
// The folder of the running test program (the build's bin folder), without a trailing "\".
std::wstring TestBinDir();

}  // namespace zev::test
