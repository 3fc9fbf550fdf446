// The status window's copy of the progress record.
#include "progress/progress_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zev {
namespace {

// Builds a valid record with job id, option and an extra value marked as read; the tests check its
// job id and extra against what GetProgressData copies out.
ProgressData Record(uint32_t jobId, uint32_t option) {
    ProgressData data{};
    data.dwJobId = jobId;
    data.dwParam = option;
    std::memcpy(data.szDocument, L"letter.doc", sizeof(L"letter.doc"));
    data.dwProgress[0] = 3;
    data.dwProgress[1] = 7;
    data.bExtraRead = 1;
    data.dwExtra = 55;
    return data;
}

TEST(ProgressInfo, StartsEmptyAndEnabled) {
    CProgressInfo info;
    EXPECT_FALSE(info.IsValid());
    EXPECT_FALSE(info.IsCompleted());
    EXPECT_TRUE(info.IsEnabled());
    ProgressData out;
    std::memset(&out, 0xAB, sizeof(out));
    // With no record, GetProgressData returns 0 and still zero-fills the output, overwriting the
    // 0xAB pattern.
    EXPECT_EQ(info.GetProgressData(out, 1), 0);
    EXPECT_EQ(out.dwJobId, 0u);
    EXPECT_EQ(out.szDocument[0], L'\0');
}

TEST(ProgressInfo, GetDeliversOnlyWantedRecordsUnlessForced) {
    struct Case {
        uint32_t option;
        int force;
        int result;
    };
    // Each case is {option, force, result}. A record with a non-zero option is delivered. Option 0
    // is delivered only with force 1; force 2 does not deliver it.
    const Case cases[] = {{5, 0, 1}, {0, 0, 0}, {0, 1, 1}, {0, 2, 0}};
    for (const Case& c : cases) {
        // The trace number encodes the case; option 5 with force 0 shows as 50.
        SCOPED_TRACE(c.option * 10 + c.force);
        CProgressInfo info;
        info.SetProgressData(Record(42, c.option));
        ProgressData out;
        std::memset(&out, 0xAB, sizeof(out));
        EXPECT_EQ(info.GetProgressData(out, c.force), c.result);
        EXPECT_EQ(out.dwJobId, c.result ? 42u : 0u);  // zero-filled when not delivered
        EXPECT_EQ(out.dwExtra, c.result ? 55u : 0u);
    }
}

TEST(ProgressInfo, CompletionShowsAFullMeterOnlyForAValidRecord) {
    CProgressInfo info;
    // Completion without a valid record is ignored.
    info.MarkCompleted();
    EXPECT_FALSE(info.IsCompleted());

    info.SetProgressData(Record(42, 1));
    info.MarkCompleted();
    EXPECT_TRUE(info.IsCompleted());
    ProgressData out{};
    ASSERT_EQ(info.GetProgressData(out, 0), 1);
    // A completed record reports 100 of 100 and zeroes the extra value, while keeping its read
    // flag and its document.
    EXPECT_EQ(out.dwProgress[0], 100u);
    EXPECT_EQ(out.dwProgress[1], 100u);
    EXPECT_EQ(out.bExtraRead, 1u);
    EXPECT_EQ(out.dwExtra, 0u);
    EXPECT_STREQ(out.szDocument, L"letter.doc");

    // A new record clears completion; a reset empties everything and enables the display again.
    info.SetProgressData(Record(43, 1));
    EXPECT_FALSE(info.IsCompleted());
    info.SetEnabled(false);
    info.ResetProgress();
    EXPECT_FALSE(info.IsValid());
    EXPECT_TRUE(info.IsEnabled());
    EXPECT_EQ(info.GetProgressData(out, 1), 0);
}

}  // namespace
}  // namespace zev
