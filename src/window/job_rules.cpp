/*
 * Maps status-window button types and printer replies to decisions using table lookups and byte
 * comparisons, with no window involved. Button types are looked up in one table that gives both a
 * main and a sub action. The reset-reply decision builds on ReplyStartsWith, and the job-name
 * check builds on JobNameLength.
 */
#include "window/job_rules.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "status/status_classifier.h"

namespace zev {

namespace {

// One table row holds a button type and what its main and sub buttons do. A type with no row falls
// back to CloseOrHide for the main button and None for the sub button.
struct ButtonActionRow {
    int32_t type;
    JobAction main;
    JobAction sub;
};

constexpr std::array<ButtonActionRow, 7> kButtonActions = {{
    {kButtonStop, JobAction::CancelJob, JobAction::None},
    {kButtonDischargePaper, JobAction::DischargePaper, JobAction::DischargePaper},
    {kButtonCancel, JobAction::ResetThenCancel, JobAction::None},
    {kButtonReturn, JobAction::CloseOrHide, JobAction::ReturnInk},
    {kButtonStopReset, JobAction::ResetThenCancel, JobAction::None},
    {kButtonOfflineCancel, JobAction::CloseOrHide, JobAction::OfflineCancel},
    {kButtonPrint, JobAction::CloseOrHide, JobAction::ContinuePrint},
}};

// Searches kButtonActions linearly by exact type. It returns a pointer into the static table,
// which stays valid for the program's life, or nullptr for a type with no row.
const ButtonActionRow* FindRow(int32_t type) noexcept {
    const auto it = std::find_if(kButtonActions.begin(), kButtonActions.end(),
                                 [type](const ButtonActionRow& r) { return r.type == type; });
    return it == kButtonActions.end() ? nullptr : &*it;
}

struct PaperRow {
    int32_t paper;
    int32_t shown;
};
constexpr std::array<PaperRow, 3> kPaperNearEnd = {{{82, 85}, {83, 86}, {84, 87}}};

constexpr std::array<uint32_t, 7> kKeepingFlags = {0x2, 0x4, 0x8, 0x10, 0x100, 0x200, 0x10000};

}  // namespace

JobAction MainButtonAction(int32_t buttonType) noexcept {
    const ButtonActionRow* row = FindRow(buttonType);
    return row != nullptr ? row->main : JobAction::CloseOrHide;
}

JobAction SubButtonAction(int32_t buttonType) noexcept {
    const ButtonActionRow* row = FindRow(buttonType);
    return row != nullptr ? row->sub : JobAction::None;
}

bool ReplyStartsWith(const uint8_t* reply, size_t length, std::string_view prefix) noexcept {
    return reply != nullptr && length >= prefix.size() && std::memcmp(reply, prefix.data(), prefix.size()) == 0;
}

ResetReplyAction DecideResetReply(int printServerType, int result, const uint8_t* reply, size_t length,
                                  int sendsInRow) noexcept {
    // Anything other than a repeatable refusal clears the count: another server type, a send with
    // result 0 or below, or an "rj:OK;" reply.
    if (printServerType != 1 || result <= 0 || ReplyStartsWith(reply, length, "rj:OK;")) {
        return ResetReplyAction::ClearRetries;
    }
    const bool again = ReplyStartsWith(reply, length, "rj:NA;") || ReplyStartsWith(reply, length, "rj:BUSY;");
    // With kResetRetries = 3, a sendsInRow of 1 through 3 retries after NA or BUSY, and a
    // sendsInRow of 4 gives Keep. A null reply never matches a prefix, so it gives Keep.
    return again && sendsInRow <= kResetRetries ? ResetReplyAction::Retry : ResetReplyAction::Keep;
}

uint8_t JobNameLength(uint8_t hostLength) noexcept {
    return static_cast<uint8_t>(std::min<size_t>(hostLength, kJobNameBytes));
}

bool JobNameMatches(const uint8_t (&hostData)[kJobNameBytes], uint8_t hostLength, uint8_t m1,
                    const uint8_t (&statusJobData)[kJobNameBytes]) noexcept {
    size_t count = kJobNameBytes;
    if (m1 == 1) {
        // A length byte of 40 compares 32 bytes; a length byte of 0 compares none, so any status
        // name matches.
        count = JobNameLength(hostLength);
    } else {
        const void* nul = std::memchr(hostData, 0, kJobNameBytes);
        // Counting the NUL itself means "AB" matches only a status name that also ends right after
        // "AB".
        if (nul != nullptr) count = static_cast<size_t>(static_cast<const uint8_t*>(nul) - hostData) + 1;
    }
    return std::memcmp(hostData, statusJobData, count) == 0;
}

int32_t PaperNearEndStatus(int32_t paperNumber) noexcept {
    for (const PaperRow& row : kPaperNearEnd) {
        if (row.paper == paperNumber) return row.shown;
    }
    return 0;
}

// The flags are exact values, not a mask: 0x4 is found, but 0x6, which combines two listed flags,
// is not.
bool WaitAnswerKeepsFlag(uint32_t flag) noexcept {
    return std::find(kKeepingFlags.begin(), kKeepingFlags.end(), flag) != kKeepingFlags.end();
}

}  // namespace zev
