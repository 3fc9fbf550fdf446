/*
 * Plays and stops a module's wave resources through the SoundPlayer seam. PlayModuleSound refuses
 * a null module and otherwise asks the current seam, whose system version is one static
 * SystemSoundPlayer calling PlaySoundW.
 */
#include "foundation/sound_player.h"

#include <mmsystem.h>

namespace zev {

namespace {

class SystemSoundPlayer final : public SoundPlayer {
public:
    bool Play(HMODULE module, UINT soundId) override {
        // With SND_NODEFAULT a missing resource stays silent and returns false instead of playing
        // the system sound.
        return ::PlaySoundW(MAKEINTRESOURCEW(soundId), module, SND_RESOURCE | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC) !=
               FALSE;
    }
    void Stop() override { ::PlaySoundW(nullptr, nullptr, SND_PURGE); }
};

}  // namespace

template <>
SoundPlayer& SystemSeam<SoundPlayer>() {
    static SystemSoundPlayer player;
    return player;
}

bool PlayModuleSound(HMODULE module, UINT soundId) {
    if (module == nullptr) return false;
    return CurrentSeam<SoundPlayer>().Play(module, soundId);
}

void StopSounds() {
    CurrentSeam<SoundPlayer>().Stop();
}

}  // namespace zev
