/*
 * Plays a printer status's sound while a job prints, at most once per run of the same simple
 * status number, through a player kept only when usable.
 */
#include "window/sound_status.h"

#include "status/notification_rule.h"

namespace zev {

CSoundStatus::CSoundStatus(std::unique_ptr<CWaveSoundPlayer> player) {
    if (player && player->IsUsable()) m_player = std::move(player);
}

void CSoundStatus::SetSoundStatus(const CPrinterStatus* status, bool printing, const wchar_t* targetKey) {
    if (!printing || !m_player) {
        // Forgetting the last status makes the first status of the next print job decide again.
        m_lastSound = -1;
        return;
    }
    if (status == nullptr) return;
    const int32_t simple = status->GetSimpleStatusNo();
    if (simple == m_lastSound) return;
    int sound = 0;
    DecideNotification(targetKey, status->GetNotifyCategory(), nullptr, &sound);
    if (sound != 0) m_player->Play(static_cast<UINT>(status->GetSoundId()));
    m_lastSound = simple;
}

void CSoundStatus::Shutdown() {
    if (m_player) m_player->Stop();
    m_player.reset();
}

}  // namespace zev
