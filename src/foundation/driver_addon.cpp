/*
 * Finds an optional add-on library named in a printer driver's data file, loads it from the
 * driver's folder and binds its registry functions by ordinal. One process-wide add-on, guarded by
 * a mutex, is shared by all callers. While it is active, opening or creating keys of one fixed
 * form under HKEY_LOCAL_MACHINE goes through the add-on, and each key it returns is remembered so
 * that RegCloseKeyRouted hands it back to the add-on rather than to the system; other keys use the
 * system registry.
 */
#include "foundation/driver_addon.h"

#include <cwchar>
#include <iterator>
#include <mutex>
#include <set>

#include "foundation/driver_files.h"
#include "foundation/fault_guard.h"
#include "foundation/os_version.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

bool AddonApplies() {
    const OsVersion v = CurrentOsVersion();
    // Only the NT platform from major version 5 on uses the add-on.
    return v.platform == OsPlatform::WinNT && v.major >= 5;
}

template <typename Fn>
bool BindOrdinal(HMODULE module, WORD ordinal, Fn& fn) {
    // MAKEINTRESOURCEA puts the ordinal in the low word of the name pointer, which GetProcAddress
    // takes as an ordinal.
    fn = reinterpret_cast<Fn>(::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
    return fn != nullptr;
}

bool StartsWithIgnoringCase(const wchar_t* text, size_t length, const wchar_t* prefix) {
    const size_t n = std::wcslen(prefix);
    // The length check keeps the comparison inside text when text is shorter than prefix.
    return length >= n && ::CompareStringOrdinal(text, static_cast<int>(n), prefix, static_cast<int>(n), TRUE) ==
                              CSTR_EQUAL;
}

bool EndsWithIgnoringCase(const wchar_t* text, size_t length, const wchar_t* suffix) {
    // Compares the last n characters of text.
    const size_t n = std::wcslen(suffix);
    return length >= n && ::CompareStringOrdinal(text + length - n, static_cast<int>(n), suffix,
                                                 static_cast<int>(n), TRUE) == CSTR_EQUAL;
}

// The process's add-on and the keys it opened. Never destroyed: the library stays loaded until
// the process ends (unloading from a library's detach would not be safe).
struct ProcessAddon {
    std::mutex lock;
    CDriverAddon addon;
    std::set<HKEY> routedKeys;
};

ProcessAddon& Process() {
    // Made once on first use (thread-safe as a function-local static) and never deleted.
    static ProcessAddon* state = new ProcessAddon;
    return *state;
}

}  // namespace

bool LocateDriverAddon(int kind, const wchar_t* name, std::wstring& path) {
    path.clear();
    if (name == nullptr || name[0] == L'\0') return false;
    DriverFiles files;
    switch (kind) {
        case kAddonByPrinter:
            // The printer or driver name is looked up in the system to find the driver's data file
            // and folder.
            if (!GetDriverFilesOfPrinter(name, files)) return false;
            break;
        case kAddonByDriver:
            if (!GetDriverFilesOfDriver(name, files)) return false;
            break;
        case kAddonByDataFile:
            // A data file given directly names its own folder as the driver folder.
            files.dataFile = name;
            files.driverFolder = FolderOf(name);
            break;
        default: return false;
    }
    // Without its folder the add-on would be looked up by a bare name: not used then.
    if (files.driverFolder.empty()) return false;
    std::wstring addonName = ReadDataFileString(files.dataFile.c_str(), kAddonLibraryKey, kMaxText);
    // An over-long name from the data file refuses the add-on instead of being cut.
    if (addonName.size() > kMaxAddonNameChars) return false;
    if (addonName.empty()) addonName = addon::kDefaultAddonName;
    // A name with path parts would reach outside the driver folder, so only plain file names are
    // joined.
    if (!IsPlainFileName(addonName.c_str())) return false;
    wchar_t full[kMaxText] = {};
    if (!JoinPath(files.driverFolder, addonName.c_str(), full, kMaxText)) return false;
    path = full;
    return true;
}

int CDriverAddon::Load(const wchar_t* fullPath) {
    // Released first, so any failure leaves the add-on inactive.
    Release();
    if (!IsFullPath(fullPath)) return kAddonFailed;
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own folder the first place its
    // dependencies are looked for.
    ScopedLibrary library(::LoadLibraryExW(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library) return kAddonFailed;
    const HMODULE m = library.Get();
    AddonRegistryFunctions f;
    // All nine entry points must bind; a single missing one refuses the library.
    const bool bound = BindOrdinal(m, addon::kOrdRegOpenKeyExW, f.openKey) &&
                       BindOrdinal(m, addon::kOrdRegCreateKeyExW, f.createKey) &&
                       BindOrdinal(m, addon::kOrdRegCloseKey, f.closeKey) &&
                       BindOrdinal(m, addon::kOrdRegQueryValueExW, f.queryValue) &&
                       BindOrdinal(m, addon::kOrdRegSetValueExW, f.setValue) &&
                       BindOrdinal(m, addon::kOrdRegDeleteValueW, f.deleteValue) &&
                       BindOrdinal(m, addon::kOrdRegDeleteKeyW, f.deleteKey) &&
                       BindOrdinal(m, addon::kOrdRegEnumKeyExW, f.enumKey) &&
                       BindOrdinal(m, addon::kOrdRegEnumValueW, f.enumValue);
    if (!bound) {
        TraceOutText(L"CDriverAddon: an entry point is missing", fullPath);
        return kAddonFailed;
    }
    m_functions = f;
    // Only after every binding succeeds does the library move into m_library, so a refused library
    // is not kept.
    m_library = std::move(library);
    return kAddonActive;
}

int CDriverAddon::Initialize(int kind, const wchar_t* name) {
    Release();
    if (!AddonApplies()) return kAddonNotApplicable;
    std::wstring path;
    if (!LocateDriverAddon(kind, name, path)) return kAddonFailed;
    // A driver with no add-on file is not an error: the system registry is used.
    if (!FileExists(path.c_str())) return kAddonNotApplicable;
    return Load(path.c_str());
}

void CDriverAddon::Release() {
    m_functions = {};
    m_library.Reset();
}

int InitializeDriverAddon(int kind, const wchar_t* name) {
    ProcessAddon& p = Process();
    std::lock_guard<std::mutex> guard(p.lock);
    // Once active, later calls keep the first add-on and ignore kind and name.
    if (p.addon.Active()) return kAddonActive;
    return p.addon.Initialize(kind, name);
}

bool IsDriverAddonActive() {
    ProcessAddon& p = Process();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.addon.Active();
}

void ReleaseDriverAddon() {
    ProcessAddon& p = Process();
    std::lock_guard<std::mutex> guard(p.lock);
    p.addon.Release();
}

bool IsAddonRoutedKey(HKEY root, const wchar_t* subKey) {
    static constexpr wchar_t kPrefix[] = L"Software\\ORVIK\\";
    static constexpr wchar_t kSuffix[] = L" IO_URL";
    if (root != HKEY_LOCAL_MACHINE || subKey == nullptr) return false;
    const size_t length = std::wcslen(subKey);
    const size_t prefix = std::size(kPrefix) - 1;
    const size_t suffix = std::size(kSuffix) - 1;
    // A subKey of exactly prefix plus suffix has an empty driver name and is refused.
    if (length <= prefix + suffix) return false;  // the driver name is not empty
    if (!StartsWithIgnoringCase(subKey, length, kPrefix) || !EndsWithIgnoringCase(subKey, length, kSuffix))
        return false;
    // One key level: the driver name holds no further "\".
    for (size_t i = prefix; i < length - suffix; ++i) {
        if (subKey[i] == L'\\') return false;
    }
    return true;
}

LSTATUS RegOpenKeyRouted(HKEY root, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (IsAddonRoutedKey(root, subKey)) {
        ProcessAddon& p = Process();
        std::lock_guard<std::mutex> guard(p.lock);
        // The lock stays held through the add-on's call, so it cannot be released meanwhile.
        if (p.addon.Active()) {
            const PFN_AddonRegOpenKeyExW openKey = p.addon.Functions().openKey;
            const LSTATUS status =
                GuardedCall(ERROR_NOACCESS, [&] { return openKey(root, subKey, options, access, result); });
            // Recorded so that closing this handle goes back to the add-on.
            if (status == ERROR_SUCCESS && *result != nullptr) p.routedKeys.insert(*result);
            return status;
        }
    }
    // Non-matching keys, or an inactive add-on, use the system registry.
    return ::RegOpenKeyExW(root, subKey, options, access, result);
}

LSTATUS RegCreateKeyRouted(HKEY root, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result,
                           DWORD* disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (IsAddonRoutedKey(root, subKey)) {
        ProcessAddon& p = Process();
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.addon.Active()) {
            const PFN_AddonRegCreateKeyExW createKey = p.addon.Functions().createKey;
            const LSTATUS status = GuardedCall(ERROR_NOACCESS, [&] {
                // The reserved word, class and security attributes are passed as 0 and null, as in
                // the system call below.
                return createKey(root, subKey, 0, nullptr, options, access, nullptr, result, disposition);
            });
            if (status == ERROR_SUCCESS && *result != nullptr) p.routedKeys.insert(*result);
            return status;
        }
    }
    return ::RegCreateKeyExW(root, subKey, 0, nullptr, options, access, nullptr, result, disposition);
}

LSTATUS RegCloseKeyRouted(HKEY key) {
    if (key == nullptr) return ERROR_INVALID_HANDLE;
    {
        ProcessAddon& p = Process();
        std::lock_guard<std::mutex> guard(p.lock);
        auto it = p.routedKeys.find(key);
        if (it != p.routedKeys.end()) {
            // Erased before closing, so the handle is forgotten whatever the close returns.
            p.routedKeys.erase(it);
            if (p.addon.Active()) {
                const PFN_AddonRegCloseKey closeKey = p.addon.Functions().closeKey;
                return GuardedCall(ERROR_NOACCESS, [&] { return closeKey(key); });
            }
        }
    }
    // Keys not opened through the add-on, and routed keys whose add-on has been released since,
    // are closed by the system.
    return ::RegCloseKey(key);
}

}  // namespace zev
