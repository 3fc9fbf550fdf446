// The status window's dialog condition table, row by row, and the bits the decision is made of.
#include "window/detail_condition_table.h"
#include "window/detail_placement_rules.h"

#include <gtest/gtest.h>

#include <iterator>

namespace zev {
namespace {

TEST(DetailConditionTable, EveryRowDecides) {
    struct Case {
        int view;
        bool popup, printing;
        int jobs;
        bool automatic, helpOpen;
        int32_t status, last;
        int32_t expected;
        const char* why;
    };
    const Case cases[] = {
        {2, false, false, 1, true, false, 1, 1, 4, "row 0: detail, waiting, automatic"},
        {2, false, false, 1, false, false, 1, 1, 2, "row 12: detail, waiting, opened by the user"},
        {3, false, false, 1, true, false, 1, 1, 4, "row 1"},
        {4, false, false, 1, false, false, 1, 1, 4, "row 2"},
        {4, true, false, 1, false, false, 5, 5, 4, "row 3: same error keeps it hidden"},
        {4, true, false, 1, false, false, 6, 5, 1, "row 4: a new error pops up"},
        {1, true, false, 1, false, false, 6, 5, 1, "row 5"},
        {3, false, false, 0, true, true, 1, 1, 4, "row 6: help open hides instead of closing"},
        {3, false, false, 0, true, false, 1, 1, 0, "row 7: finished job, automatic, closes"},
        {3, false, false, 0, false, false, 1, 1, 2, "row 8: finished job, by the user, detail"},
        {1, true, false, 0, true, false, 4, 1, 2, "row 9"},
        {2, false, true, 1, false, false, 1, 1, 3, "row 10"},
        {2, true, true, 1, false, false, 4, 1, 1, "row 11"},
        {1, true, false, 2, false, false, 4, 4, 1, "row 5 before row 13"},
        {2, true, false, 2, false, false, 4, 4, 2, "row 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DialogConditionFacts f;
        f.currentView = c.view;
        f.popup = c.popup;
        f.progressHasJob = c.printing;
        f.registeredJobs = c.jobs;
        f.automatic = c.automatic;
        f.helpOpen = c.helpOpen;
        f.realStatus = c.status;
        f.lastStatus = c.last;
        EXPECT_EQ(DecideDialogCondition(f), c.expected);
    }
}

TEST(DetailConditionTable, EveryBitCombinationHasARow) {
    for (uint32_t status : {kCondNormal, kCondError}) {
        for (uint32_t job : {kCondNoJob, kCondPrinting, kCondWaiting}) {
            for (int view : {1, 2, 3, 4, 7}) {
                EXPECT_GE(LookupDialogCondition(kDialogConditionTable, std::size(kDialogConditionTable), view,
                                                status | job, false, false, false),
                          0)
                    << view << " " << (status | job);
            }
        }
    }
    // The table ends at its zero row even when the count given is larger.
    EXPECT_EQ(kDialogConditionTable[std::size(kDialogConditionTable) - 1].view, 0);
}

TEST(DetailConditionTable, WaitFlagsAdjustTheBits) {
    DialogConditionFacts f;
    bool force = false;
    // Remaining-paper question on a remaining-paper status: error and forced pop-up.
    f.highestWait = kWaitRemainPaper;
    f.realStatus = 86;
    EXPECT_EQ(DialogConditionBits(f, &force), kCondError | kCondNoJob);
    EXPECT_TRUE(force);
    EXPECT_EQ(DecideDialogCondition(f), 1);
    // ... but not on another status.
    f.realStatus = 4;
    EXPECT_EQ(DialogConditionBits(f, &force), kCondNormal | kCondNoJob);
    EXPECT_FALSE(force);

    // Another wait flag while printing in the popup: no job registered ends the job bit, else error.
    f = {};
    f.highestWait = 0x4;
    f.progressHasJob = true;
    f.currentView = 1;
    EXPECT_EQ(DialogConditionBits(f, &force), kCondNormal | kCondNoJob);
    f.registeredJobs = 1;
    EXPECT_EQ(DialogConditionBits(f, &force), kCondError | kCondPrinting);
    f.currentView = 2;
    EXPECT_EQ(DialogConditionBits(f, &force), kCondNormal | kCondPrinting);
}

TEST(DetailPlacement, StoredPositionOrDefault) {
    struct Case {
        int32_t stored, size, screen;
        int32_t expected;
        bool usedDefault;
    };
    const Case cases[] = {
        {100, 300, 1024, 100, false},
        {kNoStoredPosition, 300, 1024, 7, true},  // nothing stored
        {1024, 300, 1024, 1024, false},           // at the edge: still the stored value
        {1025, 300, 1024, 7, true},               // beyond the screen
        {-300, 300, 1024, -300, false},           // just reachable
        {-301, 300, 1024, 7, true},               // wholly before the start
        {INT32_MIN, 300, 1024, 7, true},          // no wrap in the sum
    };
    for (const Case& c : cases) {
        bool usedDefault = false;
        EXPECT_EQ(PlaceOnAxis(c.stored, c.size, c.screen, 7, &usedDefault), c.expected) << c.stored;
        EXPECT_EQ(usedDefault, c.usedDefault) << c.stored;
    }
    EXPECT_EQ(DefaultOnAxis(3, 300, 1000), 700);
    EXPECT_EQ(DefaultOnAxis(4, 300, 1000), 700);
    EXPECT_EQ(DefaultOnAxis(2, 300, 1000), 350);
    EXPECT_EQ(DefaultOnAxis(1, 300, 1000), 350);
    // A minimised window's position is never stored.
    EXPECT_FALSE(IsStorablePosition(kMinimizedPosition, kMinimizedPosition));
    EXPECT_TRUE(IsStorablePosition(-10, 5));
}

}  // namespace
}  // namespace zev
