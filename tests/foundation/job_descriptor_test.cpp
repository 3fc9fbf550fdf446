// The job descriptor a driver hands to the start of monitoring, which is also the view request
// record of the status window: a file-port job is followed, or a request made, only when the whole
// descriptor holds together; nothing outside the block is ever read.
#include "foundation/job_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zev {
namespace {

// The type goes into the item's directory entry; the text becomes the item's data as two bytes per
// character.
struct Item {
    uint32_t type;
    std::u16string text;
};

// Header, item directory, flag area, then the items' data; every offset as a driver lays it out.
std::vector<uint8_t> Build(const std::vector<Item>& items, const std::vector<uint8_t>& flags) {
    // The directory starts right after the fixed header; each item takes kJobItemBytes in it, and
    // the flag area sits between the directory and the first item's data.
    const uint32_t dirOffset = kJobHeaderBytes;
    const uint32_t dirSize = static_cast<uint32_t>(items.size() * kJobItemBytes);
    uint32_t dataOffset = dirOffset + dirSize + static_cast<uint32_t>(flags.size());
    // The block is zero-filled up to where item data starts; each item's text is then appended
    // behind it.
    std::vector<uint8_t> block(dataOffset, 0);
    // Writes a 32-bit value with its low byte first, the byte order the parser reads.
    auto put = [&block](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Header words: offset 0 holds the total size, 4 the directory offset, 8 the directory size,
    // 16 the item count and 20 the flag size.
    put(4, dirOffset);
    put(8, dirSize);
    put(16, static_cast<uint32_t>(items.size()));
    put(20, static_cast<uint32_t>(flags.size()));
    std::memcpy(block.data() + dirOffset + dirSize, flags.data(), flags.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const uint32_t bytes = static_cast<uint32_t>(items[i].text.size() * 2);
        // Each directory entry holds the data offset at +0, the byte length at +4 and the type at
        // +8.
        put(dirOffset + i * kJobItemBytes, dataOffset);
        put(dirOffset + i * kJobItemBytes + 4, bytes);
        put(dirOffset + i * kJobItemBytes + 8, items[i].type);
        for (char16_t c : items[i].text) {
            // The low byte comes first, so the text is little-endian UTF-16.
            block.push_back(static_cast<uint8_t>(c & 0xFF));
            block.push_back(static_cast<uint8_t>(c >> 8));
        }
        dataOffset += bytes;
    }
    // The total size can only be written last, once every item's data has been appended.
    put(0, static_cast<uint32_t>(block.size()));
    return block;
}

// The same low-byte-first write, used to corrupt a single word of a block that Build already made.
void PutWord(std::vector<uint8_t>& block, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(JobDescriptor, FollowsAFilePortJobWithItsIdentifier) {
    // The job text is 5 characters with a trailing NUL, 10 bytes; the expected 4711 shows that the
    // NUL ends the number without making the text invalid.
    const std::vector<uint8_t> block = Build({{3, u"other"}, {kJobItemJobId, std::u16string(u"4711\0", 5)}}, {1, 7});
    const JobDescriptorInfo info = ParseJobDescriptor(block.data(), block.size());
    EXPECT_TRUE(info.valid);
    EXPECT_TRUE(info.filePort);
    EXPECT_EQ(4711u, info.jobId);
    EXPECT_TRUE(info.FollowsJob());
    // The total size is the word at offset 0, which Build set to the block's length.
    EXPECT_EQ(block.size(), JobDescriptorTotalSize(block.data(), block.size()));
}

TEST(JobDescriptor, OrdinaryJobsAndMissingIdentifiersAreNotFollowed) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<uint8_t> flags;
        bool filePort;
        uint32_t jobId;
    };
    const Case cases[] = {
        {"no file-port flag", {{kJobItemJobId, u"12"}}, {0, 1, 6}, false, 12},
        {"no job item", {{3, u"12"}}, {7}, true, 0},
        {"job text not a number", {{kJobItemJobId, u"12a"}}, {7}, true, 0},
        {"job text empty", {{kJobItemJobId, u""}}, {7}, true, 0},
        {"job number beyond 32 bits", {{kJobItemJobId, u"4294967296"}}, {7}, true, 0},
        {"job number beyond LONG_MAX", {{kJobItemJobId, u"4294967295"}}, {7}, true, 0},
        {"LONG_MAX itself (a saturated overflow)", {{kJobItemJobId, u"2147483647"}}, {7}, true, 0},
        {"largest job number", {{kJobItemJobId, u"2147483646"}}, {7}, true, 2147483646u},
        {"negative job number", {{kJobItemJobId, u"-12"}}, {7}, true, 0},
        {"a sign alone", {{kJobItemJobId, u"+"}}, {7}, true, 0},
        {"plus sign", {{kJobItemJobId, u"+12"}}, {7}, true, 12},
        {"a later item gives the id", {{kJobItemJobId, u"x"}, {kJobItemJobId, u"31"}}, {7}, true, 31},
    };
    // According to the cases, a job id of 2147483646 is the largest accepted, 2147483647 or more
    // gives 0, a leading plus is allowed and a minus is not, and a later valid job item supplies
    // the id after an invalid one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> block = Build(c.items, c.flags);
        const JobDescriptorInfo info = ParseJobDescriptor(block.data(), block.size());
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(c.filePort, info.filePort);
        EXPECT_EQ(c.jobId, info.jobId);
        // A job is followed only when the file-port flag is set and the id is not zero.
        EXPECT_EQ(c.filePort && c.jobId != 0, info.FollowsJob());
    }
}

TEST(JobDescriptor, TextIsReadOnlyWithinTheItemSize) {
    // The item claims two characters; the digits behind them belong to something else.
    std::vector<uint8_t> block = Build({{kJobItemJobId, u"1234"}}, {7});
    // Sets the length of the first directory entry to 4 bytes, two characters, so only "12" of
    // "1234" is read.
    PutWord(block, kJobHeaderBytes + 4, 4);
    EXPECT_EQ(12u, ParseJobDescriptor(block.data(), block.size()).jobId);
}

TEST(JobDescriptor, MalformedDescriptorsAreIgnored) {
    const std::vector<uint8_t> good = Build({{kJobItemJobId, u"77"}}, {7});
    ASSERT_TRUE(ParseJobDescriptor(good.data(), good.size()).FollowsJob());
    const uint32_t size = static_cast<uint32_t>(good.size());
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case breaks one header word: totals out of range, a directory offset that overflows 32
    // bits when the directory size is added, a directory or flag area running past the end, or an
    // item count above the single entry the directory holds.
    const Case cases[] = {
        {"total below the header", 0, 20},
        {"total beyond the given bytes", 0, size + 1},
        {"total beyond the largest block", 0, kJobDescriptorMaxBytes + 1},
        {"directory starts outside", 4, size + 16},
        {"directory offset wraps around", 4, 0xFFFFFFF0u},
        {"directory runs past the end", 8, size},
        {"more items than the directory holds", 16, 2},
        {"flag area runs past the end", 20, size},
        {"flag size wraps around", 20, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block = good;
        PutWord(block, c.at, c.value);
        const JobDescriptorInfo info = ParseJobDescriptor(block.data(), block.size());
        EXPECT_FALSE(info.valid);
        EXPECT_FALSE(info.FollowsJob());
        // A descriptor rejected as a whole also reports no job id.
        EXPECT_EQ(0u, info.jobId);
    }

    // An item whose data lies outside the block is skipped, the descriptor itself stays usable.
    for (const auto& [at, value] : {std::pair<size_t, uint32_t>{kJobHeaderBytes, size},
                                    {kJobHeaderBytes, 0xFFFFFFFEu},
                                    {kJobHeaderBytes + 4, 0xFFFFFFFEu}}) {
        // Item data that starts at the end of the block, or whose offset or length reaches
        // 0xFFFFFFFE, lies outside the block; only that item is dropped.
        std::vector<uint8_t> block = good;
        PutWord(block, at, value);
        const JobDescriptorInfo info = ParseJobDescriptor(block.data(), block.size());
        EXPECT_TRUE(info.valid);
        EXPECT_FALSE(info.FollowsJob());
    }

    EXPECT_FALSE(ParseJobDescriptor(nullptr, 100).valid);
    // One byte short of a full header is enough to reject the block.
    EXPECT_FALSE(ParseJobDescriptor(good.data(), kJobHeaderBytes - 1).valid);
    // Three bytes cannot hold the 4-byte total-size word, so the size reported is 0.
    EXPECT_EQ(0u, JobDescriptorTotalSize(good.data(), 3));
}

// According to the cases, a nonzero job id asks to add the job, a job id of 0 or no items at all
// asks for detail, and a data byte of 8 turns the request into ignore; option text "-1" becomes
// 0xFFFFFFFF, while LONG_MIN or anything below it becomes 0.
TEST(JobDescriptor, ViewRequestsFollowTheDataByteAndTheJobId) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        std::vector<uint8_t> flags;
        int request;
        uint32_t jobId;
        uint32_t option;
    };
    const Case cases[] = {
        {"job with option", {{kJobItemOption, u"1"}, {kJobItemJobId, u"42"}}, {1}, kViewRequestAddJob, 42, 1},
        {"job without option", {{kJobItemJobId, u"42"}}, {}, kViewRequestAddJob, 42, 0},
        {"byte 8 in the data area", {{kJobItemJobId, u"42"}}, {1, 8}, kViewRequestIgnore, 42, 0},
        {"job id 0", {{kJobItemJobId, u"0"}, {kJobItemOption, u"5"}}, {}, kViewRequestDetail, 0, 5},
        {"no items", {}, {}, kViewRequestDetail, 0, 0},
        {"negative option", {{kJobItemJobId, u"7"}, {kJobItemOption, u"-1"}}, {}, kViewRequestAddJob, 7, 0xFFFFFFFFu},
        {"option at LONG_MIN", {{kJobItemJobId, u"7"}, {kJobItemOption, u"-2147483648"}}, {}, kViewRequestAddJob, 7, 0},
        {"option beyond LONG_MIN", {{kJobItemJobId, u"7"}, {kJobItemOption, u"-99999999999"}}, {},
         kViewRequestAddJob, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> block = Build(c.items, c.flags);
        const JobDescriptorInfo info = ParseJobDescriptor(block.data(), block.size());
        EXPECT_EQ(c.request, info.Request());
        EXPECT_EQ(c.jobId, info.jobId);
        EXPECT_EQ(c.option, info.option);
    }
    // No block at all gives no request, unlike an empty but valid block, which gives a detail
    // request.
    EXPECT_EQ(kViewRequestNone, ParseJobDescriptor(nullptr, 0).Request());
}

TEST(JobDescriptor, BoundsComeFromTheGivenSizeAndOddLengthsAreCut) {
    // The record claims more than the message carried: nothing is read.
    const std::vector<uint8_t> block = Build({{kJobItemJobId, u"42"}}, {});
    // The header claims one byte more than it is given, so the whole record is rejected, not just
    // cut short.
    EXPECT_EQ(kViewRequestNone, ParseJobDescriptor(block.data(), block.size() - 1).Request());

    // An odd length reads whole characters only: "423" with 5 bytes is "42".
    std::vector<uint8_t> odd = Build({{kJobItemJobId, u"423"}}, {});
    // A 5-byte length holds two whole characters and half of a third; only the two are read.
    PutWord(odd, kJobHeaderBytes + 4, 5);
    EXPECT_EQ(42u, ParseJobDescriptor(odd.data(), odd.size()).jobId);

    // Item data offset 0 means no data, even when the header would parse as digits.
    std::vector<uint8_t> none = Build({{kJobItemJobId, u"42"}}, {});
    PutWord(none, kJobHeaderBytes, 0);
    EXPECT_EQ(kViewRequestDetail, ParseJobDescriptor(none.data(), none.size()).Request());
}

}  // namespace
}  // namespace zev
