/*
 * Runs the chip checks for a job that waits on the status window and decides whether to show the
 * warning. DoModal fixes today's date and hands control to RunFlowDialog, which calls RunFlow.
 * RunFlow fetches the status, reads MKIWT and the region, picks a path, collects nine slot flags
 * and passes them to DispErrorAndSendEXCmd. That method opens CCsicWarningDlg only when a flag is
 * set, and after an OK it stores today as the printer's last confirmed warning. Every failure or
 * outside abort ends as kCsicWaitNoCheck.
 */
#include "cartridge/csic_wait_dialog.h"

#include "cartridge/csic_ii_status_check.h"
#include "cartridge/csic_region_settings.h"
#include "cartridge/csic_status_check.h"
#include "cartridge/csic_warning_dlg.h"
#include "foundation/trace_scope.h"
#include "progress/progress_meter.h"
#include "status/prn_ink_info.h"

namespace zev {

namespace {

constexpr int32_t kNoValue = -1;

// RC names no slot: missing, or set without any of the nine slot bits.
bool RcNamesNoSlot(int32_t rc) {
    // Examples: rc -1 names no slot. rc 0 does name slots, since 0 stands for every slot in this
    // flow. A nonzero rc names a slot only when it shares a bit with kAllSlots.
    return rc == kNoValue || (rc != 0 && (static_cast<uint32_t>(rc) & csic::kAllSlots) == 0);
}

}  // namespace

std::array<std::wstring, csic::kSlotCount> SlotCartridgeNames(const CPrinterStatus* status,
                                                              const CsicDialogContext& context) {
    std::array<std::wstring, csic::kSlotCount> names;
    StatusBuff buff;
    // If any piece is missing, the result is nine empty names, and the warning leaves those slots
    // out of its labels.
    if (status == nullptr || status->GetStatusBuff(&buff) != 1 || context.resources == nullptr) return names;
    // The cartridge texts live in the driver's data file, which the spooler names.
    CPrnInkInfo inkInfo(context.resources);
    for (size_t slot = 0; slot < csic::kSlotCount; ++slot) {
        names[slot] = inkInfo.GetInkNameByCode(context.printerName.c_str(), static_cast<uint8_t>(buff.wInkCode[slot]),
                                               static_cast<int>(slot));
    }
    return names;
}

CCsicWaitDialog::CCsicWaitDialog(const CsicDialogContext& context) : CCsicFlowDialog(context) {}

INT_PTR CCsicWaitDialog::DoModal(CProgressMeter* meter) {
    CTraceScope trace(L"CCsicWaitDialog::DoModal");
    m_meter = meter;
    m_bResultShown = false;
    if (meter == nullptr || Context().printerName.empty()) return kCsicWaitNoCheck;
    // Today is fixed once per run, so the date rule and the date written after OK use the same
    // day, even across midnight.
    m_today = CsicToday();
    const INT_PTR result = RunFlowDialog();
    trace.Printf(L"result %d", static_cast<int>(result));
    // Anything else RunFlowDialog returns is folded into kCsicWaitNoCheck.
    return result == kCsicWaitGoOn || result == kCsicWaitCancelled ? result : kCsicWaitNoCheck;
}

INT_PTR CCsicWaitDialog::RunFlow() {
    CTraceScope trace(L"CCsicWaitDialog::RunFlow");
    const CsicDialogContext& ctx = Context();
    DWORD pending = 0;
    // A meter whose job no longer waits leaves nothing to check.
    if (m_meter->GetWaitReason(&pending) == 0) return kCsicWaitNoCheck;
    m_nMkiwt = ReadMkiwt(ctx.inkInfoFile.c_str());

    CsicStatusCheck status(ctx.resources, FlowOwner(), ctx.settings);
    status.SetCreateWindow(GetCreateWindow());
    // The check always runs in mode 0 here; this flow applies the RC restriction itself below.
    if (status.CheckPrnStatus(ctx.printerName.c_str(), kCsicModeAll) != kCsicOk || FlowAborted()) return kCsicWaitNoCheck;
    const int32_t rc = status.GetRCcode();
    const int32_t logo = status.GetLogoResult();

    const CsicRegion region = LookupCsicRegion(m_nMkiwt);
    m_nVariant = region.variant;
    m_nDateRule = region.dateRule;
    m_nHelpFlag = region.helpFlag;
    trace.Printf(L"MKIWT %d regional %d variant %d rule %d RC 0x%08X LOGO 0x%08X", m_nMkiwt, region.regional ? 1 : 0,
                 m_nVariant, m_nDateRule, static_cast<uint32_t>(rc), static_cast<uint32_t>(logo));

    uint32_t flags[csic::kSlotCount] = {};
    // MKIWT 1 on an older system also takes this path, without a region: the date rule is never
    // consulted, and the variant stays kVariantNone. Example: MKIWT 1 on NT 5 without a nation
    // gives regional false and modernSystem true, so the else branch runs.
    const bool mkiwtPath = m_nMkiwt == 1 && (region.regional || !region.modernSystem);
    if (mkiwtPath) {
        if (region.regional && RcNamesNoSlot(rc) &&
            csic::DateRuleSkipsCheck(m_nDateRule, ReadCsicLastCheck(ctx.printerName.c_str(), ctx.portName.c_str()), m_today)) {
            return kCsicWaitNoCheck;
        }
        // When the status reports a logo result, its flags over all slots are used. Otherwise a
        // second check asks the chips directly.
        if (logo != kNoValue) {
            status.GetLogoErrFlags(flags, sizeof(flags));
        } else {
            CsicIIStatusCheck chips(ctx.inkInfoFile.c_str(), ctx.resources, FlowOwner(), ctx.settings);
            chips.SetCreateWindow(GetCreateWindow());
            if (chips.CheckComInkStatus(ctx.printerName.c_str(), kCsicModeAll, 0) != kCsicOk || FlowAborted()) {
                return kCsicWaitNoCheck;
            }
            chips.GetLogoErrFlags(flags, sizeof(flags));
        }
    } else {
        // Without a region: the printer must name its slots.
        m_nVariant = csic::kVariantNone;
        m_nHelpFlag = 0;
        // Without an RC code this path cannot tell which slots to judge, so it makes no check.
        if (rc == kNoValue) return kCsicWaitNoCheck;
        if (logo == kNoValue) {
            CsicIIStatusCheck chips(ctx.inkInfoFile.c_str(), ctx.resources, FlowOwner(), ctx.settings);
            chips.SetCreateWindow(GetCreateWindow());
            if (chips.CheckComInkStatus(ctx.printerName.c_str(), kCsicModeRc, 0) != kCsicOk || FlowAborted()) {
                return kCsicWaitNoCheck;
            }
            chips.GetLogoErrFlags(flags, sizeof(flags));
        } else {
            // RC 0 stands for every slot; otherwise only its bits within kAllSlots count.
            const uint32_t mask = rc == 0 ? csic::kAllSlots : static_cast<uint32_t>(rc) & csic::kAllSlots;
            csic::CheckLOGOflagErr(static_cast<uint32_t>(logo), mask, flags, sizeof(flags));
        }
    }
    return DispErrorAndSendEXCmd(flags, status.PrinterStatus());
}

INT_PTR CCsicWaitDialog::DispErrorAndSendEXCmd(const uint32_t (&flags)[csic::kSlotCount], const CPrinterStatus* status) {
    if (FlowAborted()) return kCsicWaitNoCheck;
    bool any = false;
    for (const uint32_t flag : flags) any = any || flag != 0;
    if (!any) return kCsicWaitGoOn;

    const CsicDialogContext& ctx = Context();
    CsicWarningRequest request;
    for (size_t i = 0; i < csic::kSlotCount; ++i) request.flags[i] = flags[i];
    request.names = SlotCartridgeNames(status, ctx);
    request.meter = m_meter;
    request.helpFlag = m_nHelpFlag;
    request.installFolder = ctx.installFolder;
    CCsicWarningDlg warning(ctx.resources, ctx.pictures, m_nVariant, FlowOwner());
    // ResultShown is true only while the warning is open.
    m_bResultShown = true;
    const INT_PTR answer = warning.DoModal(request);
    m_bResultShown = false;
    if (FlowAborted()) return kCsicWaitNoCheck;
    if (answer == IDOK) {
        // The write's result is ignored, so a printer without a registration key is simply checked
        // again next time.
        WriteCsicLastCheck(ctx.printerName.c_str(), ctx.portName.c_str(), m_today);
        return kCsicWaitGoOn;
    }
    // Any answer other than IDOK and IDCANCEL gives kCsicWaitNoCheck.
    return answer == IDCANCEL ? kCsicWaitCancelled : kCsicWaitNoCheck;
}

}  // namespace zev
