/*
 * Holds the status window's copy of the progress record with three flags: valid, completed and
 * enabled. MarkCompleted changes the stored copy only after SetProgressData has made it valid.
 */
#include "progress/progress_info.h"

namespace zev {

void CProgressInfo::SetProgressData(const ProgressData& data) {
    m_data = data;
    m_bValid = true;
    m_bCompleted = false;
}

int CProgressInfo::GetProgressData(ProgressData& out, int force) const {
    // An option of 0 hides the record unless force is exactly 1; for example, force 2 still gives
    // 0.
    if (m_bValid && (m_data.dwParam != 0 || force == 1)) {
        out = m_data;
        return 1;
    }
    out = ProgressData{};
    return 0;
}

void CProgressInfo::ResetProgress() {
    m_data = ProgressData{};
    m_bValid = false;
    m_bCompleted = false;
    m_bEnabled = true;
}

void CProgressInfo::MarkCompleted() {
    if (!m_bValid) return;
    m_bCompleted = true;
    m_data.dwProgress[0] = 100;
    m_data.dwProgress[1] = 100;
    m_data.bExtraRead = 1;
    m_data.dwExtra = 0;
}

}  // namespace zev
