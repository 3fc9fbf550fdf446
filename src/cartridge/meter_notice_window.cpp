/*
 * Swaps a window into a progress meter's notice-window option and later restores the previous one.
 * Take first gives back any earlier takeover, so takeovers never nest. GiveBack forgets the meter,
 * so calling it again does nothing.
 */
#include "cartridge/meter_notice_window.h"

#include "progress/progress_meter.h"

namespace zev {

void CMeterNoticeWindow::Take(CProgressMeter* meter, HWND window) {
    GiveBack();
    if (meter == nullptr) return;
    ULONG_PTR previous = 0;
    meter->GetMeterOption(kMeterOptionNoticeWindow, &previous);
    m_previous = reinterpret_cast<HWND>(previous);
    m_meter = meter;
    meter->SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(window));
}

void CMeterNoticeWindow::GiveBack() {
    if (m_meter == nullptr) return;
    m_meter->SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(m_previous));
    m_meter = nullptr;
}

}  // namespace zev
