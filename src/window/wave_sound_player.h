// The status window's sound player: the wave resources of the model's sound module - the library
// that the profile's language section names with WAVRES (a plain file name inside the driver's
// install folder), else the status monitor resource module - played through the SoundPlayer seam.
//
//   CWaveSoundPlayer player(driver, model, printer, resourceModule);
//   if (player.IsUsable()) player.Play(soundId);
#pragma once

#include <windows.h>

#include "foundation/scoped_handle.h"

namespace zev {

class CWaveSoundPlayer {
public:
    // Usable when the model's profile with a language section and the install folder are found
    // and a module is there: the WAVRES library (loaded as data), or sharedResources when the
    // section names none. sharedResources is not owned and never freed here.
    CWaveSoundPlayer(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName,
                     HMODULE sharedResources);
    // Stops a sound that may still play from the owned module before the module goes.
    ~CWaveSoundPlayer();
    CWaveSoundPlayer(const CWaveSoundPlayer&) = delete;
    CWaveSoundPlayer& operator=(const CWaveSoundPlayer&) = delete;

    bool IsUsable() const noexcept { return m_module != nullptr; }
    // Whether the sounds come from a WAVRES library of the model's own.
    bool HasOwnModule() const noexcept { return m_ownModule.Valid(); }

    // Starts the wave resource soundId asynchronously, without a default sound; remembers whether
    // it started.
    void Play(UINT soundId);
    // Ends the sound when the last play started.
    void Stop();

private:
    ScopedLibrary m_ownModule;
    HMODULE m_module = nullptr;
    bool m_started = false;
};

}  // namespace zev
