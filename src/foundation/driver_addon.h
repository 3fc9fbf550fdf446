// The driver add-on library: a driver component whose registry functions replace the system's
// for the ink-ordering key HKEY_LOCAL_MACHINE\Software\ORVIK\<driver name> IO_URL. It is used
// only on NT 5.0 and later, loaded once per process by full path from the driver folder, and
// only when all of its registry entry points are present.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/driver_addon_api.h"
#include "foundation/scoped_handle.h"

namespace zev {

// Key of the driver's data file naming the add-on library (in the driver folder).
constexpr wchar_t kAddonLibraryKey[] = L"OVAUDF01";
constexpr size_t kMaxAddonNameChars = 63;

// How the driver is found.
constexpr int kAddonByPrinter = 1;   // name is a printer name
constexpr int kAddonByDriver = 2;    // name is a driver name
constexpr int kAddonByDataFile = 3;  // name is the full path of the driver's data file

// Results of initialisation.
constexpr int kAddonActive = 1;
constexpr int kAddonNotApplicable = 0;  // platform before NT 5.0, or the driver has no add-on file
constexpr int kAddonFailed = -1;        // driver not found, or the add-on does not load or lacks an entry point

// Full path of the driver's add-on: driver folder + "\" + OVAUDF01 of the data file (at most 63
// characters, a plain file name), or + "KXADDON1.DLL" when the key is empty. False when the
// driver is unknown, its folder cannot be determined or the name is not usable.
bool LocateDriverAddon(int kind, const wchar_t* name, std::wstring& path);

struct AddonRegistryFunctions {
    PFN_AddonRegOpenKeyExW openKey = nullptr;
    PFN_AddonRegCreateKeyExW createKey = nullptr;
    PFN_AddonRegCloseKey closeKey = nullptr;
    PFN_AddonRegQueryValueExW queryValue = nullptr;
    PFN_AddonRegSetValueExW setValue = nullptr;
    PFN_AddonRegDeleteValueW deleteValue = nullptr;
    PFN_AddonRegDeleteKeyW deleteKey = nullptr;
    PFN_AddonRegEnumKeyExW enumKey = nullptr;
    PFN_AddonRegEnumValueW enumValue = nullptr;
};

// One loaded add-on library.
class CDriverAddon {
public:
    CDriverAddon() = default;
    CDriverAddon(const CDriverAddon&) = delete;
    CDriverAddon& operator=(const CDriverAddon&) = delete;

    // Locates, loads and binds the add-on of a driver (kind and name as for LocateDriverAddon).
    int Initialize(int kind, const wchar_t* name);
    // Loads and binds the library at fullPath: kAddonActive or kAddonFailed.
    int Load(const wchar_t* fullPath);
    void Release();

    bool Active() const { return m_library.Valid(); }
    const AddonRegistryFunctions& Functions() const { return m_functions; }

private:
    ScopedLibrary m_library;
    AddonRegistryFunctions m_functions;
};

// The process's add-on: initialised by the first call that succeeds; later calls give
// kAddonActive without loading again. Kept until ReleaseDriverAddon or the end of the process.
int InitializeDriverAddon(int kind, const wchar_t* name);
bool IsDriverAddonActive();
void ReleaseDriverAddon();

// Releases the add-on at the end of a scope only when the add-on was not bound when the scope
// began: a call that bound it gives it back, a binding of the caller's stays.
class AddonBindingScope {
public:
    AddonBindingScope() : m_wasActive(IsDriverAddonActive()) {}
    ~AddonBindingScope() {
        if (!m_wasActive) ReleaseDriverAddon();
    }
    AddonBindingScope(const AddonBindingScope&) = delete;
    AddonBindingScope& operator=(const AddonBindingScope&) = delete;

private:
    bool m_wasActive;
};

// True for HKEY_LOCAL_MACHINE with "Software\ORVIK\<name> IO_URL" (ignoring case).
bool IsAddonRoutedKey(HKEY root, const wchar_t* subKey);

// Registry key opening, creation and closing: the add-on key goes through the process's add-on
// while it is active, every other key (and every key while no add-on is active) to the system.
// Keys opened through the add-on are closed through it.
LSTATUS RegOpenKeyRouted(HKEY root, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegCreateKeyRouted(HKEY root, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result,
                           DWORD* disposition);
LSTATUS RegCloseKeyRouted(HKEY key);

namespace traits {
struct RoutedKey {
    static HKEY Invalid() noexcept { return nullptr; }
    static bool IsValid(HKEY k) noexcept { return k != nullptr; }
    static void Close(HKEY k) noexcept { RegCloseKeyRouted(k); }
};
}  // namespace traits

// Owner of a key from RegOpenKeyRouted or RegCreateKeyRouted.
using ScopedRoutedKey = ScopedResource<HKEY, traits::RoutedKey>;

}  // namespace zev
