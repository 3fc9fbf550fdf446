/*
 * Reads what the spooler reports about installed drivers and local printers, and what files a
 * folder holds, and copies winspool's packed buffers into plain structs that own their strings.
 * Each spooler query follows the same two-call pattern: first ask for the buffer size, then fill a
 * buffer of exactly that size. Any failure gives an empty result or false, never an error. Name
 * lookups ignore case through SameText, and the path helpers split at the last separator of either
 * kind.
 */
#include "spooler_view.h"

#include "foundation/scoped_handle.h"

#include <winspool.h>

#include <algorithm>

namespace zev::test {

namespace {

// Walks a double-null-terminated list, in which each string ends with a null and an empty string
// ends the list. For example, "a\0b\0\0" yields {"a", "b"}, and a null list yields an empty
// vector.
std::vector<std::wstring> MultiStrings(const wchar_t* list) {
    std::vector<std::wstring> items;
    for (const wchar_t* p = list; p && *p; p += wcslen(p) + 1) items.emplace_back(p);
    return items;
}

// The spooler leaves pointers null for absent fields, and these become empty strings.
std::wstring Text(const wchar_t* s) {
    return s ? s : L"";
}

// Copies every string out of the spooler's buffer, so the result stays valid after that buffer is
// freed.
SpoolerDriver FromInfo(const DRIVER_INFO_3W& d) {
    return {Text(d.pName), Text(d.pDriverPath), Text(d.pDataFile), Text(d.pConfigFile), MultiStrings(d.pDependentFiles)};
}

}  // namespace

std::vector<SpoolerDriver> EnumDrivers() {
    DWORD needed = 0, count = 0;
    // This first call passes no buffer and only learns the needed size, so its failure is expected
    // and ignored. A needed size of 0 means there is nothing to read.
    EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::vector<SpoolerDriver> drivers;
    // The count used is the one from the second call, which matches the buffer actually filled.
    // The strings live inside the buffer after the array, so they are copied out before the buffer
    // is destroyed.
    if (needed == 0 || !EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) return drivers;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) drivers.push_back(FromInfo(info[i]));
    return drivers;
}

std::vector<SpoolerPrinter> EnumLocalPrinters() {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::vector<SpoolerPrinter> printers;
    // Uses the same size-then-fill pattern at level 2. Any failure returns an empty list.
    if (needed == 0 || !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
        return printers;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        printers.push_back({Text(info[i].pPrinterName), Text(info[i].pDriverName), Text(info[i].pPortName)});
    }
    return printers;
}

// Returns a pointer into drivers, or null when no name matches. The pointer stays valid only while
// that vector lives unchanged.
const SpoolerDriver* FindDriver(const std::vector<SpoolerDriver>& drivers, const std::wstring& name) {
    for (const SpoolerDriver& d : drivers) {
        if (SameText(d.name, name)) return &d;
    }
    return nullptr;
}

// Collects copies of every printer with this name, so more than one result shows that the name
// appears more than once.
std::vector<SpoolerPrinter> PrintersNamed(const std::vector<SpoolerPrinter>& printers, const std::wstring& name) {
    std::vector<SpoolerPrinter> found;
    for (const SpoolerPrinter& p : printers) {
        if (SameText(p.name, name)) found.push_back(p);
    }
    return found;
}

bool PrinterDriverInfo(const std::wstring& printerName, SpoolerDriver& driver) {
    ScopedPrinter printer;
    // OpenPrinterW takes a non-const name, which is why the cast is needed. ScopedPrinter closes
    // the handle on every return path.
    if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.Put(), nullptr)) return false;
    DWORD needed = 0;
    GetPrinterDriverW(printer.Get(), nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    // When the size query reports 0, the short-circuit skips the second call and the function
    // returns false.
    const bool ok = needed > 0 && GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), needed, &needed);
    if (ok) driver = FromInfo(*reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()));
    return ok;
}

std::vector<FolderEntry> ListFolder(const std::wstring& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW data;
    struct FindCloser {
        HANDLE h;
        ~FindCloser() { FindClose(h); }
    };
    // Appending "\\*" matches every entry in the folder. A missing or unreadable folder gives an
    // empty list.
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    // The closer is created only after the handle is known to be valid, so FindClose never
    // receives INVALID_HANDLE_VALUE.
    const FindCloser closer{find};
    do {
        // Directories are skipped, including "." and "..".
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        FolderEntry e;
        e.name = data.cFileName;
        // Joins the two 32-bit halves of the size. For example, high 1 and low 5 give 4294967301.
        e.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        e.written = data.ftLastWriteTime;
        entries.push_back(e);
    } while (FindNextFileW(find, &data));
    // Sorting by name, with case counted, lets two listings of the same folder be compared with
    // ==.
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::wstring SpoolerDriverDirectory() {
    wchar_t buffer[MAX_PATH] = {};
    DWORD needed = 0;
    // The buffer size is given in bytes and is fixed at MAX_PATH characters. If the directory path
    // does not fit, the call fails and an empty string is returned.
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer), sizeof buffer, &needed)) return {};
    return buffer;
}

std::wstring FileNameOf(const std::wstring& path) {
    // Either kind of slash counts as a separator, so "C:\\a/b.dll" gives "b.dll". A path with no
    // separator is returned whole.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    // A path with no separator has an empty folder. A trailing separator is dropped, so
    // "C:\\dir\\" gives "C:\\dir".
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool SameText(const std::wstring& a, const std::wstring& b) {
    return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

}  // namespace zev::test
