// Chip replies, flag evaluators and cartridge names as tables of cases.
#include "cartridge/csic_info.h"
#include "cartridge/csic_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zev::csic;

// Copies the characters byte for byte, without a terminator.
std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A chip reply: the header, then `body` as it stands.
std::vector<uint8_t> Reply(const std::string& body) {
    // The header is 9 bytes, so a body of "ii" makes the 11-byte reply of the "length 11" case.
    return Bytes(std::string("@BDC PS\r\n") + body);
}

// The expected parse result together with what slot 4's record must hold afterwards.
struct ReplyCase {
    const char* name;
    std::string body;
    int result;
    uint8_t version;
    const char* logo;
};

// An end byte of 0x0C or 0xFF is required. Tags match in either case, and unknown fields are
// skipped. A bad first version digit leaves 0xFF; a bad second digit keeps only the high half, so
// "2x" gives 0x20. Fields read before a rejection stay in the record, but a logo is kept only once
// its ';' is seen.
TEST(ChipReply, Forms) {
    const std::string ff(1, '\xFF');
    const ReplyCase cases[] = {
        {"logo", "ii:01;LOG:ABC;\x0C", kParsed, 1, "ABC"},
        {"no end byte", "ii:01;LOG:ABC;", kRejected, 1, "ABC"},
        {"capital tags", "II:01;log:ABC;\x0C", kParsed, 1, "ABC"},
        {"unknown field skipped", "ii:02;XYZ:99;LOG:DEF;\x0C", kParsed, 2, "DEF"},
        {"end byte 0xFF", "ii:01;LOG:A;" + ff, kParsed, 1, "A"},
        {"version only", "ii:03;\x0C", kParsed, 3, ""},
        {"hex version", "ii:fE;\x0C", kParsed, 0xFE, ""},
        {"bad version digit", "ii:x1;\x0C", kParsed, 0xFF, ""},
        {"second version digit bad", "ii:2x;\x0C", kParsed, 0x20, ""},
        {"not ii", "ij:01;\x0C", kRejected, 0xFF, ""},
        {"no semicolon after version", "ii:01,LOG:A;\x0C", kRejected, 1, ""},
        {"length 11", "ii", kRejected, 0xFF, ""},
        {"length 13", "ii:0", kRejected, 0xFF, ""},
        {"length 14", "ii:01", kRejected, 1, ""},
        {"logo without end", "ii:01;LOG:ABC", kRejected, 1, ""},
        {"value not closed", "ii:01;PDY:1A\x0C", kRejected, 1, ""},
        {"value cut short", "ii:01;IC1:12", kRejected, 1, ""},
        {"runs out after skipped bytes", "ii:01;zzz", kRejected, 1, ""},
        {"end byte inside skipped text", "ii:01;zz\x0Czz", kParsed, 1, ""},
    };
    for (const ReplyCase& c : cases) {
        const std::vector<uint8_t> reply = Reply(c.body);
        CsicInfo records[kSlotCount];
        // Each record starts from its initial values, which the cases expect for fields a reply
        // does not set, such as version 0xFF.
        for (CsicInfo& r : records) r = InitialCsicInfo();
        // Every case parses into slot 4, so the other slots show whether the parser writes only
        // the slot it is given.
        const int result = AnalyzeInfomationData(reply.data(), static_cast<int32_t>(reply.size()), records, 4);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(records[4].byVersion, c.version) << c.name;
        EXPECT_STREQ(records[4].szLogo, c.logo) << c.name;
    }
}

TEST(ChipReply, AllFieldsInAnyOrder) {
    // Hex digits in either case are accepted, and the fields may appear in any order.
    const std::vector<uint8_t> reply = Reply("ii:01;IC2:0a0B;LOG:ORVIK;PDM:0C;IK2:7f;PDY:19;IC1:1234;IK1:01;\x0C");
    CsicInfo records[kSlotCount];
    // The records are left uninitialised here because a matching header resets the slot's record
    // before parsing.
    ASSERT_EQ(AnalyzeInfomationData(reply.data(), static_cast<int32_t>(reply.size()), records, 8), kParsed);
    const CsicInfo& r = records[8];
    EXPECT_EQ(r.byPDY, 0x19);
    EXPECT_EQ(r.byPDM, 0x0C);
    EXPECT_EQ(r.wIC1, 0x1234);
    EXPECT_EQ(r.wIC2, 0x0A0B);
    EXPECT_EQ(r.byIK1, 0x01);
    EXPECT_EQ(r.byIK2, 0x7F);
    EXPECT_STREQ(r.szLogo, "ORVIK");
    EXPECT_EQ(r.bLogoCut, 0);
    // Fields no reply can set keep their initial 0xFF bytes.
    EXPECT_EQ(r.wReserved2, 0xFFFF);
    EXPECT_EQ(r.byReserved3[0], 0xFF);
}

TEST(ChipReply, InvalidDigitsKeepInitialOrHighPart) {
    // PDY "g1" fails on its first digit and PDM "1g" on its second. IC1 "12g4" stops after two
    // digits, and IC2 "x234" fails at once.
    const std::vector<uint8_t> reply = Reply("ii:01;PDY:g1;PDM:1g;IC1:12g4;IC2:x234;\x0C");
    CsicInfo records[kSlotCount];
    ASSERT_EQ(AnalyzeInfomationData(reply.data(), static_cast<int32_t>(reply.size()), records, 0), kParsed);
    EXPECT_EQ(records[0].byPDY, 0xFF);     // first digit bad: initial value
    EXPECT_EQ(records[0].byPDM, 0x10);     // second digit bad: high half only
    EXPECT_EQ(records[0].wIC1, 0x1200);    // digits before the bad one keep their places
    EXPECT_EQ(records[0].wIC2, 0xFFFF);
}

TEST(ChipReply, HeaderAndArgumentsChecksLeaveRecordsUntouched) {
    CsicInfo records[kSlotCount];
    // 0x5A in every byte marks records that no call may touch.
    std::memset(records, 0x5A, sizeof(records));
    const std::vector<uint8_t> good = Reply("ii:01;\x0C");
    const std::vector<uint8_t> shortHeader = Bytes("@BDC P");
    const std::vector<uint8_t> otherHeader = Bytes("@BDC ST\r\nii:01;\x0C");
    EXPECT_EQ(AnalyzeInfomationData(shortHeader.data(), static_cast<int32_t>(shortHeader.size()), records, 0), kRejected);
    EXPECT_EQ(AnalyzeInfomationData(otherHeader.data(), static_cast<int32_t>(otherHeader.size()), records, 0), kRejected);
    // Slot 9 is past the last slot, and slot -1 is below the first.
    EXPECT_EQ(AnalyzeInfomationData(good.data(), static_cast<int32_t>(good.size()), records, 9), kRejected);
    EXPECT_EQ(AnalyzeInfomationData(good.data(), static_cast<int32_t>(good.size()), records, -1), kRejected);
    EXPECT_EQ(AnalyzeInfomationData(good.data(), 0, records, 0), kRejected);
    EXPECT_EQ(AnalyzeInfomationData(nullptr, 20, records, 0), kRejected);
    EXPECT_EQ(AnalyzeInfomationData(good.data(), static_cast<int32_t>(good.size()), nullptr, 0), kRejected);
    for (const CsicInfo& r : records) EXPECT_EQ(r.byVersion, 0x5A);
    // A header that matched resets the slot's record even when the rest is rejected.
    const std::vector<uint8_t> headerOnly = Reply("");
    // The header matches and the slot is reset, but nothing follows it, so the reply is rejected.
    EXPECT_EQ(AnalyzeInfomationData(headerOnly.data(), static_cast<int32_t>(headerOnly.size()), records, 2), kRejected);
    EXPECT_EQ(records[2].byVersion, 0xFF);
    EXPECT_EQ(records[1].byVersion, 0x5A);
}

// Each prefix is copied into a vector of exactly its length, so any read past the length would
// leave the allocation.
TEST(ChipReply, ReadsNothingPastTheLength) {
    // The same bytes cut at every length, each in a buffer of exactly that size: only the full
    // reply with its end byte is complete.
    const std::vector<uint8_t> full = Reply("ii:01;LOG:ORVIK;PDY:19;\x0C");
    for (size_t length = 1; length < full.size(); ++length) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        CsicInfo records[kSlotCount];
        EXPECT_EQ(AnalyzeInfomationData(cut.data(), static_cast<int32_t>(length), records, 0), kRejected) << length;
    }
    CsicInfo records[kSlotCount];
    EXPECT_EQ(AnalyzeInfomationData(full.data(), static_cast<int32_t>(full.size()), records, 0), kParsed);
}

TEST(ChipReply, LongLogoIsCutAndMarked) {
    // A hundred bytes, far more than szLogo holds.
    const std::string logo(100, 'L');
    const std::vector<uint8_t> reply = Reply("ii:01;LOG:" + logo + ";\x0C");
    CsicInfo records[kSlotCount];
    ASSERT_EQ(AnalyzeInfomationData(reply.data(), static_cast<int32_t>(reply.size()), records, 3), kParsed);
    // The logo is cut to fill szLogo with its terminator, and bLogoCut marks the cut.
    EXPECT_EQ(std::strlen(records[3].szLogo), kLogoBytes - 1);
    EXPECT_EQ(records[3].bLogoCut, 1);
    const std::string_view brand[] = {std::string_view(records[3].szLogo)};
    // Even the cut text itself, offered as a brand, is not accepted.
    EXPECT_FALSE(IsAcceptedChip(records[3], brand, 1)) << "a cut logo never equals a brand text";
}

TEST(ChipAcceptance, BrandTextsAndVersionZero) {
    const std::string_view brands[] = {"ORVIK", "ORVIK INK"};
    struct Case {
        uint8_t version;
        const char* logo;
        bool accepted;
    };
    // Matches are exact and case-sensitive: lower case, a trailing space and an empty logo all
    // fail. Version 0 is accepted with any logo, while version 2 needs a brand match.
    for (const Case& c : {Case{1, "ORVIK", true}, Case{1, "ORVIK INK", true}, Case{1, "orvik", false},
                          Case{1, "ORVIK ", false}, Case{1, "", false}, Case{0, "OTHER", true}, Case{2, "OTHER", false}}) {
        CsicInfo info = InitialCsicInfo();
        info.byVersion = c.version;
        std::strcpy(info.szLogo, c.logo);
        EXPECT_EQ(IsAcceptedChip(info, brands, 2), c.accepted) << c.logo << " v" << int(c.version);
    }
}

TEST(FlagEvaluators, Table) {
    struct Case {
        const FlagEvaluator* evaluator;
        uint32_t value;
        uint32_t mask;
        uint32_t expectedBits;
    };
    // For logos, the value's high half and low half both name slots, and the mask is cut to nine
    // bits. For maintenance items the high byte names item 0, and the low bits name items 0 to 2,
    // so 0xF under 0xFF gives 0x7.
    const Case cases[] = {
        {&kLogoEvaluator, 0x00010000, 0x1FF, 0x001},   // the high half names slot 0
        {&kLogoEvaluator, 0x00000100, 0x0FF, 0x000},   // slot 8 outside the RC mask
        {&kLogoEvaluator, 0x00000100, 0x1FF, 0x100},
        {&kLogoEvaluator, 0x01FF0000, 0xFFFFFFFF, 0x1FF},  // the mask is limited to nine slots
        {&kLogoEvaluator, 0x00000005, 0x004, 0x004},
        {&kLogoEvaluator, 0xFFFFFFFF, 0x000, 0x000},
        {&kMainteGenuineEvaluator, 0x00000100, 7, 0x1},  // high byte
        {&kMainteGenuineEvaluator, 0x00000006, 7, 0x6},
        {&kMainteGenuineEvaluator, 0x0000000F, 0xFF, 0x7},
        {&kMainteGenuineEvaluator, 0x00000004, 3, 0x0},
    };
    for (const Case& c : cases) {
        uint32_t flags[kSlotCount];
        // 0xEE filling shows whether anything was written past the evaluator's own slots.
        std::memset(flags, 0xEE, sizeof(flags));
        // The byte size each evaluator takes: 9 flags give 36 bytes for logos, and 3 flags give 12
        // bytes for maintenance items.
        const size_t size = c.evaluator->slots * sizeof(uint32_t);
        ASSERT_EQ(EvaluateFlags(*c.evaluator, c.value, c.mask, flags, size), 1);
        for (size_t i = 0; i < c.evaluator->slots; ++i) {
            EXPECT_EQ(flags[i], (c.expectedBits >> i) & 1u) << std::hex << c.value << " slot " << i;
        }
        for (size_t i = c.evaluator->slots; i < kSlotCount; ++i) EXPECT_EQ(flags[i], 0xEEEEEEEEu) << "written past the flags";
    }
}

TEST(FlagEvaluators, OnlyTheirOwnSizeIsAccepted) {
    uint32_t flags[16];
    // Every one of these sizes differs from the logo size of 36, so each call is refused and
    // leaves the buffer untouched.
    for (const size_t size : {size_t{0}, size_t{32}, size_t{40}, size_t{64}, size_t{12}}) {
        std::memset(flags, 0xEE, sizeof(flags));
        EXPECT_EQ(CheckLOGOflagErr(0xFFFFFFFF, 0x1FF, flags, size), 0) << size;
        for (const uint32_t f : flags) EXPECT_EQ(f, 0xEEEEEEEEu) << size;
    }
    EXPECT_EQ(CheckLOGOflagErr(1, 0x1FF, flags, 36), 1);
    // The sizes are not interchangeable: 36 is refused for the maintenance flags, and 12 is what
    // they take.
    EXPECT_EQ(CheckMainteGenuineErr(1, 7, flags, 36), 0);
    EXPECT_EQ(CheckMainteGenuineErr(1, 7, flags, 12), 1);
    // A null buffer is refused even with the right size.
    EXPECT_EQ(CheckLOGOflagErr(1, 0x1FF, nullptr, 36), 0);
}

TEST(FlagEvaluators, LowestSlot) {
    EXPECT_EQ(LowestSlot(0x005), 0);
    EXPECT_EQ(LowestSlot(0x004), 2);
    EXPECT_EQ(LowestSlot(0x100), 8);
    // Only the nine slot bits count, so bit 9 alone and an empty mask both give -1.
    EXPECT_EQ(LowestSlot(0x200), -1);
    EXPECT_EQ(LowestSlot(0), -1);
}

// Hex text of a plain ASCII string, as the "CSIC" section stores it.
std::u16string HexOf(const std::string& text) {
    // Two upper-case digits per byte, high nibble first.
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string hex;
    for (const unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

TEST(CsicNames, DecodeValues) {
    struct Case {
        std::u16string hex;
        std::u16string text;
    };
    // Odd lengths and non-hex digits decode to empty text, lower-case digits are accepted, and
    // each '@' becomes the second argument's text.
    const Case cases[] = {
        {HexOf("1,2,Black"), u"1,2,Black"},
        {HexOf("1,2,@ Cyan"), u"1,2,ORVIK Cyan"},
        {u"313", u""},      // odd number of digits
        {u"3G", u""},       // not hexadecimal
        {u"", u""},
        {u"6a6B", u"jk"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeCsicText(c.hex, u"ORVIK"), c.text);
    // The output is bounded whatever the stand-in text makes of it.
    const std::u16string longAt(200, u'X');
    // With a 200-character replacement, one '@' still fits the output bound and two exceed it,
    // which gives empty text.
    EXPECT_EQ(DecodeCsicText(HexOf("@@"), longAt), u"");
    EXPECT_EQ(DecodeCsicText(HexOf("@"), longAt).size(), 200u);
}

TEST(CsicNames, SplitIntoThreeFields) {
    struct Case {
        std::u16string text;
        bool ok;
        uint16_t ic1, ic2;
        std::u16string name;
    };
    // There must be exactly three comma-separated fields. The first two are non-empty decimal
    // numbers that fit 16 bits, so 65536 fails. The name may be empty.
    const Case cases[] = {
        {u"4660,2571,ZV99 Black", true, 4660, 2571, u"ZV99 Black"},
        {u"0,0,", true, 0, 0, u""},
        {u"1,2", false, 0, 0, u""},
        {u"1,2,a,b", false, 0, 0, u""},
        {u"x,2,a", false, 0, 0, u""},
        {u"65536,2,a", false, 0, 0, u""},
        {u",2,a", false, 0, 0, u""},
        {u"", false, 0, 0, u""},
    };
    for (const Case& c : cases) {
        CsicEntry entry;
        EXPECT_EQ(SplitCsicEntry(c.text, entry), c.ok) << std::string(c.text.begin(), c.text.end());
        // The entry's contents are checked only when the split succeeded.
        if (!c.ok) continue;
        EXPECT_EQ(entry.wIC1, c.ic1);
        EXPECT_EQ(entry.wIC2, c.ic2);
        EXPECT_EQ(entry.name, c.name);
    }
}

TEST(CsicNames, LookUpBlackThenColourUntilAKeyIsMissing) {
    // BLACK keys are read from 00 upward, then COLOR keys. A value that cannot be used is skipped,
    // while a missing key ends that kind, so BLACK05 is never reached.
    std::map<std::u16string, std::u16string> section = {
        {u"BLACK00", HexOf("1,1,Black A")},
        {u"BLACK01", u"313"},                       // odd: no entry, the look-up goes on
        {u"BLACK02", HexOf("2,2")},                 // two fields: never matches
        {u"BLACK03", HexOf("3,3,Black B")},
        {u"BLACK05", HexOf("5,5,Behind a gap")},    // BLACK04 missing ends the black keys
        {u"COLOR00", HexOf("7,8,@ Cyan")},
    };
    std::vector<std::u16string> asked;
    // Records each key asked, in order, and answers a missing key with empty text.
    const CsicValueReader read = [&](std::u16string_view key) {
        asked.emplace_back(key);
        auto it = section.find(std::u16string(key));
        return it == section.end() ? std::u16string() : it->second;
    };
    EXPECT_EQ(FindCartridgeName(read, u"ORVIK", 1, 1), u"Black A");
    EXPECT_EQ(FindCartridgeName(read, u"ORVIK", 3, 3), u"Black B");
    EXPECT_EQ(FindCartridgeName(read, u"ORVIK", 7, 8), u"ORVIK Cyan");
    // 5,5 lies beyond the missing BLACK04, so no name is found.
    EXPECT_EQ(FindCartridgeName(read, u"ORVIK", 5, 5), u"");
    // Two fields never match, even with the right numbers.
    EXPECT_EQ(FindCartridgeName(read, u"ORVIK", 2, 2), u"");

    // A section with a hundred keys of each kind is read to the hundredth and no further.
    asked.clear();
    section.clear();
    // Only the last two digits form the key, so i from 100 to 119 rewrites keys 00 to 19, and each
    // kind keeps exactly 100 keys.
    for (int i = 0; i < 120; ++i) {
        const std::u16string digits = {static_cast<char16_t>(u'0' + (i / 10) % 10), static_cast<char16_t>(u'0' + i % 10)};
        section[u"BLACK" + digits] = HexOf("9,9,x");
        section[u"COLOR" + digits] = HexOf("9,9,x");
    }
    EXPECT_EQ(FindCartridgeName(read, u"", 1, 1), u"");
    // The 100 black keys plus the 100 colour keys; none of them matches 1,1, and no key beyond the
    // hundredth is asked.
    EXPECT_EQ(asked.size(), 200u);
}

}  // namespace
