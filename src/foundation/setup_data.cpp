/*
 * Answers registry-style reads from the setup data file that ships with a printer driver. A
 * printer name (or else a driver name) goes to the spooler, which gives level 3 driver info. From
 * it come the driver's folder and data file. The data file's INI entry for the running platform
 * names the setup data file in that folder. LoadSetupData reads that file whole and passes the
 * bytes to ParseSetupData. The parses sit in a process-wide cache behind a critical section. They
 * are keyed by path and parse context and reused only while the file's volume, index, write time
 * and size are unchanged. StringOf and NumberOf then look values up, giving "" or -1 when any step
 * fails.
 */
#include "foundation/setup_data.h"

#include <winspool.h>

#include <cstdint>
#include <cwchar>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/os_version.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data_parser.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

// Stops the build where wchar_t is not 16 bits wide, because wide and char16_t text are treated
// here as the same UTF-16 units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wide characters");

// The setup data file name in the driver's data file is at most this long.
constexpr size_t kMaxSetupNameChars = 63;
// Setup data files are a few kilobytes; anything this large is not one.
constexpr uint64_t kMaxSetupDataBytes = 16u * 1024u * 1024u;
// Parsed files kept; one per driver in practice.
constexpr size_t kCacheCapacity = 8;

// Where the driver's data file (an INI file) names its setup data, per platform. A null
// section stands for the section named after the driver.
struct SetupNameSource {
    OsPlatform platform;
    const wchar_t* section;
    const wchar_t* key;
    // When set, the name is cut at its first comma, so a value "A.DAT,1" yields "A.DAT".
    bool cutAtComma;
};
// Only entries for the running platform are read, and the first such entry decides the result.
constexpr SetupNameSource kSetupNameSources[] = {
    {OsPlatform::WinNT, L"User Mode Printer Driver Information", L"SADatI", false},
    {OsPlatform::Win9x, nullptr, L"52", true},
};

// What the spooler tells about an installed driver.
struct DriverFiles {
    std::wstring name;
    std::wstring folder;    // of the driver file, without trailing "\"
    std::wstring dataFile;  // full path
};

struct SetupLocation {
    std::wstring path;
    std::wstring driverDir;
};

std::u16string DecodeSystemCodePage(std::string_view bytes) {
    return U16Text(FromSystemCodePage(bytes));
}

bool EqualsIgnoringCase(const wchar_t* a, const wchar_t* b) {
    return ::CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

std::wstring FolderOf(const std::wstring& path) {
    // "C:\d\x.dll" gives "C:\d". A path with no backslash gives "", which ReadDriverFiles then
    // rejects.
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool ReadDriverFiles(const DRIVER_INFO_3W& info, DriverFiles& out) {
    if (info.pName == nullptr || info.pDriverPath == nullptr || info.pDataFile == nullptr) return false;
    out.name = info.pName;
    out.folder = FolderOf(info.pDriverPath);
    out.dataFile = info.pDataFile;
    // Without the driver's folder the files could only be looked up relative to the current
    // folder, where anyone may put a file that names the libraries to load: not taken.
    if (out.folder.empty() || out.dataFile.empty()) return false;
    // A bare data file name is taken to lie in the driver's folder: folder "C:\drv" and "x.ini"
    // give "C:\drv\x.ini".
    if (out.dataFile.find(L'\\') == std::wstring::npos) out.dataFile = out.folder + L'\\' + out.dataFile;
    return true;
}

bool DriverFilesOfPrinter(const wchar_t* printerName, DriverFiles& out) {
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return false;
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    ::GetPrinterDriverW(printer.Get(), nullptr, 3, nullptr, 0, &needed);
    // The driver can change between the two calls; a few rounds settle it.
    for (int round = 0; round < 3 && needed > 0; ++round) {
        buffer.assign(needed, 0);
        if (::GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), needed, &needed)) {
            // The DRIVER_INFO_3W strings point into buffer, so they are copied into out before
            // buffer is freed.
            return ReadDriverFiles(*reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data()), out);
        }
        // Any error other than a too-small buffer ends the attempt, and three rounds without
        // success also give false.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    }
    return false;
}

bool DriverFilesByName(const wchar_t* driverName, DriverFiles& out) {
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD count = 0;
    ::EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
    for (int round = 0; round < 3 && needed > 0; ++round) {
        buffer.assign(needed, 0);
        if (::EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
            const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
            // A count that would place entries past the buffer's end is refused before drivers is
            // indexed.
            if (static_cast<size_t>(count) > buffer.size() / sizeof(DRIVER_INFO_3W)) return false;
            for (DWORD i = 0; i < count; ++i) {
                // Names are compared ordinally, ignoring case. The first match wins, and a name
                // not in the list gives false.
                if (drivers[i].pName != nullptr && EqualsIgnoringCase(drivers[i].pName, driverName)) {
                    return ReadDriverFiles(drivers[i], out);
                }
            }
            return false;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    }
    return false;
}

// The setup data file of a driver: the name its data file gives, in the driver's folder.
bool SetupDataOfDriver(const DriverFiles& driver, SetupLocation& out) {
    const OsPlatform platform = CurrentOsVersion().platform;
    for (const SetupNameSource& source : kSetupNameSources) {
        if (source.platform != platform) continue;
        wchar_t name[kMaxText] = {};
        // A missing key yields the empty default, and the check below then rejects the empty name;
        // len excludes the terminator.
        const DWORD len = ::GetPrivateProfileStringW(source.section != nullptr ? source.section : driver.name.c_str(),
                                                     source.key, L"", name, kMaxText, driver.dataFile.c_str());
        std::wstring setupName(name, len);
        // With no comma, find returns npos and substr(0, npos) keeps the whole name.
        if (source.cutAtComma) setupName = setupName.substr(0, setupName.find(L','));
        if (setupName.empty() || setupName.size() > kMaxSetupNameChars) return false;
        out.driverDir = driver.folder;
        out.path = driver.folder + L'\\' + setupName;
        // out is filled even when the joined path is too long; the caller sees only false.
        return out.path.size() < kMaxText;
    }
    return false;
}

bool LocateByPrinter(const wchar_t* printerName, SetupLocation& out) {
    DriverFiles driver;
    // A null or empty name fails before the spooler is asked.
    return printerName != nullptr && *printerName != L'\0' && DriverFilesOfPrinter(printerName, driver) &&
           SetupDataOfDriver(driver, out);
}

bool LocateByDriver(const wchar_t* driverName, SetupLocation& out) {
    DriverFiles driver;
    return driverName != nullptr && *driverName != L'\0' && DriverFilesByName(driverName, driver) &&
           SetupDataOfDriver(driver, out);
}

std::u16string SystemFolder() {
    wchar_t dir[MAX_PATH] = {};
    const UINT len = ::GetSystemDirectoryW(dir, MAX_PATH);
    // A result of MAX_PATH or more is the size GetSystemDirectoryW would have needed, so the
    // folder is left empty.
    return len > 0 && len < MAX_PATH ? U16Text(std::wstring_view(dir, len)) : std::u16string();
}

// Identity and state of a file: a cached parse is reused only while all of it is unchanged.
struct FileStamp {
    // Volume and file index identify the file; write time and size tell whether it changed.
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    DWORD writeHigh = 0;
    DWORD writeLow = 0;
    uint64_t size = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct CacheEntry {
    std::wstring path;
    SetupDataContext context;
    FileStamp stamp;
    std::shared_ptr<const SetupDataTables> tables;
};

// Parsed files shared by every thread of the process.
class ParseCache {
public:
    std::shared_ptr<const SetupDataTables> Find(const std::wstring& path, const SetupDataContext& context,
                                                const FileStamp& stamp) {
        // A copy of the shared pointer is returned, so the tables stay alive after the entry is
        // replaced or evicted.
        CriticalSectionLock hold(m_lock);
        for (const CacheEntry& e : m_entries) {
            if (e.path == path && e.context == context && e.stamp == stamp) return e.tables;
        }
        return nullptr;
    }

    void Store(CacheEntry entry) {
        CriticalSectionLock hold(m_lock);
        // An older parse for the same path and context is dropped first, so each pair has at most
        // one entry.
        std::erase_if(m_entries, [&](const CacheEntry& e) { return e.path == entry.path && e.context == entry.context; });
        // Entries are appended at the back and evicted from the front, so the ninth Store drops
        // the oldest stored entry. Find does not reorder, so eviction follows store order, not
        // use.
        if (m_entries.size() >= kCacheCapacity) m_entries.erase(m_entries.begin());
        m_entries.push_back(std::move(entry));
    }

private:
    CriticalSection m_lock;
    std::vector<CacheEntry> m_entries;
};

ParseCache& TheParseCache() {
    // A function-local static is initialised once, even when several threads reach it first at the
    // same time.
    static ParseCache cache;
    return cache;
}

// Reads and parses a setup data file, or takes the parse of the unchanged file from the cache.
std::shared_ptr<const SetupDataTables> LoadSetupData(const std::wstring& path, const std::wstring& driverDir) {
    // Shared write and delete access let the file open while others hold it. The stamp taken from
    // this handle then decides whether the cached parse still matches.
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.Get(), &info)) return nullptr;
    FileStamp stamp;
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.indexHigh = info.nFileIndexHigh;
    stamp.indexLow = info.nFileIndexLow;
    stamp.writeHigh = info.ftLastWriteTime.dwHighDateTime;
    stamp.writeLow = info.ftLastWriteTime.dwLowDateTime;
    stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Empty files and files over 16 MiB are refused before allocating, which also keeps the size
    // within the DWORD passed to ReadFile.
    if (stamp.size == 0 || stamp.size > kMaxSetupDataBytes) return nullptr;

    // The context is part of the cache key, so a different OS version, driver folder or system
    // folder causes a fresh parse.
    SetupDataContext context;
    context.os = CurrentOsVersion();
    context.driverDir = U16Text(driverDir);
    context.systemDir = SystemFolder();
    ParseCache& cache = TheParseCache();
    if (auto cached = cache.Find(path, context, stamp)) return cached;

    std::string bytes(static_cast<size_t>(stamp.size), '\0');
    DWORD read = 0;
    // A short read fails the load instead of parsing part of the file.
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size()) {
        return nullptr;
    }
    auto tables = std::make_shared<SetupDataTables>();
    // A failed parse is not cached, so the next call reads the file again.
    if (!ParseSetupData(bytes, DecodeSystemCodePage, context, *tables)) return nullptr;
    cache.Store(CacheEntry{path, std::move(context), stamp, tables});
    return tables;
}

std::shared_ptr<const SetupDataTables> LoadByPrinterOrDriver(const wchar_t* printerName, const wchar_t* driverName) {
    SetupLocation location;
    CTraceScope trace(L"LoadByPrinterOrDriver");
    // A non-empty printer name takes precedence; driverName is used only when printerName is null
    // or empty.
    const bool found = (printerName != nullptr && *printerName != L'\0') ? LocateByPrinter(printerName, location)
                                                                         : LocateByDriver(driverName, location);
    if (!found) {
        trace.Printf(L"no setup data for printer \"%s\" driver \"%s\"\n", printerName ? printerName : L"",
                     driverName ? driverName : L"");
        return nullptr;
    }
    auto tables = LoadSetupData(location.path, location.driverDir);
    if (!tables) trace.Printf(L"cannot read %s\n", location.path.c_str());
    return tables;
}

std::shared_ptr<const SetupDataTables> LoadFile(const wchar_t* filePath) {
    if (filePath == nullptr || *filePath == L'\0') return nullptr;
    // The first call returns the size including the terminator, and the second returns the length
    // without it. A len not below needed means the result did not fit.
    const DWORD needed = ::GetFullPathNameW(filePath, 0, nullptr, nullptr);
    if (needed == 0) return nullptr;
    std::wstring full(needed, L'\0');
    const DWORD len = ::GetFullPathNameW(filePath, needed, full.data(), nullptr);
    if (len == 0 || len >= needed) return nullptr;
    full.resize(len);
    // The file's own folder serves as driverDir, so DRIVERDIR inside the file resolves to the
    // folder the file lies in.
    return LoadSetupData(full, FolderOf(full));
}

std::wstring StringOf(const std::shared_ptr<const SetupDataTables>& tables, const wchar_t* keyPath,
                      const wchar_t* valueName) {
    // A failed load arrives here as null tables and gives "".
    if (!tables || keyPath == nullptr || valueName == nullptr) return {};
    return WideText(LookupSetupString(*tables, U16Text(keyPath), U16Text(valueName)));
}

LONG NumberOf(const std::shared_ptr<const SetupDataTables>& tables, const wchar_t* keyPath, const wchar_t* valueName) {
    if (!tables || keyPath == nullptr || valueName == nullptr) return -1;
    const std::optional<uint32_t> number = LookupSetupNumber(*tables, U16Text(keyPath), U16Text(valueName));
    // The DWORD is cast to LONG, so values above 0x7FFFFFFF come back negative; for example
    // 0xFFFFFFFE gives -2.
    return number ? static_cast<LONG>(*number) : -1;
}

}  // namespace

std::wstring GetPrivateRegString(const wchar_t* keyPath, const wchar_t* valueName, const wchar_t* printerName,
                                 const wchar_t* driverName) {
    CTraceScope trace(L"GetPrivateRegString");
    // Null key arguments return before any spooler lookup or file read.
    if (keyPath == nullptr || valueName == nullptr) return {};
    return StringOf(LoadByPrinterOrDriver(printerName, driverName), keyPath, valueName);
}

LONG GetPrivateRegNumber(const wchar_t* keyPath, const wchar_t* valueName, const wchar_t* printerName,
                         const wchar_t* driverName) {
    CTraceScope trace(L"GetPrivateRegNumber");
    if (keyPath == nullptr || valueName == nullptr) return -1;
    return NumberOf(LoadByPrinterOrDriver(printerName, driverName), keyPath, valueName);
}

bool LocateSetupDataByPrinter(const wchar_t* printerName, std::wstring& path) {
    CTraceScope trace(L"LocateSetupDataByPrinter");
    SetupLocation location;
    // path is cleared first, so a false result always leaves it empty.
    path.clear();
    if (!LocateByPrinter(printerName, location)) return false;
    path = std::move(location.path);
    return true;
}

bool LocateSetupDataByDriver(const wchar_t* driverName, std::wstring& path) {
    CTraceScope trace(L"LocateSetupDataByDriver");
    SetupLocation location;
    path.clear();
    if (!LocateByDriver(driverName, location)) return false;
    path = std::move(location.path);
    return true;
}

std::wstring GetPrivateRegStringFromFile(const wchar_t* filePath, const wchar_t* keyPath, const wchar_t* valueName) {
    if (keyPath == nullptr || valueName == nullptr) return {};
    return StringOf(LoadFile(filePath), keyPath, valueName);
}

LONG GetPrivateRegNumberFromFile(const wchar_t* filePath, const wchar_t* keyPath, const wchar_t* valueName) {
    if (keyPath == nullptr || valueName == nullptr) return -1;
    return NumberOf(LoadFile(filePath), keyPath, valueName);
}

}  // namespace zev
