// The job handling rules of the status window: button actions by type, reply checks that never
// read past a short reply, the reset retry decision, the job name check and the paper statuses.
#include "window/job_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "status/status_classifier.h"

namespace zev {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(JobRules, ButtonActionsByType) {
    struct Case {
        int32_t type;
        JobAction main;
        JobAction sub;
    };
    const Case cases[] = {
        {kButtonStop, JobAction::CancelJob, JobAction::None},
        {kButtonDischargePaper, JobAction::DischargePaper, JobAction::DischargePaper},
        {kButtonCancel, JobAction::ResetThenCancel, JobAction::None},
        {kButtonReturn, JobAction::CloseOrHide, JobAction::ReturnInk},
        {kButtonStopReset, JobAction::ResetThenCancel, JobAction::None},
        {kButtonOfflineCancel, JobAction::CloseOrHide, JobAction::OfflineCancel},
        {kButtonPrint, JobAction::CloseOrHide, JobAction::ContinuePrint},
        {kButtonClose, JobAction::CloseOrHide, JobAction::None},
        {0, JobAction::CloseOrHide, JobAction::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.main, MainButtonAction(c.type)) << c.type;
        EXPECT_EQ(c.sub, SubButtonAction(c.type)) << c.type;
    }
}

TEST(JobRules, RepliesAreComparedOnlyWhenLongEnough) {
    EXPECT_TRUE(ReplyStartsWith(Bytes("pe:01:x"), 7, "pe:01:"));
    EXPECT_TRUE(ReplyStartsWith(Bytes("pe:01:"), 6, "pe:01:"));
    // The bytes behind a short reply are not its own: "pe:01" with 5 bytes does not match.
    EXPECT_FALSE(ReplyStartsWith(Bytes("pe:01:"), 5, "pe:01:"));
    EXPECT_FALSE(ReplyStartsWith(nullptr, 6, "pe:01:"));
    EXPECT_FALSE(ReplyStartsWith(Bytes("pj:00:"), 6, "pj:01:"));
}

TEST(JobRules, ResetRepliesRepeatThreeTimesThroughAPrintServer) {
    const std::string ok = "rj:OK;", na = "rj:NA;", busy = "rj:BUSY;", other = "rj:XX;";
    struct Case {
        const char* what;
        int serverType;
        int result;
        std::string reply;
        size_t length;
        int sends;
        ResetReplyAction expected;
    };
    const Case cases[] = {
        {"busy after the first send", 1, 8, busy, 8, 1, ResetReplyAction::Retry},
        {"busy after the third repeat's send", 1, 8, busy, 8, 3, ResetReplyAction::Retry},
        {"busy after three repeats (four sends)", 1, 8, busy, 8, 4, ResetReplyAction::Keep},
        {"not available", 1, 6, na, 6, 1, ResetReplyAction::Retry},
        {"ok", 1, 6, ok, 6, 4, ResetReplyAction::ClearRetries},
        {"other reply", 1, 6, other, 6, 1, ResetReplyAction::Keep},
        {"busy cut short", 1, 5, busy, 5, 0, ResetReplyAction::Keep},
        {"no reply", 1, 0, busy, 0, 1, ResetReplyAction::ClearRetries},
        {"failed send", 1, -16, busy, 0, 1, ResetReplyAction::ClearRetries},
        {"local connection", -1, 8, busy, 8, 0, ResetReplyAction::ClearRetries},
        {"print server type 0", 0, 8, busy, 8, 0, ResetReplyAction::ClearRetries},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DecideResetReply(c.serverType, c.result, Bytes(c.reply), c.length, c.sends)) << c.what;
    }
}

TEST(JobRules, JobNameCheck) {
    uint8_t host[kJobNameBytes] = {};
    uint8_t status[kJobNameBytes] = {};
    std::memcpy(host, "DOC\0xyz", 7);
    std::memcpy(status, "DOC\0abc", 7);
    // Up to and including the first NUL: what follows it does not count.
    EXPECT_TRUE(JobNameMatches(host, 200, 0, status));
    // m1 = 1: exactly the length, which never reaches beyond the 32 data bytes.
    EXPECT_TRUE(JobNameMatches(host, 4, 1, status));
    EXPECT_FALSE(JobNameMatches(host, 5, 1, status));
    EXPECT_EQ(32, JobNameLength(255));
    EXPECT_EQ(7, JobNameLength(7));
    // A name without NUL is compared over all 32 bytes.
    std::memset(host, 'A', sizeof host);
    std::memset(status, 'A', sizeof status);
    EXPECT_TRUE(JobNameMatches(host, 255, 0, status));
    EXPECT_TRUE(JobNameMatches(host, 255, 1, status));
    status[31] = 'B';
    EXPECT_FALSE(JobNameMatches(host, 255, 0, status));
    EXPECT_FALSE(JobNameMatches(host, 255, 1, status));
    EXPECT_TRUE(JobNameMatches(host, 31, 1, status));
}

TEST(JobRules, PaperNearEndAndKeptWaitFlags) {
    EXPECT_EQ(85, PaperNearEndStatus(82));
    EXPECT_EQ(86, PaperNearEndStatus(83));
    EXPECT_EQ(87, PaperNearEndStatus(84));
    EXPECT_EQ(0, PaperNearEndStatus(85));
    EXPECT_EQ(0, PaperNearEndStatus(-1));
    for (uint32_t flag : {0x2u, 0x4u, 0x8u, 0x10u, 0x100u, 0x200u, 0x10000u}) EXPECT_TRUE(WaitAnswerKeepsFlag(flag));
    for (uint32_t flag : {0x1u, 0x20u, 0x2000u, 0u}) EXPECT_FALSE(WaitAnswerKeepsFlag(flag));
}

}  // namespace
}  // namespace zev
