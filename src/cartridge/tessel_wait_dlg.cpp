/*
 * Checks the printer's cartridges for logo errors before a job, and shows the warning dialog when
 * a slot is flagged and windows may be created. DoModal resets the state, then runs the flow
 * through RunFlowDialog, which calls RunFlow. RunFlow reads the printer status, the slots' ink and
 * color codes, the maintenance flags, the slot mask from the RC code, and the logo flags. It gets
 * those flags from the printer's logo result, or by asking the chips when there is none. DispError
 * then decides on the warning. Results are kept in m_nResult, m_nLogoErrorFound and
 * m_nWarningAnswer; DoModal always returns 1.
 */
#include "cartridge/tessel_wait_dlg.h"

#include "cartridge/csic_ii_status_check.h"
#include "cartridge/csic_region_settings.h"
#include "cartridge/csic_status_check.h"
#include "cartridge/csic_wait_dialog.h"
#include "cartridge/csic_warning_dlg.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr int kNoPrinter = -50;

}  // namespace

CTesselWaitDlg::CTesselWaitDlg(const CsicDialogContext& context) : CCsicFlowDialog(context) {}

void CTesselWaitDlg::Initialize() {
    m_nLogoErrorFound = 0;
    // The answer starts at 1, so a run that shows no warning reads as go on.
    m_nWarningAnswer = 1;
    m_nResult = 0;
    for (GenuineItem& item : m_items) item = GenuineItem{};
    for (uint32_t& flag : m_mainteFlags) flag = 0;
}

int CTesselWaitDlg::DoModal() {
    CTraceScope trace(L"CTesselWaitDlg::DoModal");
    Initialize();
    // Without a printer name the flow never runs, and the result is -50.
    if (Context().printerName.empty()) {
        m_nResult = kNoPrinter;
        return 1;
    }
    const INT_PTR end = RunFlowDialog();
    // An abnormal end is recorded only when no earlier step already set a result.
    if (end == kFlowAbnormal && m_nResult == 0) m_nResult = kCsicAbnormalEnd;
    trace.Printf(L"result %d found %d answer %d", m_nResult, m_nLogoErrorFound, m_nWarningAnswer);
    return 1;
}

int CTesselWaitDlg::GetMainteGenuineErrFlags(uint32_t* buffer, size_t size) const {
    // The size must equal the whole flag array in bytes. Otherwise the call gives 0 and leaves the
    // buffer untouched.
    if (buffer == nullptr || size != sizeof(m_mainteFlags)) return 0;
    for (size_t i = 0; i < csic::kMainteItemCount; ++i) buffer[i] = m_mainteFlags[i];
    return 1;
}

INT_PTR CTesselWaitDlg::RunFlow() {
    const CsicDialogContext& ctx = Context();
    CsicStatusCheck status(ctx.resources, FlowOwner(), ctx.settings);
    status.SetCreateWindow(GetCreateWindow());
    if (status.CheckPrnStatus(ctx.printerName.c_str(), kCsicModeAll) != kCsicOk) {
        m_nResult = kCsicNoStatus;
        return 1;
    }
    if (FlowAborted()) return 1;
    StatusBuff buff;
    // Only the low byte of each code is kept. If the status buffer cannot be read, the items keep
    // their zeroed codes.
    if (status.PrinterStatus() != nullptr && status.PrinterStatus()->GetStatusBuff(&buff) == 1) {
        for (size_t i = 0; i < csic::kSlotCount; ++i) {
            m_items[i].inkCode = static_cast<uint8_t>(buff.wInkCode[i] & 0xFF);
            m_items[i].colorCode = static_cast<uint8_t>(buff.wInkColor[i] & 0xFF);
        }
    }
    status.GetMainteGenuineErrFlags(m_mainteFlags, sizeof(m_mainteFlags));

    int32_t rc = status.GetRCcode();
    // An RC code of -1 or 0 means all slots. Any other code is masked to the valid slots, and an
    // empty mask ends the flow with kCsicNoSlot.
    if (rc == -1 || rc == 0) rc = static_cast<int32_t>(csic::kAllSlots);
    const uint32_t slots = static_cast<uint32_t>(rc) & csic::kAllSlots;
    if (slots == 0) {
        m_nResult = kCsicNoSlot;
        return 1;
    }
    uint32_t flags[csic::kSlotCount] = {};
    const int32_t logo = status.GetLogoResult();
    // A logo result of -1 means the printer gave none, so the chips are asked over a separate
    // exchange.
    if (logo == -1) {
        CsicIIStatusCheck chips(ctx.inkInfoFile.c_str(), ctx.resources, FlowOwner(), ctx.settings);
        chips.SetCreateWindow(GetCreateWindow());
        if (chips.CheckComInkStatus(ctx.printerName.c_str(), kCsicModeRc, 1) != kCsicOk) {
            m_nResult = kCsicExchangeFailed;
            return 1;
        }
        chips.GetLogoErrFlags(flags, sizeof(flags));
    } else {
        csic::CheckLOGOflagErr(static_cast<uint32_t>(logo), slots, flags, sizeof(flags));
    }
    if (FlowAborted()) return 1;
    // m_status points into the local status check and is valid only during DispError. It is
    // cleared before the check object goes out of scope.
    m_status = status.PrinterStatus();
    m_names = SlotCartridgeNames(m_status, ctx);
    const INT_PTR end = DispError(flags);
    m_status = nullptr;
    return end;
}

INT_PTR CTesselWaitDlg::DispError(const uint32_t (&flags)[csic::kSlotCount]) {
    bool any = false;
    for (size_t i = 0; i < csic::kSlotCount; ++i) {
        m_items[i].logoError = flags[i] != 0 ? 1 : 0;
        any = any || flags[i] != 0;
    }
    m_nLogoErrorFound = any ? 1 : 0;
    // With no flagged slot, or when windows may not be created, the flow ends with 1 and
    // m_nWarningAnswer stays 1.
    if (!any || GetCreateWindow() == 0) return 1;

    const CsicDialogContext& ctx = Context();
    // The region chooses the dialog; the date rule does not apply before a driver's job.
    const CsicRegion region = LookupCsicRegion(ReadMkiwt(ctx.inkInfoFile.c_str()));
    CsicWarningRequest request;
    for (size_t i = 0; i < csic::kSlotCount; ++i) request.flags[i] = flags[i];
    request.names = m_names;
    // The help flag is passed only for a region marked as regional.
    request.helpFlag = region.regional ? region.helpFlag : 0;
    request.installFolder = ctx.installFolder;
    CCsicWarningDlg warning(ctx.resources, ctx.pictures, region.variant, FlowOwner());
    const INT_PTR answer = warning.DoModal(request);
    // Cancel gives 2; any other answer gives 1.
    m_nWarningAnswer = answer == IDCANCEL ? 2 : 1;
    return m_nWarningAnswer;
}

}  // namespace zev
