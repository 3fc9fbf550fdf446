// The status window's sounds and troubleshooting button, plugged into CDetail: the sound of each
// status the view gets, and the help of the current status on control 215 with the window's
// status results held back while it runs.
#pragma once

#include "window/detail_hooks.h"
#include "window/sound_status.h"
#include "window/trouble_shooting.h"

namespace zev {

class CDetailSounds final : public IDetailSounds {
public:
    explicit CDetailSounds(CDetail& detail);

    // Always true: the troubleshooting button works whether or not the model has sounds; without
    // a sound player the statuses are simply silent.
    bool Usable() const override { return true; }
    void SetSoundStatus(const CPrinterStatus& status) override;
    void OnTroubleshoot() override;
    void Stop() override;

    // The sound decision's state (for tests of the window).
    const CSoundStatus& Sound() const noexcept { return m_sound; }

private:
    TroublePrinter Printer() const;

    CDetail& m_detail;
    CSoundStatus m_sound;
    CTroubleShooting m_shooter;
};

}  // namespace zev
