/*
 * Looks up a driver's support source in HKLM: first an existing KeyFile under the PSolver key's
 * "E" subkey, then under each of its subkeys in enumeration order, and only when no file is found
 * the TSupportURL value. Paths too long for kMaxText come back empty and are treated as absent.
 */
#include "window/support_source.h"

#include "foundation/reg_key.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

constexpr wchar_t kVendorKey[] = L"software\\ORVIK\\";
constexpr wchar_t kKeyFile[] = L"KeyFile";
constexpr wchar_t kSupportUrlValue[] = L"TSupportURL";

// A key path, or empty when it does not fit the fixed buffers of the system.
std::wstring KeyPath(const std::wstring& driverName, const wchar_t* suffix, const wchar_t* subKey = nullptr) {
    std::wstring path = kVendorKey + driverName + suffix;
    if (subKey) path += std::wstring(L"\\") + subKey;
    // An empty result means the path was too long; ExistingKeyFile and FindSupportSource treat it
    // as no key.
    return path.size() < kMaxText ? path : std::wstring();
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A directory of that name does not count as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "KeyFile" of a key when the file it names exists.
std::wstring ExistingKeyFile(const std::wstring& path) {
    if (path.empty()) return {};
    CRegKey key(HKEY_LOCAL_MACHINE, path.c_str());
    if (!key.IsOpen()) return {};
    wchar_t file[kMaxText] = {};
    if (!key.ReadString(kKeyFile, file) || IsEmptyText(file) || !FileExists(file)) return {};
    return file;
}

}  // namespace

SupportSource FindSupportSource(const std::wstring& driverName) {
    if (driverName.empty()) return {};
    const std::wstring solverKey = KeyPath(driverName, L" PSolver");
    std::wstring file = ExistingKeyFile(KeyPath(driverName, L" PSolver", L"E"));
    if (file.empty() && !solverKey.empty()) {
        CRegKey solver(HKEY_LOCAL_MACHINE, solverKey.c_str());
        wchar_t name[kMaxText] = {};
        // Stops at the first subkey whose KeyFile exists, at a failed enumeration, or at once when
        // the key did not open.
        for (DWORD i = 0; file.empty() && solver.IsOpen() && solver.EnumKey(i, name); ++i) {
            const std::wstring sub = solverKey + L"\\" + name;
            if (sub.size() < kMaxText) file = ExistingKeyFile(sub);
        }
    }
    if (!file.empty()) return {kSupportFile, file};
    const std::wstring urlKey = KeyPath(driverName, L" TS_URL", L"E");
    if (urlKey.empty()) return {};
    CRegKey key(HKEY_LOCAL_MACHINE, urlKey.c_str());
    wchar_t url[kMaxText] = {};
    if (key.IsOpen() && key.ReadString(kSupportUrlValue, url) && !IsEmptyText(url)) return {kSupportUrl, url};
    return {};
}

// Only opening the key is checked; no handler under it is read.
bool HasHtmlAssociation() {
    CRegKey key(HKEY_CLASSES_ROOT, L".HTM");
    return key.IsOpen();
}

}  // namespace zev
