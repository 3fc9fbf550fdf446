/*
 * Picks the module whose wave resources the status window plays. That is either a WAVRES library
 * named in the profile's language section, loaded as data from the install folder and owned here,
 * or else the shared resource module passed in. Play and Stop act only when a module was found.
 * m_started records whether the last Play started a sound, so Stop ends only a sound that did
 * start.
 */
#include "window/wave_sound_player.h"

#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/language_section.h"
#include "foundation/sound_player.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"

namespace zev {

CWaveSoundPlayer::CWaveSoundPlayer(const wchar_t* driverName, const wchar_t* modelId, const wchar_t* printerName,
                                   HMODULE sharedResources) {
    CTraceScope trace(L"CWaveSoundPlayer::CWaveSoundPlayer");
    wchar_t profile[kMaxText] = {};
    wchar_t install[kMaxText] = {};
    wchar_t section[kMaxText] = {};
    DWORD sectionChars = kMaxText;
    // Any missing piece leaves m_module null, so the player is unusable and Play does nothing.
    if (!GetProfilePath(profile, kMaxText, driverName, modelId, printerName) ||
        SelectLanguageSection(section, &sectionChars, profile) < 0 ||
        !GetInstallPath(install, kMaxText, driverName, modelId, printerName)) {
        trace.Printf(L"no profile, language section or install folder");
        return;
    }
    wchar_t name[kMaxText] = {};
    // A zero result is taken as WAVRES being named. From then on the shared module is not used,
    // even when the named library fails to load, which leaves the player unusable.
    if (ReadLanguageString(L"WAVRES", name, kMaxText, profile) == 0) {
        // Only a plain name inside the install folder: a path would lead elsewhere.
        wchar_t path[kMaxText] = {};
        if (IsPlainFileName(name) && JoinPath(install, name, path, kMaxText)) {
            m_ownModule.Reset(::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        }
        m_module = m_ownModule.Get();
        trace.Printf(L"WAVRES %s: %s", name, m_module != nullptr ? L"loaded" : L"not loaded");
        return;
    }
    m_module = sharedResources;
}

CWaveSoundPlayer::~CWaveSoundPlayer() {
    // The sound must not go on reading a module that is freed under it.
    if (m_ownModule) Stop();
}

void CWaveSoundPlayer::Play(UINT soundId) {
    if (!IsUsable()) return;
    m_started = PlayModuleSound(m_module, soundId);
}

void CWaveSoundPlayer::Stop() {
    if (!IsUsable() || !m_started) return;
    StopSounds();
    m_started = false;
}

}  // namespace zev
