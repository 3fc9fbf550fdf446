/*
 * These tests cover the polling rules as pure functions. ComStatusToPollResult turns a raw status
 * code into a poll result. DecidePoll combines the printing flag, the mailbox result and the
 * confirmed flag with a model check passed as a callback, and returns a PollStep. The second test
 * counts callback calls, so it also proves when DecidePoll asks the model and when it does not.
 */
#include "comm/status_poll_rule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zev {
namespace {

// Only codes 0 to 5 have their own results. Any other code, such as 6, 255 or the largest
// uint32_t, reads as 0, the same as code 2.
TEST(StatusPollRule, ComStatusMapsToPollResults) {
    struct Case {
        uint32_t comStatus;
        int32_t result;
    };
    constexpr Case kCases[] = {
        {0, -1}, {1, 1}, {2, 0}, {3, -2}, {4, -3}, {5, -4}, {6, 0}, {255, 0}, {0xFFFFFFFFu, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ComStatusToPollResult(c.comStatus), c.result) << "ComStatus " << c.comStatus;
    }
    EXPECT_EQ(kComStatusMissingResult, 0);   // missing reads as "taken"
    EXPECT_EQ(kComStatusNoTargetResult, 1);  // no target key reads as "new status"
}

// One poll from the mailbox result, the model state and what the model check would say.
TEST(StatusPollRule, PollDecisionKeepsMailboxErrorsAndNothingNew) {
    // Without printing, the mailbox is not consulted. No such case expects a result of 99, so if
    // this value leaked into the result, the case would fail.
    constexpr int32_t kNotAsked = 99;
    struct Case {
        const char* what;
        bool printing;
        int32_t mailbox;
        bool confirmed;
        int32_t model;  // answer of the model check
        int32_t result;
        bool confirmedAfter;
        bool markTaken;
        bool checked;
        PollAction action;
    };
    // In "new status waiting", mailbox 1 alone gives result 1, Fetch and markTaken. The model,
    // which would answer -2, is never asked.
    const Case kCases[] = {
        {"own fetch, model matches", false, kNotAsked, false, 1, 1, true, false, true, PollAction::Fetch},
        {"own fetch, no model", false, kNotAsked, false, -1, -1, false, false, true, PollAction::ReportDeviceError},
        {"own fetch, other model", false, kNotAsked, false, -2, -2, false, false, true,
         PollAction::ReportDeviceError},
        {"own fetch, model matched before", false, kNotAsked, true, -2, 1, true, false, false, PollAction::Fetch},
        {"new status waiting", true, 1, false, -2, 1, true, true, false, PollAction::Fetch},
        {"nothing new, model matches", true, 0, false, 1, 0, true, false, true, PollAction::NothingNew},
        {"nothing new, other model", true, 0, false, -2, -2, false, false, true, PollAction::ReportDeviceError},
        {"nothing new, confirmed", true, 0, true, -2, 0, true, false, false, PollAction::NothingNew},
        {"mailbox error kept over a match", true, -2, false, 1, -2, false, false, false,
         PollAction::ReportDeviceError},
        {"mailbox offline kept", true, -4, false, -1, -4, false, false, false, PollAction::ReportDeviceError},
        {"mailbox error after confirmation", true, -3, true, 1, -3, true, false, false,
         PollAction::ReportDeviceError},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        // The callback counts its calls and returns the model answer from the case.
        const PollStep step = DecidePoll(c.printing, c.mailbox, c.confirmed, [&] {
            ++calls;
            return c.model;
        });
        EXPECT_EQ(step.result, c.result);
        EXPECT_EQ(step.modelConfirmed, c.confirmedAfter);
        EXPECT_EQ(step.markTaken, c.markTaken);
        EXPECT_EQ(step.modelChecked, c.checked);
        // The model is asked exactly once when modelChecked is set, and never otherwise.
        EXPECT_EQ(calls, c.checked ? 1 : 0);
        EXPECT_EQ(step.action, c.action);
    }
}

}  // namespace
}  // namespace zev
