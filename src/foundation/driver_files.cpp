/*
 * Reads a printer driver's level-2 information from the spooler, by printer name or by installed
 * driver name, and reduces it to the driver name, driver folder and data file path. The other
 * functions are path helpers used before anything of a driver is touched: full-path and plain-name
 * tests, file and folder existence, joining into fixed buffers, and reading one key of the data
 * file's INI section. Both spooler queries pass their results through FillFiles.
 */
#include "foundation/driver_files.h"

#include <cwchar>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// The folder is cut from pDriverPath. Example: pDriverPath "C:\S\drv\x.dll" and pDataFile "x.ini"
// give driverFolder "C:\S\drv" and dataFile "C:\S\drv\x.ini". A bare data file name with no known
// folder stays bare, and ReadDataFileString later rejects it.
void FillFiles(const DRIVER_INFO_2W& info, DriverFiles& files) {
    files.driverName = info.pName != nullptr ? info.pName : L"";
    files.driverFolder = info.pDriverPath != nullptr ? FolderOf(info.pDriverPath) : std::wstring();
    files.dataFile.clear();
    if (info.pDataFile == nullptr || info.pDataFile[0] == L'\0') return;
    // A data file named without a folder lives in the driver folder.
    if (std::wcschr(info.pDataFile, L'\\') == nullptr && !files.driverFolder.empty())
        files.dataFile = files.driverFolder + L"\\" + info.pDataFile;
    else
        files.dataFile = info.pDataFile;
}

}  // namespace

bool GetDriverFilesOfPrinter(const wchar_t* printerName, DriverFiles& files) {
    // Reset first, so every false return leaves all three fields empty.
    files = {};
    if (printerName == nullptr || printerName[0] == L'\0') return false;
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return false;
    DWORD needed = 0;
    ::GetPrinterDriverW(printer.Get(), nullptr, 2, nullptr, 0, &needed);
    // The sizing call without a buffer is expected to fail, so only a zero size counts as failure.
    if (needed == 0) return false;
    // The strings that DRIVER_INFO_2W points to live inside this buffer, so FillFiles copies them
    // out before the buffer goes away.
    std::vector<BYTE> buffer(needed);
    if (!::GetPrinterDriverW(printer.Get(), nullptr, 2, buffer.data(), needed, &needed)) return false;
    FillFiles(*reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data()), files);
    return true;
}

bool GetDriverFilesOfDriver(const wchar_t* driverName, DriverFiles& files) {
    files = {};
    if (driverName == nullptr || driverName[0] == L'\0') return false;
    DWORD needed = 0;
    DWORD count = 0;
    ::EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count);
    // The count from the sizing call is not used; the second call sets it.
    if (needed == 0) return false;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &count)) return false;
    const auto* infos = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    // The first driver whose name matches ordinally, ignoring case, wins.
    for (DWORD i = 0; i < count; ++i) {
        if (infos[i].pName != nullptr &&
            ::CompareStringOrdinal(infos[i].pName, -1, driverName, -1, TRUE) == CSTR_EQUAL) {
            FillFiles(infos[i], files);
            return true;
        }
    }
    return false;
}

bool IsFullPath(const wchar_t* path) {
    if (path == nullptr) return false;
    // Only ASCII drive letters count. "C:" and "C:x" are rejected because they resolve against the
    // drive's current folder. Short-circuiting stops before reading past a terminator.
    const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                       path[1] == L':' && path[2] == L'\\';
    // "\\server\share" passes. "\\" and "\\\x" fail.
    const bool unc = path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\0' && path[2] != L'\\';
    return drive || unc;
}

bool IsPlainFileName(const wchar_t* name) {
    if (name == nullptr || name[0] == L'\0') return false;
    // "a.dll" passes. "..\a", "c:a" and ".." fail.
    return std::wcspbrk(name, L"\\/:") == nullptr && std::wcscmp(name, L".") != 0 && std::wcscmp(name, L"..") != 0;
}

bool FileExists(const wchar_t* path) {
    if (path == nullptr || path[0] == L'\0') return false;
    const DWORD attributes = ::GetFileAttributesW(path);
    // A failed attribute query and a folder both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const wchar_t* path) {
    if (path == nullptr || path[0] == L'\0') return false;
    const DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring SystemFolderFile(const wchar_t* name) {
    wchar_t folder[kMaxText] = {};
    const UINT len = ::GetSystemDirectoryW(folder, kMaxText);
    // When the buffer is too small, GetSystemDirectoryW returns the size it needs, which is at
    // least kMaxText, so that case is treated as failure.
    if (len == 0 || len >= kMaxText) return {};
    wchar_t full[kMaxText] = {};
    if (!JoinPath(folder, name, full, kMaxText)) return {};
    return full;
}

std::wstring FolderOf(const std::wstring& path) {
    // Both separators count. "C:\a/b.dll" gives "C:\a", and "C:\x" gives "C:".
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash);
}

bool JoinPath(const std::wstring& folder, const wchar_t* name, wchar_t* out, size_t outChars) {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    if (folder.empty() || name == nullptr || name[0] == L'\0') return false;
    std::wstring joined = folder;
    // A separator is added only when missing: "C:\d\" and "a" give "C:\d\a", not "C:\d\\a".
    if (joined.back() != L'\\' && joined.back() != L'/') joined += L'\\';
    joined += name;
    return CopyFixed(out, outChars, joined.c_str());
}

std::wstring ReadDataFileString(const wchar_t* dataFile, const wchar_t* key, size_t maxChars) {
    // A bare file name would be looked up in the Windows folder, not the driver's.
    if (!IsFullPath(dataFile) || key == nullptr) return {};
    // One character more than allowed, so that a longer value shows as too long.
    std::vector<wchar_t> buffer(maxChars + 2);
    // The profile reader returns the characters copied and cuts longer values to the buffer size
    // minus one. Example: with maxChars 63 the buffer holds 65, so a 64-character value returns 64
    // and is rejected. A missing key returns 0 and gives "".
    const DWORD length = ::GetPrivateProfileStringW(kDriverInfoSection, key, L"", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), dataFile);
    if (length > maxChars) return {};
    return std::wstring(buffer.data(), length);
}

}  // namespace zev
