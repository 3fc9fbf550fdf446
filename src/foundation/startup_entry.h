// Start-up entries: values of the current user's start-up list
// (HKCU "software\Microsoft\Windows\CurrentVersion\Run"), opened in the 64-bit view when a
// 32-bit process runs on a 64-bit system. An entry's data is a command line; the command file it
// names with "/FU" is deleted only when it is this system's own temporary file.
//
//   zev::WriteStartupEntry(printer, zev::WideText(zev::StartupCommandLine(tray, file).text));
//   zev::DeleteStartupEntryCommandFile(printer);
//   zev::DeleteStartupEntry(printer);
#pragma once

#include <string>

namespace zev {

inline constexpr wchar_t kStartupKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The entry's data; false when the list or the value is missing or is not text.
bool ReadStartupEntry(const std::wstring& name, std::wstring& data);
bool StartupEntryExists(const std::wstring& name);
// Creates the list when needed and writes the value (REG_SZ).
bool WriteStartupEntry(const std::wstring& name, const std::wstring& data);
// Deletes the value; true when it is gone afterwards.
bool DeleteStartupEntry(const std::wstring& name);
// Deletes the first value whose command names commandFile with "/FU" (the two paths compared by
// the place they lead to, see ResolveCommandFile); false when none does.
bool DeleteStartupEntryOfCommandFile(const std::wstring& commandFile);
// Deletes the command file the entry's data names (the quoted path after its first "/F") when
// that file exists and is this system's own; true when a file was deleted.
bool DeleteStartupEntryCommandFile(const std::wstring& name);

}  // namespace zev
