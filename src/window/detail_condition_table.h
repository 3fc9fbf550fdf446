// The status window's dialog condition table: whether, after a new status or job record, the
// window stays, changes its look (popup, detail, progress, hidden progress) or closes. Portable
// data and the short code that reads it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// Condition bits: the status bit (normal or error) plus the job bit (no job, printing, waiting).
constexpr uint32_t kCondNormal = 0x001;
constexpr uint32_t kCondError = 0x002;
constexpr uint32_t kCondNoJob = 0x100;
constexpr uint32_t kCondPrinting = 0x200;
constexpr uint32_t kCondWaiting = 0x400;
// Extra conditions of a row, above the condition bits.
constexpr uint32_t kCondAutomaticOnly = 0x10000;
constexpr uint32_t kCondSameStatus = 0x20000;
constexpr uint32_t kCondHelpOpen = 0x100000;
constexpr uint32_t kCondBitsMask = 0xFFFF;

// A row's view that matches every current view.
constexpr int32_t kCondAnyView = -1;
// The result that closes the window.
constexpr int32_t kCondClose = 0;

struct DialogConditionRow {
    int32_t view;    // current view type, or kCondAnyView; 0 ends the table
    uint32_t flags;  // condition bits | extra conditions
    int32_t result;  // view type, or kCondClose
};

inline constexpr DialogConditionRow kDialogConditionTable[] = {
    {2, kCondAutomaticOnly | kCondWaiting | kCondNormal, 4},
    {3, kCondAutomaticOnly | kCondWaiting | kCondNormal, 4},
    {4, kCondWaiting | kCondNormal, 4},
    {4, kCondSameStatus | kCondWaiting | kCondError, 4},
    {4, kCondWaiting | kCondError, 1},
    {1, kCondWaiting | kCondError, 1},
    {kCondAnyView, kCondAutomaticOnly | kCondHelpOpen | kCondNoJob | kCondNormal, 4},
    {kCondAnyView, kCondAutomaticOnly | kCondNoJob | kCondNormal, kCondClose},
    {kCondAnyView, kCondNoJob | kCondNormal, 2},
    {kCondAnyView, kCondNoJob | kCondError, 2},
    {kCondAnyView, kCondPrinting | kCondNormal, 3},
    {kCondAnyView, kCondPrinting | kCondError, 1},
    {kCondAnyView, kCondWaiting | kCondNormal, 2},
    {kCondAnyView, kCondWaiting | kCondError, 2},
    {0, 0, 0},
};

// Wait flag of the remaining-paper question, and the statuses it concerns.
constexpr uint32_t kWaitRemainPaper = 0x2000;

// What the decision is made from.
struct DialogConditionFacts {
    int currentView = 0;
    bool popup = false;            // the status asks for a pop-up (its notification is on)
    bool progressHasJob = false;   // the progress copy holds a job
    int registeredJobs = 0;        // jobs registered with the meter
    uint32_t highestWait = 0;      // the meter's highest offered wait flag, 0 for none
    int32_t realStatus = 0;        // real status number of the status
    int32_t lastStatus = -1;       // real status number seen by the previous decision
    bool automatic = false;        // the window was opened or switched by the system
    bool helpOpen = false;         // the help window is a live window
};

// Status bit + job bit, with the remaining-paper and pending-wait adjustments. *forcePopup is set
// when a remaining-paper question overrides the table with the popup view.
uint32_t DialogConditionBits(const DialogConditionFacts& facts, bool* forcePopup);

// The result of the first matching row for these bits; -1 when no row matches (cannot happen
// for the bits DialogConditionBits gives: every combination has an "any" row).
int32_t LookupDialogCondition(const DialogConditionRow* table, size_t rows, int currentView, uint32_t bits,
                              bool automatic, bool helpOpen, bool sameStatus);

// The whole decision: the view type the window takes next, or kCondClose.
int32_t DecideDialogCondition(const DialogConditionFacts& facts);

}  // namespace zev
