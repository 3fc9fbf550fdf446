// History lines: written and read back, and every kind of damaged line refused, so that a reader
// skips it and keeps the others.
#include "status/history_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zev;

HistoryRecord Sample() {
    HistoryRecord r;
    r.llTimeMs = 1797494400250;  // 2026-12-17T08:00:00.250Z
    r.nStatusNo = 20;
    r.reason = "marker-supply-low-report";
    r.inks = {{0x01, 80}, {0x03, 6}, {0x04, 255}, {0x0A, 254}};
    r.tanks = {40, 'i'};
    r.dwJobId = 12;
    return r;
}

std::string Body(const std::string& line) { return line.substr(0, line.size() - 1); }  // without "\n"

TEST(HistoryLine, RoundTrip) {
    const std::string line = FormatHistoryLine(Sample());
    EXPECT_EQ(line.substr(0, 62), "v1 1797494400250 20 marker-supply-low-report 01:80,03:6,04:255");
    EXPECT_EQ(line.back(), '\n');
    HistoryRecord back;
    ASSERT_TRUE(ParseHistoryLine(Body(line), back)) << line;
    EXPECT_EQ(back, Sample());
    ASSERT_TRUE(ParseHistoryLine(Body(line) + "\r", back));  // a line end written as CR LF

    HistoryRecord empty;
    empty.reason = "none";
    ASSERT_TRUE(ParseHistoryLine(Body(FormatHistoryLine(empty)), back));
    EXPECT_EQ(back, empty);
}

TEST(HistoryLine, OddInputIsWrittenSafely) {
    HistoryRecord r = Sample();
    r.reason = "bad keyword\nwith a line end";
    r.inks.assign(12, {0x01, 50});  // more than a reply can hold
    const std::string line = FormatHistoryLine(r);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    HistoryRecord back;
    ASSERT_TRUE(ParseHistoryLine(Body(line), back));
    EXPECT_EQ(back.reason, "other");
    EXPECT_EQ(back.inks.size(), kHistoryMaxInks);
}

TEST(HistoryLine, DamagedLinesAreRefused) {
    const std::string good = Body(FormatHistoryLine(Sample()));
    std::string flipped = good;
    flipped[20] = flipped[20] == '2' ? '3' : '2';
    std::string badCrc = good;
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    const std::string cases[] = {
        "",
        good.substr(0, good.size() / 2),              // cut short
        good.substr(0, good.size() - 1),              // checksum cut short
        flipped,                                      // a changed digit
        badCrc,
        "v2" + good.substr(2),                        // another version
        good + " 0",                                  // a field too many
        std::string(600, 'x'),
        "v1 -5 1 none - - 0 00000000",
        "garbage with spaces but no checksum",
    };
    for (const std::string& line : cases) {
        HistoryRecord r;
        EXPECT_FALSE(ParseHistoryLine(line, r)) << line;
    }
}

TEST(HistoryLine, FieldsThatDoNotParseAreRefusedEvenWithAValidChecksum) {
    // Lines as a broken writer might have produced them, with their checksum made to match.
    const std::string bodies[] = {
        "v1 100 20 none 01:80,zz:3 - 0",   // ink code not hexadecimal
        "v1 100 20 none 01:300 - 0",       // remaining level above a byte
        "v1 100 20 none 01 - 0",           // ink without its level
        "v1 100 20 none - 40,,41 0",       // empty tank
        "v1 100 20 NONE - - 0",            // keyword not lower case
        "v1 100 20 none - - 4294967296",   // job id beyond 32 bits
        "v1 100 20 none 01:1,01:1,01:1,01:1,01:1,01:1,01:1,01:1,01:1,01:1,01:1 - 0",  // 11 inks
    };
    for (const std::string& body : bodies) {
        char crc[16];
        std::snprintf(crc, sizeof crc, " %08X", static_cast<unsigned>(HistoryLineChecksum(body)));
        HistoryRecord r;
        EXPECT_FALSE(ParseHistoryLine(body + crc, r)) << body;
    }
    // The same form with valid fields is read.
    const std::string ok = "v1 100 20 none 01:80,0a:3 40,41 7";
    char crc[16];
    std::snprintf(crc, sizeof crc, " %08X", static_cast<unsigned>(HistoryLineChecksum(ok)));
    HistoryRecord r;
    ASSERT_TRUE(ParseHistoryLine(ok + crc, r));
    EXPECT_EQ(r.inks, (std::vector<HistoryInk>{{0x01, 80}, {0x0A, 3}}));
    EXPECT_EQ(r.tanks, (std::vector<uint8_t>{40, 41}));
    EXPECT_EQ(r.dwJobId, 7u);
}

TEST(HistoryLine, UtcTimes) {
    struct Case {
        const char* text;
        bool ok;
        int64_t ms;
    };
    const Case cases[] = {
        {"2026-12-17T08:00:00Z", true, 1797494400000},
        {"2026-12-17T08:00:00.25Z", true, 1797494400250},
        {"2026-12-17T08:00Z", true, 1797494400000},
        {"2026-12-17 08:00:00", true, 1797494400000},
        {"1970-01-01T00:00:00Z", true, 0},
        {"2024-02-29T00:00:00Z", true, 1709164800000},
        {"2025-02-29T00:00:00Z", false, 0},
        {"2026-13-01T00:00:00Z", false, 0},
        {"2026-12-17T24:00:00Z", false, 0},
        {"1969-12-31T23:59:59Z", false, 0},
        {"2026-12-17T08:00:00Zjunk", false, 0},
        {"2026-12-17", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        int64_t ms = -1;
        EXPECT_EQ(ParseIsoUtcTime(c.text, ms), c.ok) << c.text;
        if (c.ok) EXPECT_EQ(ms, c.ms) << c.text;
    }
    EXPECT_EQ(IsoUtcTime(1797494400250), "2026-12-17T08:00:00.250Z");
    EXPECT_EQ(IsoUtcTime(0), "1970-01-01T00:00:00.000Z");
}

}  // namespace
