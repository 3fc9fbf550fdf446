/*
 * Turns the window's facts into one condition word (a status bit plus a job bit, adjusted for
 * pending waits) and then scans the condition table for the first row that fits that word, the
 * current view and the extra conditions. A remaining-paper question bypasses the table and yields
 * view 1.
 */
#include "window/detail_condition_table.h"

#include <iterator>

namespace zev {

namespace {

bool IsRemainPaperStatus(int32_t status) { return status == 85 || status == 86 || status == 87; }

}  // namespace

uint32_t DialogConditionBits(const DialogConditionFacts& facts, bool* forcePopup) {
    if (forcePopup != nullptr) *forcePopup = false;
    uint32_t statusBit = facts.popup ? kCondError : kCondNormal;
    uint32_t jobBit = facts.progressHasJob ? kCondPrinting : (facts.registeredJobs == 0 ? kCondNoJob : kCondWaiting);

    // Only statuses 85 to 87 under the remaining-paper wait count as an error and force the popup.
    if (facts.highestWait == kWaitRemainPaper && IsRemainPaperStatus(facts.realStatus)) {
        statusBit = kCondError;
        if (forcePopup != nullptr) *forcePopup = true;
    }
    // For example, in view 1 with a normal status while printing and no registered jobs, the bits
    // become NoJob|Normal, which leads to view 2 unless the window is automatic.
    if (facts.highestWait != 0 && facts.highestWait != kWaitRemainPaper && jobBit == kCondPrinting &&
        facts.currentView == 1) {
        if (facts.registeredJobs == 0) {
            jobBit = kCondNoJob;
        } else {
            statusBit = kCondError;
        }
    }
    return statusBit | jobBit;
}

int32_t LookupDialogCondition(const DialogConditionRow* table, size_t rows, int currentView, uint32_t bits,
                              bool automatic, bool helpOpen, bool sameStatus) {
    // Rows are tried in order and the first match wins, so specific rows must come before the
    // "any" rows.
    for (size_t i = 0; i < rows && table[i].view != 0; ++i) {
        const DialogConditionRow& row = table[i];
        if (row.view != kCondAnyView && row.view != currentView) continue;
        if ((row.flags & kCondBitsMask) != bits) continue;
        if ((row.flags & kCondAutomaticOnly) != 0 && !automatic) continue;
        if ((row.flags & kCondHelpOpen) != 0 && !helpOpen) continue;
        if ((row.flags & kCondSameStatus) != 0 && !sameStatus) continue;
        return row.result;
    }
    return -1;
}

int32_t DecideDialogCondition(const DialogConditionFacts& facts) {
    bool forcePopup = false;
    const uint32_t bits = DialogConditionBits(facts, &forcePopup);
    const int32_t result = LookupDialogCondition(kDialogConditionTable, std::size(kDialogConditionTable),
                                                 facts.currentView, bits, facts.automatic, facts.helpOpen,
                                                 facts.realStatus == facts.lastStatus);
    return forcePopup ? 1 : result;
}

}  // namespace zev
