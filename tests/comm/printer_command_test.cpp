// Remote printer commands, byte for byte: the fixed commands, the ink information requests, the
// job reset in its raw form and the SNMP requests that carry commands to network print servers.
#include "comm/printer_command.h"
#include "comm/snmp_packet.h"
#include "comm/snmp_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zev::printer_command;
using namespace zev::snmp_packet;
using Bytes = std::vector<uint8_t>;

// Turns spaced hex text into bytes, two digits per byte. Spaces are skipped wherever they fall, an
// odd trailing digit is dropped, and "" gives an empty vector, which is what the refused cases
// compare against.
Bytes Hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        digits.push_back(c);
        if (digits.size() == 2) {
            out.push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
            digits.clear();
        }
    }
    return out;
}

// Joins the parts in order, so a packet table can be written as header, community and body pieces.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Settings with the layout the packet tables are written for: a 6-byte community and an
// enterprise number of two BER bytes (1234 = 89 52).
const zev::SnmpCommandSettings kTwoByteEnterprise = zev::MakeSnmpCommandSettings("public", 1234);
// The six community bytes, which follow the "04 06" OCTET STRING header in every packet below.
const Bytes kPublic = Hex("70 75 62 6C 69 63");

TEST(PrinterCommand, FixedCommandsAreByteExact) {
    struct Case {
        FixedCommand id;
        const char* hex;
    };
    const Case cases[] = {
        {FixedCommand::PaperEject, "70 65 01 00 01"},
        {FixedCommand::PaperDischarge, "70 6A 01 00 01"},
        {FixedCommand::InkReset, "72 73 01 00 01"},
        {FixedCommand::ChipReplaceReset, "65 78 06 00 00 00 00 00 19 00"},
        {FixedCommand::StatusRequest, "73 74 01 00 01"},
        {FixedCommand::InkInfoForm1, "69 69 02 00 01 00"},
        {FixedCommand::InkInfoForm2, "69 69 01 00 01"},
    };
    // The length field is little-endian over bytes 2 and 3. For example, ChipReplaceReset has 06
    // 00 and ten bytes in all, so 10 - 4 = 6.
    for (const Case& c : cases) {
        // Fixed looks up one table row, and the row must carry the same id it was asked for.
        const FixedCommandBytes& row = Fixed(c.id);
        EXPECT_EQ(row.id, c.id) << c.hex;
        EXPECT_EQ(Bytes(row.bytes, row.bytes + row.length), Hex(c.hex));
        // The parameter length field agrees with the bytes that follow it.
        EXPECT_EQ(row.bytes[2] | (row.bytes[3] << 8), row.length - 4) << c.hex;
    }
}

// BuildInkInfoCommand returns the count of bytes written, or kInkInfoBadIndex or
// kInkInfoNoCommand. Kind and index choose the last byte: kind 4 index 3 gives 04 and kind 9 index
// 8 gives 09. Kind 2 takes the five-byte form and accepts index 7.
TEST(PrinterCommand, InkInformationRequests) {
    struct Case {
        int kind;
        int index;
        int result;
        const char* hex;
    };
    const Case cases[] = {
        {1, 0, 6, "69 69 02 00 01 00"},
        {2, 7, 5, "69 69 01 00 01"},
        {4, 0, 6, "69 69 02 00 01 01"},
        {4, 3, 6, "69 69 02 00 01 04"},
        {9, 8, 6, "69 69 02 00 01 09"},
        {6, 5, 6, "69 69 02 00 01 06"},
        // Outside the kind's table: nothing to send.
        {4, 4, kInkInfoBadIndex, ""},
        {9, 9, kInkInfoBadIndex, ""},
        {5, -1, kInkInfoBadIndex, ""},
        // Kinds without a request: an empty command.
        {3, 0, kInkInfoNoCommand, ""},
        {10, 0, kInkInfoNoCommand, ""},
        {0, 0, kInkInfoNoCommand, ""},
    };
    for (const Case& c : cases) {
        uint8_t out[16];
        // Fills the buffer with 0xEE so that any byte written past the returned count shows up.
        std::memset(out, 0xEE, sizeof(out));
        const int result = BuildInkInfoCommand(c.kind, c.index, out, sizeof(out));
        EXPECT_EQ(result, c.result) << "kind " << c.kind << " index " << c.index;
        if (result > 0) {
            EXPECT_EQ(Bytes(out, out + result), Hex(c.hex)) << "kind " << c.kind << " index " << c.index;
        }
        // Past the command, or over the whole buffer when the result is a refusal, every byte must
        // still be 0xEE, so refused requests write nothing.
        for (size_t i = result > 0 ? result : 0; i < sizeof(out); ++i) EXPECT_EQ(out[i], 0xEE);
    }
    uint8_t small[5];
    // Kind 9 needs six bytes, so a five-byte buffer is refused with the same kInkInfoBadIndex as
    // an index out of range.
    EXPECT_EQ(BuildInkInfoCommand(9, 0, small, sizeof(small)), kInkInfoBadIndex);
}

TEST(PrinterCommand, LocalJobResetLayout) {
    const Bytes table = Hex("41 42 43");
    uint8_t out[kCommandBufferSize];
    size_t length = 0;
    ASSERT_TRUE(BuildLocalRJcommand(0x81020304, 0x01, table.data(), table.size(), out, sizeof(out), &length));
    // Traced: "72 6A", then the parameter length 09 00 (6 + 3 table bytes, little-endian), then
    // 00, then the type 01. Next comes the job 0x81020304 little-endian as 04 03 02 81, then the
    // table as given.
    EXPECT_EQ(Bytes(out, out + length), Hex("72 6A 09 00 00 01 04 03 02 81 41 42 43"));

    ASSERT_TRUE(BuildLocalRJcommand(7, 0, nullptr, 0, out, sizeof(out), &length));
    // With no table the parameter length is 6 and the command is 10 bytes; in general it is 10
    // plus the table size.
    EXPECT_EQ(Bytes(out, out + length), Hex("72 6A 06 00 00 00 07 00 00 00"));
}

TEST(PrinterCommand, LocalJobResetRefusesWhatDoesNotFit) {
    const Bytes table(247, 0x20);
    uint8_t out[kCommandBufferSize];
    size_t length = 99;
    // 10 + 247 = 257 bytes does not fit, and the refusal sets length to 0 over its earlier 99.
    EXPECT_FALSE(BuildLocalRJcommand(1, 1, table.data(), table.size(), out, sizeof(out), &length));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(BuildLocalRJcommand(1, 1, table.data(), 246, out, sizeof(out), &length));
    // 10 + 246 = 256 is the largest command that fits.
    EXPECT_EQ(length, 256u);
    // A null table with a nonzero size is refused, as is a 9-byte buffer for the 10-byte command
    // without a table.
    EXPECT_FALSE(BuildLocalRJcommand(1, 1, nullptr, 3, out, sizeof(out), &length));
    EXPECT_FALSE(BuildLocalRJcommand(1, 1, table.data(), 0, out, 9, &length));
}

TEST(PrinterCommand, OidFormOfBytes) {
    const Bytes raw = Hex("00 7F 80 81 FF 19");
    uint8_t out[16];
    size_t length = 0;
    ASSERT_TRUE(EncodeOidBytes(raw.data(), raw.size(), out, sizeof(out), &length));
    // Bytes below 0x80 stay as they are. Each byte of 0x80 or more becomes the two-byte base-128
    // sub-identifier 81 then the byte less 0x80: 0x80 gives 81 00 and 0xFF gives 81 7F. So six
    // bytes with three high ones take nine.
    EXPECT_EQ(Bytes(out, out + length), Hex("00 7F 81 00 81 01 81 7F 19"));
    // One byte short of room.
    EXPECT_FALSE(EncodeOidBytes(raw.data(), raw.size(), out, 8, &length));
    // A refusal resets length to 0.
    EXPECT_EQ(length, 0u);
}

TEST(SnmpPacket, StatusRequestInStatusForm) {
    const FixedCommandBytes& st = Fixed(FixedCommand::StatusRequest);
    uint8_t out[kCommandBufferSize];
    const size_t length = MakeSnmpCommandPacket(st.bytes, st.length, kTwoByteEnterprise, out, sizeof(out));
    // Layout: SEQUENCE, INTEGER version 0, community, then a GetRequest PDU (A0) with request-id 1
    // and error status and index 0. It holds one binding whose OID is the 15-byte prefix after 06
    // 14 followed by the 5 command bytes, then a NULL value. 2B 06 01 04 01 is 1.3.6.1.4.1.
    const Bytes expected = Concat({Hex("30 32 02 01 00 04 06"), kPublic,
                                   Hex("A0 25 02 01 01 02 01 00 02 01 00 30 1A 30 18 06 14"
                                       "2B 06 01 04 01 89 52 01 02 02 2C 01 01 02 01"
                                       "73 74 01 00 01 05 00")});
    // The packet adds 47 bytes around the command: 0x32 + 2 = 52 = 47 + 5.
    EXPECT_EQ(length, 47u + st.length);
    EXPECT_EQ(Bytes(out, out + length), expected);
    // Every byte past the packet, up to the end of the buffer, is zero.
    for (size_t i = length; i < sizeof(out); ++i) ASSERT_EQ(out[i], 0) << "offset " << i;
}

TEST(SnmpPacket, EmptyCommandIsTheBareStatusPacket) {
    uint8_t out[kCommandBufferSize];
    const size_t length = MakeSnmpPacket(nullptr, 0, kTwoByteEnterprise, out, sizeof(out));
    EXPECT_EQ(length, 47u);
    // The same packet with nothing appended, so each length is 5 less than in the status request:
    // 0x32 becomes 0x2D and 0x14 becomes 0x0F.
    EXPECT_EQ(Bytes(out, out + length),
              Concat({Hex("30 2D 02 01 00 04 06"), kPublic,
                      Hex("A0 20 02 01 01 02 01 00 02 01 00 30 15 30 13 06 0F"
                          "2B 06 01 04 01 89 52 01 02 02 2C 01 01 02 01 05 00")}));
}

TEST(SnmpPacket, NetworkJobResetGrowsByOneBytePerHighByte) {
    // The job value 0x80 has one byte of 0x80 or more: 12 raw bytes become 13.
    const Bytes table = Hex("41 42");
    uint8_t out[kCommandBufferSize];
    size_t length = 0;
    ASSERT_TRUE(BuildNetWkRJcommand(0x80, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    // The raw command is 72 6A 08 00 00 01 80 00 00 00 41 42, and the job byte 0x80 becomes 81 00.
    const Bytes encodedRj = Hex("72 6A 08 00 00 01 81 00 00 00 00 41 42");
    // This form has 28 where the status form has 2C, and its OID carries 0F 08 00 0C before the
    // command. 0C matches the 12 raw bytes, not the 13 encoded ones, and the OID length 0x1F is 18
    // prefix bytes plus 13.
    const Bytes expected = Concat({Hex("30 3D 02 01 00 04 06"), kPublic,
                                   Hex("A0 30 02 01 01 02 01 00 02 01 00 30 25 30 23 06 1F"
                                       "2B 06 01 04 01 89 52 01 02 02 28 01 01 02 0F 08 00 0C"),
                                   encodedRj, Hex("05 00")});
    // The packet adds 50 bytes around the command: 0x3D + 2 = 63 = 50 + 13.
    EXPECT_EQ(length, 50u + encodedRj.size());
    EXPECT_EQ(Bytes(out, out + length), expected);

    // Without high bytes the command keeps its raw length.
    ASSERT_TRUE(BuildNetWkRJcommand(0x7F, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    EXPECT_EQ(length, 50u + 12u);
    ASSERT_TRUE(
        BuildNetWkRJcommand(0x80808080, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    // Four bytes of 0x80 add four: 12 + 4 = 16.
    EXPECT_EQ(length, 50u + 16u);
}

TEST(SnmpPacket, PrintServerJobResetIsTheOidFormInTheStatusPacket) {
    const Bytes table = Hex("41 42");
    uint8_t out[kCommandBufferSize];
    size_t length = 0;
    ASSERT_TRUE(
        BuildNetWkRJcommandMibD4(0x80, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    const Bytes encodedRj = Hex("72 6A 08 00 00 01 81 00 00 00 00 41 42");
    // Unlike BuildNetWkRJcommand, this form puts the encoded command right after the 15-byte
    // status prefix, so the packet is 47 + 13 = 60, which is 0x3A + 2.
    const Bytes expected = Concat({Hex("30 3A 02 01 00 04 06"), kPublic,
                                   Hex("A0 2D 02 01 01 02 01 00 02 01 00 30 22 30 20 06 1C"
                                       "2B 06 01 04 01 89 52 01 02 02 2C 01 01 02 01"),
                                   encodedRj, Hex("05 00")});
    EXPECT_EQ(length, 47u + encodedRj.size());
    EXPECT_EQ(Bytes(out, out + length), expected);
}

TEST(SnmpPacket, HighTypeByteStaysOneSubIdentifier) {
    // A type byte of 0x80 or more is encoded like every other byte, so the OID stays well formed.
    uint8_t out[kCommandBufferSize];
    size_t length = 0;
    ASSERT_TRUE(BuildNetWkRJcommandMibD4(1, 0x90, nullptr, 0, kTwoByteEnterprise, out, sizeof(out), &length));
    // The last 13 bytes hold the command with type 0x90 as 81 10 and job 1 as 01 00 00 00 (eleven
    // bytes from ten raw ones), then the NULL value 05 00.
    EXPECT_EQ(Bytes(out + length - 13, out + length), Hex("72 6A 06 00 00 81 10 01 00 00 00 05 00"));
}

TEST(SnmpPacket, NetworkFormsNeedAFullBuffer) {
    const Bytes table = Hex("41");
    uint8_t out[kCommandBufferSize];
    std::memset(out, 0xEE, sizeof(out));
    size_t length = 5;
    // A capacity of 255 is refused even though this packet needs far less, and length is reset to
    // 0.
    EXPECT_FALSE(BuildNetWkRJcommand(1, 1, table.data(), 1, kTwoByteEnterprise, out, 255, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(BuildNetWkRJcommandMibD4(1, 1, table.data(), 1, kTwoByteEnterprise, out, 255, &length));
    // A null buffer is refused as well.
    EXPECT_FALSE(BuildNetWkRJcommand(1, 1, table.data(), 1, kTwoByteEnterprise, nullptr, 256, &length));
    // Every refusal is decided before any byte is written.
    for (uint8_t b : out) ASSERT_EQ(b, 0xEE);  // nothing written
}

TEST(SnmpPacket, RefusesPacketsThatDoNotFit) {
    // Each 0xC0 becomes 81 40, so the command alone outgrows the buffer.
    const Bytes table(200, 0xC0);  // 400 bytes in OID form
    uint8_t out[kCommandBufferSize];
    size_t length = 1;
    EXPECT_FALSE(BuildNetWkRJcommand(1, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    EXPECT_EQ(length, 0u);
    EXPECT_FALSE(
        BuildNetWkRJcommandMibD4(1, 1, table.data(), table.size(), kTwoByteEnterprise, out, sizeof(out), &length));
    const Bytes st = Hex("73 74 01 00 01");
    // The status packet for five command bytes is 52 bytes. A capacity of 51 gives 0, while an
    // exact fit of 52 is accepted.
    EXPECT_EQ(MakeSnmpCommandPacket(st.data(), st.size(), kTwoByteEnterprise, out, 51), 0u);
    EXPECT_EQ(MakeSnmpCommandPacket(st.data(), st.size(), kTwoByteEnterprise, out, 52), 52u);
    // Bytes that end inside a sub-identifier are not a command.
    const Bytes unfinished = Hex("73 81");
    // MakeSnmpPacket reads its input as bytes already in OID form, where 0x81 must be followed by
    // another byte.
    EXPECT_EQ(MakeSnmpPacket(unfinished.data(), unfinished.size(), kTwoByteEnterprise, out, sizeof(out)), 0u);
}

TEST(SnmpPacket, LengthsFollowTheSettings) {
    // The default enterprise number takes three BER bytes: every enclosing length grows by one.
    const zev::SnmpCommandSettings& defaults = zev::kDefaultSnmpCommandSettings;
    ASSERT_EQ(defaults.communityLength, 6u);
    const Bytes st = Hex("73 74 01 00 01");
    uint8_t out[kCommandBufferSize];
    // The defaults keep the 6-byte community but use a three-byte enterprise number, so each
    // length is one more than in the two-byte tables.
    size_t length = MakeSnmpCommandPacket(st.data(), st.size(), defaults, out, sizeof(out));
    EXPECT_EQ(length, 53u);
    // Offsets: 1 is the message length (0x32 + 1). 14 is the PDU length, after 2 + 3 + 2 + 6 + 1
    // bytes. 25 and 27 are the two SEQUENCE lengths after the three 3-byte INTEGERs. 29 is the OID
    // length, 0x15 = 21.
    EXPECT_EQ(out[1], 0x33);
    EXPECT_EQ(out[14], 0x26);
    EXPECT_EQ(out[25], 0x1B);
    EXPECT_EQ(out[27], 0x19);
    EXPECT_EQ(out[29], 0x15);
    // The three enterprise bytes follow the 2B 06 01 04 01 prefix in place of 89 52.
    EXPECT_EQ(Bytes(out + 30, out + 38), Hex("2B 06 01 04 01 81 FD 59"));

    // A long community and table push the outer lengths past 127: BER long form.
    const zev::SnmpCommandSettings longCommunity =
        zev::MakeSnmpCommandSettings("a-community-of-thirty-two-bytes!", 1234);
    ASSERT_EQ(longCommunity.communityLength, 32u);
    const Bytes table(60, 0x20);
    ASSERT_TRUE(BuildNetWkRJcommand(1, 1, table.data(), table.size(), longCommunity, out, sizeof(out), &length));
    // c = 70, message content = 3 + 34 + 2 + (0x23 + 70) = 144.
    EXPECT_EQ(length, 3u + 144u);
    // 144 is over 127, so the message length takes the long form 81 90. The PDU content, 0x23 + 70
    // = 105, still fits the short form.
    EXPECT_EQ(Bytes(out, out + 3), Hex("30 81 90"));
    EXPECT_EQ(Bytes(out + 3, out + 7), Hex("02 01 00 04"));
    // The 32-byte community length stays a single short-form byte.
    EXPECT_EQ(out[7], 32);
}

}  // namespace
