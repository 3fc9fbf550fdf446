// Rules of the status window's job handling that need no window: what the main and sub buttons do
// by their button type, the checks of a job reset, the replies of the command channels, the
// remaining-paper statuses and the wait answers that keep a job waiting. Portable: no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zev {

// What a button does, by the button type it carries.
enum class JobAction {
    None,
    CancelJob,        // stop: cancel the job (popup view only)
    DischargePaper,   // queue "pj"
    ResetThenCancel,  // job reset or "rs", then cancel
    ReturnInk,        // queue "pe"
    OfflineCancel,    // cancel the spooler jobs the meter follows
    ContinuePrint,    // continue after the remaining-paper decision
    CloseOrHide,      // close, or hide while jobs remain
};

JobAction MainButtonAction(int32_t buttonType) noexcept;
JobAction SubButtonAction(int32_t buttonType) noexcept;

// True when reply holds at least prefix's bytes and begins with them.
bool ReplyStartsWith(const uint8_t* reply, size_t length, std::string_view prefix) noexcept;

// What a reply of the reset channel leads to.
enum class ResetReplyAction {
    ClearRetries,  // an answer that ends the repeats: the retry count becomes 0
    Retry,         // send the reset again
    Keep,          // neither
};
// Reset replies are repeated only through a print server of type 1, after "rj:NA;" or
// "rj:BUSY;", at most kResetRetries times after the first send. sendsInRow counts the resets
// queued since the count was last cleared, the first one included.
constexpr int kResetRetries = 3;
ResetReplyAction DecideResetReply(int printServerType, int result, const uint8_t* reply, size_t length,
                                  int sendsInRow) noexcept;

// The job name check of a reset: the host block's data against the status's job data (both 32
// bytes). With m1 = 1 exactly the host block's length is compared (never more than 32); otherwise
// the bytes up to and including the first NUL (all 32 when there is none).
constexpr size_t kJobNameBytes = 32;
bool JobNameMatches(const uint8_t (&hostData)[kJobNameBytes], uint8_t hostLength, uint8_t m1,
                    const uint8_t (&statusJobData)[kJobNameBytes]) noexcept;
// The host block's length byte as a table length: at most 32.
uint8_t JobNameLength(uint8_t hostLength) noexcept;

// The remaining-paper status shown for a paper number (82, 83, 84 give 85, 86, 87); 0 for others.
int32_t PaperNearEndStatus(int32_t paperNumber) noexcept;

// A wait dialog for this flag that answered 2 leaves the flag pending and stops the answers.
bool WaitAnswerKeepsFlag(uint32_t flag) noexcept;

}  // namespace zev
