/*
 * Keeps the process's current pair of resource and picture modules as a shared snapshot guarded by
 * a mutex. Load swaps in a new snapshot and Release clears it. Readers that hold an older snapshot
 * keep its modules mapped until they drop it.
 */
#include "foundation/resource_modules.h"

#include <utility>

#include "foundation/driver_files.h"
#include "foundation/resource_text.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// Resources only: the module is mapped as an image so that templates and pictures are found as in
// a loaded library, but no entry point of it runs.
ScopedLibrary LoadAsData(const std::wstring& path) {
    // A relative path is refused, so the loader is never left to find the file through a search
    // path.
    if (path.empty() || !IsFullPath(path.c_str())) return ScopedLibrary();
    return ScopedLibrary(
        ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    // The comparison is ordinal and case-insensitive, independent of the user's locale.
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

CResourceModules::Modules::Modules(ScopedLibrary resources, ScopedLibrary pictures, std::wstring resourcePath,
                                   std::wstring bitmapPath)
    : m_resources(std::move(resources)),
      m_pictures(std::move(pictures)),
      m_resourcePath(std::move(resourcePath)),
      m_bitmapPath(std::move(bitmapPath)) {}

bool CResourceModules::Modules::LoadText(UINT id, std::wstring& out) const {
    return LoadResourceText(Texts(), id, out);
}

CResourceModules& CResourceModules::Process() {
    static CResourceModules holder;
    return holder;
}

bool CResourceModules::Load(const wchar_t* resourcePath, const wchar_t* bitmapPath) {
    const std::wstring resource = resourcePath != nullptr ? resourcePath : L"";
    const std::wstring bitmap = bitmapPath != nullptr ? bitmapPath : L"";
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A match keeps the loaded modules and reports success without touching the files.
        if (m_current && SamePath(m_current->ResourcePath(), resource) && SamePath(m_current->BitmapPath(), bitmap))
            return true;
    }
    // Loaded outside the lock: readers are not held up by the loader.
    ScopedLibrary texts = LoadAsData(resource);
    Snapshot loaded;
    if (texts) {
        loaded = std::make_shared<const Modules>(std::move(texts), LoadAsData(bitmap), resource, bitmap);
    }
    Snapshot previous;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // previous takes the old snapshot out of the locked block, so its destruction, which may
        // unload modules, runs only after the mutex is released.
        previous = std::exchange(m_current, loaded);
    }
    return loaded != nullptr;
}

CResourceModules::Snapshot CResourceModules::Current() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_current;
}

void CResourceModules::Release() {
    Snapshot previous;
    std::lock_guard<std::mutex> lock(m_lock);
    // previous is declared before the lock guard, so it is destroyed after the guard and the
    // unload also happens outside the lock.
    previous = std::exchange(m_current, nullptr);
}

}  // namespace zev
