// zevstat chip, run as a process: a captured chip reply decoded into the chip record's fields.
#include <gtest/gtest.h>

#include <string>

#include "zevstat_runner.h"

namespace {

// Writes each byte as two uppercase hexadecimal digits and a space, so "@B" becomes "40 42 ". The
// caller quotes the result so the spaced digits reach the chip command as one argument.
std::wstring Hex(const std::string& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring s;
    for (const unsigned char b : bytes) s += {kDigits[b >> 4], kDigits[b & 0x0F], L' '};
    return s;
}

TEST(ZevstatChip, DecodesAChipReplyIntoTheRecordFields) {
    // The fields are text, and the expected numbers read their digits as hexadecimal: PDY 25 gives
    // 37, IC1 9904 gives 39172 and IK1 0A gives 10. IK2 is not in the reply and is expected as
    // 255. The reply ends with the 0x0C end byte.
    const std::string reply = "@BDC PS\r\nii:01;PDY:25;PDM:03;IC1:9904;IC2:0001;IK1:0A;LOG:ORVIK;\x0C";
    const zev::test::ToolRun run = zev::test::RunZevstat(L"chip --hex \"" + Hex(reply) + L"\" --slot 4");
    // This is an assert, so a failed run stops here with its standard error shown instead of
    // reporting every missing part.
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    for (const char* part : {"\"slot\":4", "\"parsed\":true", "\"version\":1", "\"PDY\":37", "\"PDM\":3",
                             "\"IC1\":39172", "\"IC2\":1", "\"IK1\":10", "\"IK2\":255", "\"LOG\":\"ORVIK\"",
                             "\"genuineLogo\":true"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
    }
}

TEST(ZevstatChip, RejectedRepliesAndBadUsage) {
    // Without the end byte the reply is rejected; the fields read so far are still shown.
    const zev::test::ToolRun rejected = zev::test::RunZevstat(L"chip --hex \"" + Hex("@BDC PS\r\nii:01;LOG:OTHER;") + L"\"");
    // Exit code 1 is a reply that was read but rejected; the usage errors below exit with 2.
    EXPECT_EQ(rejected.exitCode, 1u);
    EXPECT_NE(rejected.out.find("\"parsed\":false"), std::string::npos) << rejected.out;
    EXPECT_NE(rejected.out.find("\"LOG\":\"OTHER\""), std::string::npos) << rejected.out;
    EXPECT_NE(rejected.out.find("\"genuineLogo\":false"), std::string::npos) << rejected.out;

    // No --hex at all, an odd number of digits, slot 9 where slot 4 was accepted, --slot without a
    // value, and an unknown option.
    for (const wchar_t* args : {L"chip", L"chip --hex 4", L"chip --hex 40 --slot 9", L"chip --hex 40 --slot",
                                L"chip --hex 40 --other"}) {
        EXPECT_EQ(zev::test::RunZevstat(args).exitCode, 2u) << args;
    }
}

}  // namespace
