/*
 * Holds a driver's module library through its life. Load binds four exports, Initialize gets a
 * module handle, GetInformation asks values through that handle, and Release uninitialises and
 * unloads. The destructor and each new Load also run Release. Every call into the library goes
 * through GuardedCall with kForeignFault; the pointers and the handle are copied into locals
 * before the lambda uses them.
 */
#include "foundation/module_library.h"

#include <cwchar>

#include "foundation/driver_files.h"
#include "foundation/fault_guard.h"

namespace zev {

namespace {

// Casts the GetProcAddress result to the entry point's type; false when the export is missing.
template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(::GetProcAddress(module, name));
    return fn != nullptr;
}

}  // namespace

bool CModuleLibrary::Load(const wchar_t* fullPath) {
    // Drops any earlier library and handle before a new one is loaded.
    Release();
    if (!IsFullPath(fullPath)) return false;
    // Until it is moved into m_library, the local ScopedLibrary owns the module, so each early
    // return unloads it. LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own folder the start of
    // the search for its dependencies.
    ScopedLibrary library(::LoadLibraryExW(fullPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library) return false;
    const HMODULE m = library.Get();
    if (!Bind(m, "LMWInitialize", m_initialize) || !Bind(m, "LMWGetLibraryPath", m_getLibraryPath) ||
        !Bind(m, "LMWGetInformation", m_getInformation) || !Bind(m, "LMWUnInitialize", m_unInitialize)) {
        // Some pointers may already be bound. They are cleared here, and the module itself goes
        // with the local ScopedLibrary.
        m_initialize = nullptr;
        m_getLibraryPath = nullptr;
        m_getInformation = nullptr;
        m_unInitialize = nullptr;
        return false;
    }
    m_library = std::move(library);
    return true;
}

bool CModuleLibrary::Initialize(const wchar_t* driverName, const wchar_t* dataFile) {
    // A second Initialize is refused until Release has run.
    if (!Loaded() || m_initialized || driverName == nullptr || dataFile == nullptr) return false;
    LMWInitRecord record{driverName, dataFile, -1};
    HANDLE handle = nullptr;
    const PFN_LMWInitialize initialize = m_initialize;
    LMWInitRecord* recordPtr = &record;
    HANDLE* handlePtr = &handle;
    const LONG result =
        GuardedCall(kForeignFault, [&] { return initialize(kLmwInterfaceVersion, recordPtr, handlePtr); });
    // Only the result 1 counts as success; the handle is stored as the library gave it.
    if (result != kLmwSuccess) return false;
    m_handle = handle;
    m_initialized = true;
    return true;
}

bool CModuleLibrary::GetInformation(const wchar_t* section, const wchar_t* key, wchar_t* out, size_t outChars) {
    if (out == nullptr || outChars == 0) return false;
    out[0] = L'\0';
    if (!m_initialized || section == nullptr || key == nullptr) return false;
    // DWORD limits the capacity handed to the library.
    if (outChars > MAXDWORD) outChars = MAXDWORD;
    // The library writes into out; its last unit is kept as the terminator whatever it writes.
    out[outChars - 1] = L'\0';
    const PFN_LMWGetInformation getInformation = m_getInformation;
    const HANDLE handle = m_handle;
    const DWORD chars = static_cast<DWORD>(outChars);
    const LONG result =
        GuardedCall(kForeignFault, [&] { return getInformation(handle, section, key, out, chars); });
    // If the last unit is no longer NUL, the library wrote past the end of its text, and the
    // result is thrown away.
    if (result != kLmwSuccess || out[outChars - 1] != L'\0') {
        out[0] = L'\0';
        out[outChars - 1] = L'\0';
        return false;
    }
    return true;
}

void CModuleLibrary::Release() {
    // LMWUnInitialize runs only after a successful Initialize; its result is ignored.
    if (m_initialized) {
        const PFN_LMWUnInitialize unInitialize = m_unInitialize;
        const HANDLE handle = m_handle;
        GuardedCall(kForeignFault, [&] { return unInitialize(handle); });
        m_initialized = false;
        m_handle = nullptr;
    }
    // The module is unloaded only after LMWUnInitialize, since the function pointers point into
    // it.
    m_library.Reset();
    m_initialize = nullptr;
    m_getLibraryPath = nullptr;
    m_getInformation = nullptr;
    m_unInitialize = nullptr;
}

}  // namespace zev
