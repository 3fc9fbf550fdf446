// Decision rules of the progress meter: wait-flag ranking and acknowledgement, job commands, the
// registered-job list and the checks of values read from the progress interface.
#include "progress/progress_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zev {
namespace {

// Each case pairs a flag set with the one flag RankWaitReason must report, so each case checks one
// ordering, for example 0x1 over 0x4 over 0x2000, 0x4000 over 0x8000, 0x80 over 0x100 and 0x8 over
// 0x400. Flags outside the ranking, such as 0x10000 or 0x80000000, are reported only when no
// ranked flag is set, and then the lowest set bit wins.
TEST(ProgressRules, WaitReasonRanking) {
    struct Case {
        uint32_t flags, expected;
    };
    const Case cases[] = {
        {0, 0},
        {0x1 | 0x2000 | 0x4, 0x1},
        {0x4 | 0x2000, 0x4},          // duplex before remaining paper
        {0x2000, 0x2000},
        {0x2 | 0x4, 0x2},
        {0x8000 | 0x4000, 0x4000},
        {0x8000 | 0x40 | 0x1, 0x1},
        {0x40 | 0x8000, 0x8000},
        {0x100 | 0x80, 0x80},
        {0x20 | 0x20000 | 0x100, 0x100},
        {0x20000 | 0x20, 0x20},
        {0x10 | 0x20000, 0x20000},
        {0x200 | 0x10, 0x10},
        {0x8 | 0x200, 0x200},
        {0x400 | 0x8, 0x8},
        {0x2 | 0x400, 0x400},
        {0x10000 | 0x2000, 0x2000},   // the PW check is not ranked: ranked flags come first
        {0x10000, 0x10000},           // unranked flags: lowest set bit
        {0x1000 | 0x40000, 0x1000},
        {0x80000000u | 0x800, 0x800},
        {0x80000000u, 0x80000000u},
    };
    for (const Case& c : cases) {
        // The trace labels a failure with the input, so the failing case can be told apart inside
        // the loop.
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(RankWaitReason(c.flags), c.expected);
    }
}

// 0x80000000 goes alone into immediateWrite, even with a mask of 0. The other flags inside the
// mask are gathered into one maskedWrite, and the rest stay in remaining. Example: 0x80000003 with
// kStatusWindowAutoClear gives 0x80000000, then 0x2, leaving 0x1. With kCompletionAutoClear,
// 0x2001 is cleared as well and nothing remains.
TEST(ProgressRules, WaitAcknowledgePlan) {
    struct Case {
        uint32_t flags, mask, immediate, masked, remaining;
    };
    const Case cases[] = {
        // 0x80000000 alone first, then the other masked flags in one write; 0x1 stays for the user.
        {0x80000003u, kStatusWindowAutoClear, 0x80000000u, 0x2, 0x1},
        {0x2004 | 0x10000 | 0x1, kStatusWindowAutoClear, 0, 0, 0x2004 | 0x10000 | 0x1},
        {0x10 | 0x20 | 0x8 | 0x4, kStatusWindowAutoClear, 0, 0x38, 0x4},
        {0x80002001u, kCompletionAutoClear, 0x80000000u, 0x2001, 0},
        // Acknowledged at once even with no mask at all.
        {0x80000008u, 0, 0x80000000u, 0, 0x8},
        {0, kCompletionAutoClear, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const WaitAcknowledgePlan plan = PlanWaitAcknowledge(c.flags, c.mask);
        EXPECT_EQ(plan.immediateWrite, c.immediate);
        EXPECT_EQ(plan.maskedWrite, c.masked);
        EXPECT_EQ(plan.remaining, c.remaining);
    }
}

// The write holds the offered bits that are clear in now, unless the only such bit is 0x20 or
// 0x20000. Example: offered 0x20021 with now 0x1 leaves 0x20020, which is written whole, while
// offered 0x21 leaves only 0x20 and writes 0.
TEST(ProgressRules, WaitChangeWrittenToTheInterface) {
    struct Case {
        uint32_t offered, now, write;
    };
    const Case cases[] = {
        {0x2004, 0x2000, 0x4},
        {0x2004, 0, 0x2004},
        {0x21, 0x1, 0},           // exactly 0x20 is not reported
        {0x20001, 0x1, 0},        // exactly 0x20000 is not reported
        {0x20021, 0x1, 0x20020},  // together they are
        {0x21, 0, 0x21},
        {0x5, 0x5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        EXPECT_EQ(WaitChangeWrite(c.offered, c.now), c.write);
    }
}

// The cases probe the edges. Codes 1 to 3 each have their own kind, 10 and 15 bound the codes sent
// as they are, and 0, 4, 9, 16 and 0xFFFFFFFF send nothing.
TEST(ProgressRules, JobCommandKinds) {
    struct Case {
        uint32_t code;
        CommandSend kind;
    };
    const Case cases[] = {
        {0, CommandSend::kNothing},   {1, CommandSend::kPause},    {2, CommandSend::kResume},
        {3, CommandSend::kDeleteReason}, {4, CommandSend::kNothing}, {9, CommandSend::kNothing},
        {10, CommandSend::kAsIs},     {12, CommandSend::kAsIs},    {15, CommandSend::kAsIs},
        {16, CommandSend::kNothing},  {0xFFFFFFFFu, CommandSend::kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(JobCommandSendKind(c.code), c.kind);
    }
}

// A write is planned only for a pause of a job with no status bits, or a resume of a paused job. A
// job with kJobStatusDone is never written and yields 1, even when it is also paused. A redundant
// pause or resume yields 0.
TEST(ProgressRules, PauseAndResumeDecideOnTheJobStatus) {
    struct Case {
        CommandSend kind;
        uint32_t status;
        bool write;
        int result;
    };
    const Case cases[] = {
        {CommandSend::kPause, 0, true, 0},
        {CommandSend::kPause, kJobStatusDone, false, 1},
        {CommandSend::kPause, kJobStatusDone | kJobStatusPaused, false, 1},
        {CommandSend::kPause, kJobStatusPaused, false, 0},  // already paused
        {CommandSend::kResume, kJobStatusPaused, true, 0},
        {CommandSend::kResume, kJobStatusDone | kJobStatusPaused, false, 1},
        {CommandSend::kResume, 0, false, 0},                // not paused
        {CommandSend::kResume, 0x4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const CommandStatusDecision d = DecidePauseResume(c.kind, c.status);
        EXPECT_EQ(d.write, c.write);
        // Only the decisions without a write carry an expected result, so result is not checked
        // otherwise.
        if (!c.write) {
            EXPECT_EQ(d.result, c.result);
        }
    }
}

// Add returns the new index, or -1 for an id that is already present. Past the end, IdAt gives 0
// and At gives nullptr. Removing a middle entry shifts the later ones down, so 11 moves from index
// 2 to 1.
TEST(ProgressRules, JobListKeepsOneEntryPerJobOldestFirst) {
    PMJobList jobs;
    EXPECT_EQ(jobs.Add(7, 1), 0);
    EXPECT_EQ(jobs.Add(7, 2), -1);  // second registration refused, the first option kept
    EXPECT_EQ(jobs.Count(), 1u);
    EXPECT_EQ(jobs.At(0)->option, 1u);
    EXPECT_EQ(jobs.Add(9, 0), 1);
    EXPECT_EQ(jobs.Add(11, 0), 2);
    EXPECT_EQ(jobs.Find(9), 1);
    EXPECT_EQ(jobs.Find(12), -1);
    EXPECT_EQ(jobs.IdAt(2), 11u);
    EXPECT_EQ(jobs.IdAt(3), 0u);
    EXPECT_EQ(jobs.At(3), nullptr);

    EXPECT_TRUE(jobs.Remove(9));
    EXPECT_FALSE(jobs.Remove(9));
    EXPECT_EQ(jobs.Find(11), 1);
    EXPECT_TRUE(jobs.RemoveOldest());
    EXPECT_EQ(jobs.IdAt(0), 11u);
    EXPECT_TRUE(jobs.RemoveOldest());
    EXPECT_FALSE(jobs.RemoveOldest());
}

// The predicate indexes known by its call count, so this relies on one call per entry in list
// order. Ids 2 and 3 are adjacent, and both going shows that a removal does not skip the next
// entry.
TEST(ProgressRules, GoneJobsNextToEachOtherAreAllRemoved) {
    PMJobList jobs;
    for (uint32_t id : {1u, 2u, 3u, 4u}) jobs.Add(id, 0);
    const bool known[] = {true, false, false, true};
    size_t i = 0;
    jobs.RemoveUnless([&](const PMJobEntry&) { return known[i++]; });
    ASSERT_EQ(jobs.Count(), 2u);
    EXPECT_EQ(jobs.IdAt(0), 1u);
    EXPECT_EQ(jobs.IdAt(1), 4u);
}

// Per the case comments, the first argument is the new entry's position, and only position 0 with
// no running worker yields true.
TEST(ProgressRules, RegistrationStartsAWorkerOnlyWhenNothingRuns) {
    EXPECT_TRUE(RegistrationStartsWorker(0, false));
    EXPECT_FALSE(RegistrationStartsWorker(0, true));   // the running worker takes it
    EXPECT_FALSE(RegistrationStartsWorker(1, false));  // a job before it keeps a worker busy
}

// UTF-16LE bytes of text in a zero-filled buffer of size bytes.
std::basic_string<uint8_t> TextBytes(const std::u16string& text, size_t size) {
    // The low byte of each unit is written first. The loop stops when a unit's second byte would
    // pass size, so with size 5 "abc" writes a and b and byte 4 stays 0.
    std::basic_string<uint8_t> bytes(size, 0);
    for (size_t i = 0; i < text.size() && 2 * i + 1 < size; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return bytes;
}

// The cases allow at most 63 units. With kCut, a longer or unterminated text is truncated to 63
// units and accepted. With kRefuse, it fails and out is left empty. An odd size reads only whole
// units.
TEST(ProgressRules, JobTextsAreBoundedByTheBuffer) {
    const std::u16string n63(63, u'a');
    const std::u16string n70 = std::u16string(63, u'b') + u"0123456";
    struct Case {
        const char* name;
        std::basic_string<uint8_t> bytes;
        TextFit fit;
        bool ok;
        std::u16string expected;
    };
    const Case cases[] = {
        {"short", TextBytes(u"Report \u00e9t\u00e9.pdf", 130), TextFit::kRefuse, true, u"Report \u00e9t\u00e9.pdf"},
        {"63 fits", TextBytes(n63, 130), TextFit::kRefuse, true, n63},
        {"70 cut", TextBytes(n70, 130), TextFit::kCut, true, n70.substr(0, 63)},
        {"70 refused", TextBytes(n70, 130), TextFit::kRefuse, false, u""},
        // No terminator anywhere in the buffer: the buffer's end bounds the text.
        {"unterminated cut", std::basic_string<uint8_t>(130, 0x41), TextFit::kCut, true, std::u16string(63, u'\x4141')},
        {"unterminated refused", std::basic_string<uint8_t>(130, 0x41), TextFit::kRefuse, false, u""},
        {"odd size", TextBytes(u"abc", 5), TextFit::kRefuse, true, u"ab"},
        {"empty", TextBytes(u"", 130), TextFit::kRefuse, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char16_t out[kJobTextChars];
        // The 0x55 fill makes the string checks fail unless DecodeJobText writes its own
        // terminator.
        std::memset(out, 0x55, sizeof(out));
        EXPECT_EQ(DecodeJobText(c.bytes.data(), c.bytes.size(), c.fit, out), c.ok);
        EXPECT_EQ(std::u16string(out), c.expected);
        EXPECT_EQ(out[kJobTextChars - 1], u'\0');
    }
    // out is not initialised here, so a null source must itself write the terminator at out[0].
    char16_t out[kJobTextChars];
    EXPECT_FALSE(DecodeJobText(nullptr, 130, TextFit::kCut, out));
    EXPECT_EQ(out[0], u'\0');
}

// Byte 0 is a length: 0, 1 and 32 pass, while 33 and 255 are refused.
TEST(ProgressRules, HostInformationLengthMustFitTheBlock) {
    uint8_t block[kHostInfoBytes] = {};
    for (const auto& [length, valid] : {std::pair{0, true}, std::pair{1, true}, std::pair{32, true},
                                        std::pair{33, false}, std::pair{255, false}}) {
        block[0] = static_cast<uint8_t>(length);
        EXPECT_EQ(IsHostInfoValid(block), valid) << length;
    }
}

// Byte 0 and byte 1 hold a little-endian count, and id i sits at bytes 2+2i and 3+2i. Here id 0
// reads 0x0110 and id 30 reads 0x012E.
TEST(ProgressRules, InkSetCountAboveThirtyOneIsRefused) {
    uint8_t block[kInkSetBytes] = {};
    for (size_t i = 0; i < kInkSetIds; ++i) {
        block[2 + 2 * i] = static_cast<uint8_t>(0x10 + i);
        block[3 + 2 * i] = 0x01;
    }
    InkSetId ink;
    block[0] = 31;
    ASSERT_TRUE(ParseInkSet(block, ink));
    EXPECT_EQ(ink.wICNum, 31);
    EXPECT_EQ(ink.wOPIC[0], 0x0110);
    EXPECT_EQ(ink.wOPIC[30], 0x012E);

    // 0x0100 has a zero low byte, so it fails only if block[1] is read as part of the count.
    for (const uint16_t count : {uint16_t{32}, uint16_t{0x0100}, uint16_t{0xFFFF}}) {
        block[0] = static_cast<uint8_t>(count & 0xFF);
        block[1] = static_cast<uint8_t>(count >> 8);
        InkSetId kept;
        kept.wICNum = 3;
        EXPECT_FALSE(ParseInkSet(block, kept)) << count;
        EXPECT_EQ(kept.wICNum, 3);  // left as it was
    }
}

}  // namespace
}  // namespace zev
