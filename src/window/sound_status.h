// The sound of the status window's status updates (CDetail::SetSoundStatus): while a job prints,
// a status whose notification sounds plays its sound once per change of the simple status
// number; while the printer is only watched nothing plays.
//
//   CSoundStatus sound(std::make_unique<CWaveSoundPlayer>(driver, model, printer, resources));
//   sound.SetSoundStatus(status, pollingThreadPrints, targetKey);   // at each status update
#pragma once

#include <cstdint>
#include <memory>

#include "status/printer_status.h"
#include "window/wave_sound_player.h"

namespace zev {

class CSoundStatus {
public:
    // An unusable (or missing) player is dropped: no sound then.
    explicit CSoundStatus(std::unique_ptr<CWaveSoundPlayer> player);

    bool HasPlayer() const noexcept { return m_player != nullptr; }

    // One status update. printing: the polling thread's printing flag; targetKey: the printer's
    // registration (its SoundNotifyEnable and Notify switches decide whether the status sounds).
    void SetSoundStatus(const CPrinterStatus* status, bool printing, const wchar_t* targetKey);

    // Stops a playing sound and drops the player (the window's end).
    void Shutdown();

    // The simple status number of the last sound decision; -1 after a status without a job.
    int32_t LastSound() const noexcept { return m_lastSound; }

private:
    std::unique_ptr<CWaveSoundPlayer> m_player;
    int32_t m_lastSound = -1;
};

}  // namespace zev
