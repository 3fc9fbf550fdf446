/*
 * Writes and reads one checksummed text line per status-history record, and converts between
 * millisecond UTC times and ISO 8601 text. FormatHistoryLine joins seven fields with spaces and
 * appends a CRC-32 of that text. ParseHistoryLine checks the length and the 8-hex-digit checksum,
 * then splits and validates every field before it writes the caller's record. The civil-date
 * helpers serve only IsoUtcTime and ParseIsoUtcTime.
 */
#include "status/history_line.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace zev {

namespace {

// First field of every line; a line with any other first field is rejected.
constexpr std::string_view kVersion = "v1";
// Seven body fields plus the checksum.
constexpr size_t kFields = 8;

// Filled at compile time with one entry per byte value, for the table-driven CRC-32 in
// HistoryLineChecksum.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

bool IsKeyword(std::string_view text) {
    // Accepts 1 to 64 characters of lower-case letters, digits and "-"; anything else, upper case
    // included, fails.
    if (text.empty() || text.size() > 64) return false;
    for (char ch : text) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-')) return false;
    }
    return true;
}

// Whole-field number in the given base; nothing may follow it.
template <typename T>
bool ReadNumber(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // std::from_chars takes no leading '+' or spaces, and no '-' for unsigned types; it fails on
    // overflow, e.g. "256" for a uint8_t.
    const auto r = std::from_chars(text.data(), end, out, base);
    // The whole text must be consumed, so "12x" fails.
    return r.ec == std::errc() && r.ptr == end;
}

// Splits at sep; false when there are more than maxParts parts.
bool Split(std::string_view text, char sep, size_t maxParts, std::vector<std::string_view>& parts) {
    parts.clear();
    size_t start = 0;
    for (;;) {
        // Checked before each push: with maxParts 2 and a space separator, "a b" passes but "a b
        // c" fails.
        if (parts.size() == maxParts) return false;
        const size_t at = text.find(sep, start);
        // Empty text gives one empty part, and two separators in a row give an empty part between
        // them.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return true;
        start = at + 1;
    }
}

bool ParseInks(std::string_view text, std::vector<HistoryInk>& inks) {
    inks.clear();
    // "-" is the empty list; an empty field is not, since its one empty item has no colon.
    if (text == "-") return true;
    std::vector<std::string_view> items;
    if (!Split(text, ',', kHistoryMaxInks, items)) return false;
    for (std::string_view item : items) {
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos) return false;
        HistoryInk ink;
        // The code is hex and the remain decimal, and both must fit a byte, e.g. "0A:80" gives
        // code 10 and remain 80.
        if (!ReadNumber(item.substr(0, colon), ink.byCode, 16) || !ReadNumber(item.substr(colon + 1), ink.byRemain)) {
            return false;
        }
        inks.push_back(ink);
    }
    return true;
}

bool ParseTanks(std::string_view text, std::vector<uint8_t>& tanks) {
    tanks.clear();
    // Same "-" rule as inks; each tank is a decimal byte.
    if (text == "-") return true;
    std::vector<std::string_view> items;
    if (!Split(text, ',', kHistoryMaxTanks, items)) return false;
    for (std::string_view item : items) {
        uint8_t b = 0;
        if (!ReadNumber(item, b)) return false;
        tanks.push_back(b);
    }
    return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so February's leap day is the last day of the year. Trace for
    // 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 -
    // 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Inverse of DaysFromCivil: day 0 gives 1970-01-01, and the era is rounded down for negative
    // counts.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so values 10 and 11 become January and February of the next
    // year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

unsigned DaysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // m must be 1 to 12; ParseIsoUtcTime checks the month before it calls this.
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads exactly n digits at text[pos].
bool Digits(std::string_view text, size_t pos, size_t n, unsigned& out) {
    // Fails when fewer than n characters remain, so callers can test positions past the end of the
    // text.
    if (pos + n > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

}  // namespace

uint32_t HistoryLineChecksum(std::string_view text) {
    // The start value and the result are both inverted, in the usual CRC-32 framing.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : text) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string FormatHistoryLine(const HistoryRecord& r) {
    std::string line(kVersion);
    line += ' ' + std::to_string(r.llTimeMs) + ' ' + std::to_string(r.nStatusNo) + ' ';
    // A reason that is not a keyword is stored as "other", so every written line parses back.
    line += IsKeyword(r.reason) ? r.reason : std::string("other");
    line += ' ';
    // Empty lists are written as "-"; only the first kHistoryMaxInks inks and kHistoryMaxTanks
    // tanks are written.
    if (r.inks.empty()) line += '-';
    for (size_t i = 0; i < r.inks.size() && i < kHistoryMaxInks; ++i) {
        char item[16];
        // The code is written as two hex digits and the remain in decimal, e.g. code 1 with remain
        // 80 gives "01:80"; the 16-byte buffer holds the longest item, ",FF:255".
        std::snprintf(item, sizeof item, "%s%02X:%u", i == 0 ? "" : ",", r.inks[i].byCode, r.inks[i].byRemain);
        line += item;
    }
    line += ' ';
    if (r.tanks.empty()) line += '-';
    for (size_t i = 0; i < r.tanks.size() && i < kHistoryMaxTanks; ++i) {
        if (i != 0) line += ',';
        line += std::to_string(r.tanks[i]);
    }
    line += ' ' + std::to_string(r.dwJobId);
    char crc[16];
    // The checksum covers everything before this space and is exactly 8 upper-case hex digits,
    // which matches ParseHistoryLine's test.
    std::snprintf(crc, sizeof crc, " %08X\n", static_cast<unsigned>(HistoryLineChecksum(line)));
    return line + crc;
}

bool ParseHistoryLine(std::string_view line, HistoryRecord& out) {
    // One trailing CR is dropped, so CRLF files read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kHistoryMaxLine) return false;
    const size_t lastSpace = line.rfind(' ');
    if (lastSpace == std::string_view::npos) return false;
    uint32_t crc = 0;
    // The last field must be exactly 8 hex digits; from_chars also accepts lower case here.
    if (line.size() - lastSpace - 1 != 8 || !ReadNumber(line.substr(lastSpace + 1), crc, 16)) return false;
    const std::string_view body = line.substr(0, lastSpace);
    // The checksum is tested before splitting, so a cut or damaged line fails without further
    // parsing.
    if (HistoryLineChecksum(body) != crc) return false;

    std::vector<std::string_view> f;
    // Split allows up to 7 parts and the count must be exactly 7, so an extra space shifts the
    // fields and fails.
    if (!Split(body, ' ', kFields - 1, f) || f.size() != kFields - 1 || f[0] != kVersion) return false;
    HistoryRecord r;
    // Negative times are refused, while the status number may be negative.
    if (!ReadNumber(f[1], r.llTimeMs) || r.llTimeMs < 0 || !ReadNumber(f[2], r.nStatusNo) || !IsKeyword(f[3]) ||
        !ParseInks(f[4], r.inks) || !ParseTanks(f[5], r.tanks) || !ReadNumber(f[6], r.dwJobId)) {
        return false;
    }
    r.reason = std::string(f[3]);
    // out is written only after every field has passed.
    out = std::move(r);
    return true;
}

std::string IsoUtcTime(int64_t timeMs) {
    // Negative times clamp to the epoch, so -5 gives "1970-01-01T00:00:00.000Z".
    if (timeMs < 0) timeMs = 0;
    const int64_t days = timeMs / 86400000;
    const int64_t msOfDay = timeMs % 86400000;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    char text[40];
    // Example: 90061250 ms is day 1 with 3661250 ms left, which gives "1970-01-02T01:01:01.250Z".
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02u:%02u:%02u.%03uZ", static_cast<long long>(y), m, d,
                  static_cast<unsigned>(msOfDay / 3600000), static_cast<unsigned>(msOfDay / 60000 % 60),
                  static_cast<unsigned>(msOfDay / 1000 % 60), static_cast<unsigned>(msOfDay % 1000));
    return text;
}

bool ParseIsoUtcTime(std::string_view t, int64_t& outMs) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    // The date and hour:minute are required at fixed positions; 'T' or a space separates the date
    // from the time.
    if (!Digits(t, 0, 4, year) || t.size() < 16 || t[4] != '-' || !Digits(t, 5, 2, month) || t[7] != '-' ||
        !Digits(t, 8, 2, day) || (t[10] != 'T' && t[10] != ' ') || !Digits(t, 11, 2, hour) || t[13] != ':' ||
        !Digits(t, 14, 2, minute)) {
        return false;
    }
    size_t pos = 16;
    // Seconds are optional, and a fraction may only follow seconds.
    if (pos < t.size() && t[pos] == ':') {
        if (!Digits(t, pos + 1, 2, second)) return false;
        pos += 3;
        if (pos < t.size() && t[pos] == '.') {
            ++pos;
            unsigned place = 100;
            const size_t start = pos;
            while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9') {
                // Digits weigh 100, 10, 1 and then 0, so ".25" gives 250 ms and ".2509" also gives
                // 250.
                ms += static_cast<unsigned>(t[pos] - '0') * place;
                place /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
    }
    // The Z is optional; any other trailing text, such as an offset, fails.
    if (pos < t.size() && t[pos] == 'Z') ++pos;
    // Range checks run after the shape checks, so years before 1970, month 13, February 29 of a
    // non-leap year or hour 24 fail.
    if (pos != t.size() || year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    const int64_t days = DaysFromCivil(year, month, day);
    // Example: "1970-01-02T00:00Z" is day 1, which gives 86400000.
    outMs = ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(second) * 1000 + ms;
    return true;
}

}  // namespace zev
