// Sounds from a module's wave resources, a seam: products call PlayModuleSound and StopSounds
// (PlaySoundW); tests install a recording double with ScopedSeam<SoundPlayer> to see what the
// system decided to play.
//
//   bool started = zev::PlayModuleSound(module, soundId);   // asynchronous, no default sound
//   if (started) zev::StopSounds();
#pragma once

#include <windows.h>

#include "foundation/seam.h"

namespace zev {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the wave resource soundId of module without waiting; true when it started.
    virtual bool Play(HMODULE module, UINT soundId) = 0;
    // Ends every sound this process plays.
    virtual void Stop() = 0;
};
template <>
SoundPlayer& SystemSeam<SoundPlayer>();

bool PlayModuleSound(HMODULE module, UINT soundId);
void StopSounds();

}  // namespace zev
