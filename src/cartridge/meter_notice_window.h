// Taking over the notice window of a job's progress meter for as long as a dialog answers one of
// the job's waits: the meter's notices then reach the dialog, and the window that had them before
// gets them back when the owner goes, on every path (an unusual end included).
#pragma once

#include <windows.h>

namespace zev {

class CProgressMeter;

class CMeterNoticeWindow {
public:
    CMeterNoticeWindow() = default;
    ~CMeterNoticeWindow() { GiveBack(); }
    CMeterNoticeWindow(const CMeterNoticeWindow&) = delete;
    CMeterNoticeWindow& operator=(const CMeterNoticeWindow&) = delete;

    // Remembers the meter's notice window and makes window the notice window (no meter: nothing).
    void Take(CProgressMeter* meter, HWND window);
    // Gives the remembered window back to the meter; the second call does nothing.
    void GiveBack();

    // The window that had the notices before.
    HWND Previous() const { return m_previous; }
    bool Taken() const { return m_meter != nullptr; }

private:
    CProgressMeter* m_meter = nullptr;
    HWND m_previous = nullptr;
};

}  // namespace zev
