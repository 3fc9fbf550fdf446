// Files of an installed printer driver (spooler driver information level 2) and the path checks
// used before anything of a driver is loaded: a library is loaded only by a full path in a
// known folder, never through the current folder.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace zev {

// Section of the driver's data file (an INI file) with the status monitor's entries.
constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";

struct DriverFiles {
    std::wstring driverName;
    std::wstring driverFolder;  // folder of the driver file, without a trailing "\"; may be empty
    std::wstring dataFile;      // full path of the data file when the folder is known
};

// Driver files of a printer; false when the printer or its driver information is unavailable.
bool GetDriverFilesOfPrinter(const wchar_t* printerName, DriverFiles& files);
// Driver files of an installed driver, its name compared ignoring case.
bool GetDriverFilesOfDriver(const wchar_t* driverName, DriverFiles& files);

// A drive-letter path ("C:\...") or a UNC path ("\\server\..."): a path that no search through
// the current folder or the library search path can change. The one rule for every full path.
bool IsFullPath(const wchar_t* path);
// A non-empty name without a folder part ("\", "/" or ":").
bool IsPlainFileName(const wchar_t* name);
// True when path names an existing file (not a folder).
bool FileExists(const wchar_t* path);
// True when path names an existing folder.
bool FolderExists(const wchar_t* path);
// Full path of a file in the system folder; "" when it does not fit.
std::wstring SystemFolderFile(const wchar_t* name);
// Folder part of a path without the trailing separator; "" when there is none.
std::wstring FolderOf(const std::wstring& path);
// folder + "\" (unless it ends with one) + name into out[outChars]; false (out empty) when it
// does not fit or either part is empty.
bool JoinPath(const std::wstring& folder, const wchar_t* name, wchar_t* out, size_t outChars);

// A key of the driver's data file, at most maxChars characters; "" when missing or longer.
std::wstring ReadDataFileString(const wchar_t* dataFile, const wchar_t* key, size_t maxChars);

}  // namespace zev
