// The status monitor's resource module and picture (bitmap) module of the process. Texts, dialogs
// and pictures of the windows, the cartridge dialogs and the tray agent come from here. Both are
// driver files and so outside input: they are mapped as data, none of their code runs. A model
// without a picture module of its own takes its pictures from the resource module.
//
// Readers take a snapshot (Current) and keep it for as long as they use the handles: a module
// stays loaded while any snapshot of it lives, even when the process switches to other modules.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "foundation/scoped_handle.h"

namespace zev {

class CResourceModules {
public:
    // One loaded pair.
    class Modules {
    public:
        Modules(ScopedLibrary resources, ScopedLibrary pictures, std::wstring resourcePath,
                std::wstring bitmapPath);
        Modules(const Modules&) = delete;
        Modules& operator=(const Modules&) = delete;

        // Module of texts and dialogs.
        HMODULE Texts() const { return m_resources.Get(); }
        // Module of pictures: the picture module, or the resource module when there is none.
        HMODULE Pictures() const { return m_pictures ? m_pictures.Get() : m_resources.Get(); }
        bool HasOwnPictures() const { return m_pictures.Valid(); }
        const std::wstring& ResourcePath() const { return m_resourcePath; }
        const std::wstring& BitmapPath() const { return m_bitmapPath; }

        // String id of the resource module; false (out empty) when it has none.
        bool LoadText(UINT id, std::wstring& out) const;

    private:
        ScopedLibrary m_resources;
        ScopedLibrary m_pictures;
        std::wstring m_resourcePath;
        std::wstring m_bitmapPath;
    };
    using Snapshot = std::shared_ptr<const Modules>;

    // The holder of the process.
    static CResourceModules& Process();

    CResourceModules() = default;
    CResourceModules(const CResourceModules&) = delete;
    CResourceModules& operator=(const CResourceModules&) = delete;

    // Makes the modules at these full paths current; bitmapPath may be null or empty. Paths equal
    // to the current ones (ignoring case) keep what is loaded. False, with no modules current,
    // when the resource module path is not a full path or the file does not load; a picture
    // module that does not load leaves the pictures to the resource module.
    bool Load(const wchar_t* resourcePath, const wchar_t* bitmapPath);

    // The current modules; null when none are loaded.
    Snapshot Current() const;

    // No modules current; they are unloaded once the last snapshot is gone.
    void Release();

private:
    mutable std::mutex m_lock;
    Snapshot m_current;
};

}  // namespace zev
