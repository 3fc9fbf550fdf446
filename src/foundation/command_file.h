// Command files on disk: the temporary "ZV_*.tmp" files that carry parameter texts to companion
// programs. Only such files in the user's temporary folder are ever deleted.
//
//   std::wstring path;
//   if (zev::WriteCommandFile(text, path)) ...       // %TEMP%\ZV_1A2B.tmp, UTF-16LE + NUL
//   zev::DeleteOwnCommandFile(path);                 // refuses anything but ZV_*.tmp in %TEMP%
//
//   zev::ParamValues values;                         // a command line with "/FU" files on disk
//   zev::ParamReadResult r = zev::ReadCommandText(commandLine, values);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/param_file.h"

namespace zev {

// The user's temporary folder without a trailing "\"; empty when it cannot be found.
std::wstring TempFolder();

// Creates a unique file named by the system's temporary-file naming with the prefix "ZV_" in the
// temporary folder, with the temporary attribute, and writes text to it (UTF-16LE, one NUL, no
// byte-order mark). On failure the file is deleted again and path is empty.
bool WriteCommandFile(std::u16string_view text, std::wstring& path);

// True when path names a file "ZV_*.tmp" directly in the temporary folder (names compared
// ignoring case, after the path is made full and long).
bool IsOwnCommandFile(const std::wstring& path);

// Deletes path when it is this system's own command file; false when it is not, or is not there.
bool DeleteOwnCommandFile(const std::wstring& path);

// Where ReadCommandText finds the command file a text names: the path as given, or else within
// the temporary folder, whichever exists first; made full (".." resolved) and long (no 8.3
// names), so that two spellings of one file compare equal. Empty when neither exists.
std::wstring ResolveCommandFile(const std::wstring& given);

// True when a and b, both made full and long, name the same place (case ignored).
bool SameFilePath(const std::wstring& a, const std::wstring& b);

// The text of a command file (up to kMaxParamFileBytes); none when it cannot be read.
std::optional<std::u16string> ReadCommandFile(const std::wstring& path);

// Parses a command text, following "/FU" into files on disk: the path as given, and when that
// cannot be read, the path within the temporary folder. The files are not deleted here.
ParamReadResult ReadCommandText(std::u16string_view text, ParamValues& values);

}  // namespace zev
