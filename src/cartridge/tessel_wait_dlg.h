// The genuine cartridge check that a driver asks for before a job: the chip checks of the
// printer, the per-slot items (ink code, colour code, rejected flag) for the caller, and the
// regional warning when a chip is rejected and the check runs with a window.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "cartridge/csic_flow_dialog.h"
#include "cartridge/csic_info.h"

namespace zev {

class CPrinterStatus;

// One slot of the result.
struct GenuineItem {
    uint8_t inkCode = 0;    // low byte of the slot's ink code word
    uint8_t colorCode = 0;  // low byte of the slot's colour word
    uint32_t logoError = 0; // 1 = chip rejected
};

class CTesselWaitDlg : public CCsicFlowDialog {
public:
    explicit CTesselWaitDlg(const CsicDialogContext& context);

    // Runs the check for the context's printer; always 1. The outcome is in the getters.
    int DoModal();

    // 0, or -50 (no printer), -63 (status check failed), -64 (no slot to check), -65 (chip check
    // failed).
    int ResultCode() const { return m_nResult; }
    int LogoErrorFound() const { return m_nLogoErrorFound; }
    // 1 go on (also when no warning was shown), 2 the user cancelled in the warning.
    int WarningAnswer() const { return m_nWarningAnswer; }
    const GenuineItem& Item(size_t slot) const { return m_items[slot]; }
    // The maintenance items' genuine flags of the status (12 bytes, 1 = not genuine).
    int GetMainteGenuineErrFlags(uint32_t* buffer, size_t size) const;

protected:
    INT_PTR RunFlow() override;

private:
    void Initialize();
    INT_PTR DispError(const uint32_t (&flags)[csic::kSlotCount]);

    int m_nLogoErrorFound = 0;
    int m_nWarningAnswer = 1;
    GenuineItem m_items[csic::kSlotCount];
    int m_nResult = 0;
    uint32_t m_mainteFlags[csic::kMainteItemCount] = {};
    const CPrinterStatus* m_status = nullptr;  // during the flow only
    std::array<std::wstring, csic::kSlotCount> m_names;
};

}  // namespace zev
