// The status window's copy of the last progress record, with the flags that decide whether the
// progress display is shown.
#pragma once

#include "progress/progress_data.h"

namespace zev {

class CProgressInfo {
public:
    CProgressInfo() { ResetProgress(); }

    // Stores a copy: valid set, completed cleared.
    void SetProgressData(const ProgressData& data);
    // Copies the record and returns 1 when it is valid and (its option is non-zero or force is
    // 1); otherwise out is zero-filled and the result is 0.
    int GetProgressData(ProgressData& out, int force) const;
    // Record zero, valid and completed cleared, enabled set.
    void ResetProgress();
    // On a valid record: completed set, progress 100 of 100, extra read with value 0.
    void MarkCompleted();

    bool IsValid() const { return m_bValid; }
    bool IsCompleted() const { return m_bCompleted; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

private:
    ProgressData m_data{};
    bool m_bValid = false;
    bool m_bCompleted = false;
    bool m_bEnabled = true;
};

}  // namespace zev
