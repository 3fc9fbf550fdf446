// The status window's answer to a job that waits for the cartridge chip check (wait flag 0x1):
// runs the chip checks, decides by the user's region and the last confirmed warning whether the
// check is due, and shows the regional warning when a chip is rejected. An OK answer is remembered
// as the printer's last confirmed warning (today).
//
//   CsicDialogContext context = ...;            // resource modules, status window, printer, files
//   CCsicWaitDialog wait(context);
//   switch (wait.DoModal(&meter)) { case 1: go on; case 2: cancelled by the user; case 16: no check }
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "cartridge/csic_flow_dialog.h"
#include "cartridge/csic_info.h"
#include "cartridge/csic_region.h"

namespace zev {

class CProgressMeter;
class CPrinterStatus;

// Results of CCsicWaitDialog::DoModal.
constexpr INT_PTR kCsicWaitGoOn = 1;       // confirmed with OK, or nothing rejected
constexpr INT_PTR kCsicWaitCancelled = 2;  // the user cancelled in the warning
constexpr INT_PTR kCsicWaitNoCheck = 16;   // no check made, it failed, or closed from outside

// The names of the nine slots' cartridges by the ink codes of a decoded status (empty without).
std::array<std::wstring, csic::kSlotCount> SlotCartridgeNames(const CPrinterStatus* status,
                                                              const CsicDialogContext& context);

class CCsicWaitDialog : public CCsicFlowDialog {
public:
    explicit CCsicWaitDialog(const CsicDialogContext& context);

    // Runs the wait for the job of meter (required: none gives 16). Call on the status window's
    // thread; the window's messages keep running meanwhile.
    INT_PTR DoModal(CProgressMeter* meter);

    // What the last run decided (for the status window's trace and for tests).
    int Variant() const { return m_nVariant; }
    int DateRule() const { return m_nDateRule; }
    int HelpFlag() const { return m_nHelpFlag; }
    bool ResultShown() const { return m_bResultShown; }

protected:
    INT_PTR RunFlow() override;

private:
    INT_PTR DispErrorAndSendEXCmd(const uint32_t (&flags)[csic::kSlotCount], const CPrinterStatus* status);

    CProgressMeter* m_meter = nullptr;
    int m_nMkiwt = 0;
    csic::CivilDate m_today;
    int m_nVariant = csic::kVariantNone;
    int m_nDateRule = csic::kDateRuleNever;
    int m_nHelpFlag = 0;
    bool m_bResultShown = false;
};

}  // namespace zev
