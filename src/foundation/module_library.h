// The driver's module library: loaded by full path, its four entry points bound (all of them or
// the library is not used), initialised for one driver, asked for information, and released -
// LMWUnInitialize, then unload - when the object goes away, on every path.
#pragma once

#include <windows.h>

#include <cstddef>

#include "foundation/module_library_api.h"
#include "foundation/scoped_handle.h"

namespace zev {

class CModuleLibrary {
public:
    CModuleLibrary() = default;
    ~CModuleLibrary() { Release(); }
    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    // Loads the library at fullPath (a drive or UNC path) and binds LMWInitialize,
    // LMWGetLibraryPath, LMWGetInformation and LMWUnInitialize. False, with nothing held, when
    // the path is not full, the file does not load or an entry point is missing.
    bool Load(const wchar_t* fullPath);
    bool Loaded() const { return m_library.Valid(); }

    // LMWInitialize(1, {driver, data file, -1}); true when it gives 1 and a handle.
    bool Initialize(const wchar_t* driverName, const wchar_t* dataFile);
    bool Initialized() const { return m_initialized; }

    // LMWGetInformation(section, key) into out[outChars]; true when it gives 1 and out holds a
    // terminated text.
    bool GetInformation(const wchar_t* section, const wchar_t* key, wchar_t* out, size_t outChars);

    // LMWUnInitialize when initialised, then unload.
    void Release();

private:
    ScopedLibrary m_library;
    PFN_LMWInitialize m_initialize = nullptr;
    PFN_LMWGetLibraryPath m_getLibraryPath = nullptr;
    PFN_LMWGetInformation m_getInformation = nullptr;
    PFN_LMWUnInitialize m_unInitialize = nullptr;
    HANDLE m_handle = nullptr;
    bool m_initialized = false;
};

}  // namespace zev
