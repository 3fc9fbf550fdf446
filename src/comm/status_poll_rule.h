// Decisions of the status polling loop that do not touch the system: the registry mailbox state
// ("ComStatus") turned into a poll result, and what one poll does with that result and the model
// check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zev {

// Mailbox states written by the printing side (1, 0 and 3..5) and by the status window (2).
constexpr uint32_t kComStatusNewStatus = 1;
constexpr uint32_t kComStatusTaken = 2;

struct ComStatusResult {
    uint32_t comStatus;
    int32_t result;
};

// 0 error, 1 new status waiting, 2 nothing new, 3..5 error codes the window turns into status
// numbers. A value not listed reads as "nothing new".
constexpr ComStatusResult kComStatusResults[] = {
    {0, -1}, {1, 1}, {2, 0}, {3, -2}, {4, -3}, {5, -4},
};
constexpr int32_t kComStatusOtherResult = 0;

constexpr int32_t ComStatusToPollResult(uint32_t comStatus) {
    for (const ComStatusResult& row : kComStatusResults) {
        if (row.comStatus == comStatus) return row.result;
    }
    return kComStatusOtherResult;
}

// A missing "ComStatus" reads as "taken"; a printer without a target key reads as "new status".
constexpr int32_t kComStatusMissingResult = ComStatusToPollResult(kComStatusTaken);
constexpr int32_t kComStatusNoTargetResult = ComStatusToPollResult(kComStatusNewStatus);

// What a poll goes on to do.
enum class PollAction {
    ReportDeviceError,  // post the negative result as the device-ID result
    NothingNew,         // the printing side has nothing new: post nothing
    Fetch,              // open the status channel if needed and fetch the status
};

struct PollStep {
    int32_t result = 0;
    bool modelConfirmed = false;
    bool markTaken = false;  // write "ComStatus" = 2: the new status is taken
    bool modelChecked = false;
    PollAction action = PollAction::NothingNew;
};

constexpr PollAction PollActionFor(int32_t result) {
    return result < 0 ? PollAction::ReportDeviceError : result == 0 ? PollAction::NothingNew : PollAction::Fetch;
}

// One poll. mailboxResult is the "ComStatus" result while the printing side owns the printer
// (printing) and is not used otherwise. checkModel() gives 1 (model matches), -1 (no model) or
// -2 (another model); it is asked until it has matched once, and only when the mailbox reported
// no error: it can turn a usable result into its own error but never overrides an error of the
// mailbox, nor turn "nothing new" into a fetch.
template <typename ModelCheck>
PollStep DecidePoll(bool printing, int32_t mailboxResult, bool modelConfirmed, ModelCheck&& checkModel) {
    PollStep step;
    step.modelConfirmed = modelConfirmed;
    step.result = printing ? mailboxResult : 1;
    if (printing && step.result == 1) {
        step.markTaken = true;
        step.modelConfirmed = true;  // the printing side talks to this printer already
    }
    if (!step.modelConfirmed && step.result >= 0) {
        step.modelChecked = true;
        const int32_t model = checkModel();
        if (model == 1) {
            step.modelConfirmed = true;
        } else if (model < 0) {
            step.result = model;
        }
    }
    step.action = PollActionFor(step.result);
    return step;
}

}  // namespace zev
