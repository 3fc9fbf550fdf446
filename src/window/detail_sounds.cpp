/*
 * Connects the status window to its sound player and its troubleshooting run. Every status the
 * view gets goes to CSoundStatus, together with whether the poller is printing. Control 215 runs
 * CTroubleShooting on a copy of the current status while the window's status results are held back
 * and automatic mode is off, and both flags are put back afterwards.
 */
#include "window/detail_sounds.h"

#include <memory>

#include "comm/status_notify.h"
#include "status/trouble_info.h"
#include "window/detail.h"

namespace zev {

CDetailSounds::CDetailSounds(CDetail& detail)
    : m_detail(detail),
      m_sound(std::make_unique<CWaveSoundPlayer>(detail.Start().driverName.c_str(), detail.Start().modelId.c_str(),
                                                 detail.Start().printerName.c_str(), detail.Resources())) {}

void CDetailSounds::SetSoundStatus(const CPrinterStatus& status) {
    CDetailBdStatus* poller = m_detail.Poller();
    // A missing poller counts as not printing.
    m_sound.SetSoundStatus(&status, poller != nullptr && poller->IsPrinting(), m_detail.TargetKey().c_str());
}

TroublePrinter CDetailSounds::Printer() const {
    const DetailStart& start = m_detail.Start();
    TroublePrinter printer{start.printerName, start.driverName, start.portName, start.modelId, {},
                           m_detail.Resources(), m_detail.Pictures()};
    printer.utilityPath = GetUtilityPath(start.driverName.c_str(), start.modelId.c_str(), start.printerName.c_str(),
                                         start.datFile.c_str());
    return printer;
}

void CDetailSounds::OnTroubleshoot() {
    // A press that reaches the window through a run's own loop is ignored.
    if (m_shooter.IsRunning()) return;
    const std::unique_ptr<CPrinterStatus> status = m_detail.GetZevDispInfoPrt();
    if (!status) return;
    const TroubleRecord record = TroubleRecordOf(*status);
    // A status without a trouble record makes the button do nothing.
    if (record.type == kTroubleNone) return;

    const bool automatic = m_detail.IsAutomatic();
    m_detail.SetTroubleshooting(true);
    m_detail.SetAutomatic(false);
    m_shooter.Run(m_detail.Hwnd(), record, Printer());
    // The run's loops let the window's own messages run: a close decided meanwhile ends here.
    if (m_detail.IsClosing()) return;
    // Restores the saved automatic mode; a WM_RESULT_BDSTATUS with wParam 1 is then posted to the
    // window.
    m_detail.SetAutomatic(automatic);
    m_detail.SetTroubleshooting(false);
    ::PostMessageW(m_detail.Hwnd(), WM_RESULT_BDSTATUS, 1, 0);
}

void CDetailSounds::Stop() { m_sound.Shutdown(); }

}  // namespace zev
