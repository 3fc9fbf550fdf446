/*
 * Maps a geo id to its region entry and handles the dates that decide whether a check may be
 * skipped. LookupRegion searches kRegions and falls back to kNoRegion. ParseCsicDate and
 * FormatCsicDate convert between CivilDate and "year,month,day" text, with ParseDatePart and
 * ParseBoundedDecimal doing the digit work. DayNumber turns a date into a day count, so
 * DateRuleSkipsCheck can compare the last confirmation with today by subtraction.
 */
#include "cartridge/csic_region.h"

#include <algorithm>
#include <array>

namespace zev::csic {

namespace {

// Rows are searched linearly and the first row with a matching geo id wins; the comments above
// each group label its other three columns.
constexpr std::array<RegionEntry, kRegionCount> kRegions = {{
    // variant 1, date rule 0, help 0
    {39, 1, 0, 0}, {244, 1, 0, 0}, {12, 1, 0, 0}, {183, 1, 0, 0},
    // variant 2, date rule 1, help 0
    {11, 2, 1, 0}, {246, 2, 1, 0}, {66, 2, 1, 0}, {72, 2, 1, 0}, {99, 2, 1, 0}, {54, 2, 1, 0}, {51, 2, 1, 0},
    {124, 2, 1, 0}, {46, 2, 1, 0}, {65, 2, 1, 0}, {225, 2, 1, 0}, {182, 2, 1, 0}, {192, 2, 1, 0}, {185, 2, 1, 0},
    {18, 2, 1, 0}, {32, 2, 1, 0}, {249, 2, 1, 0}, {187, 2, 1, 0}, {26, 2, 1, 0}, {106, 2, 1, 0}, {166, 2, 1, 0},
    // variant 1, date rule 2, help 1
    {134, 1, 2, 1}, {122, 1, 2, 1},
    // variant 3, date rule 3, help 1
    {154, 3, 3, 1}, {45, 3, 3, 1},
    // variant 1, date rule 3, help 1
    {151, 1, 3, 1}, {104, 1, 3, 1}, {237, 1, 3, 1},
    // variant 1, date rule 1, help 1
    {113, 1, 1, 1}, {111, 1, 1, 1}, {40, 1, 1, 1}, {215, 1, 1, 1}, {42, 1, 1, 1}, {227, 1, 1, 1}, {178, 1, 1, 1},
    {190, 1, 1, 1}, {23, 1, 1, 1}, {201, 1, 1, 1}, {34, 1, 1, 1}, {37, 1, 1, 1}, {251, 1, 1, 1}, {167, 1, 1, 1},
    {27, 1, 1, 1}, {165, 1, 1, 1}, {138, 1, 1, 1}, {7299303, 1, 1, 1},
    // variant 0, date rule 3, help 1
    {110, 0, 3, 1}, {68, 0, 3, 1}, {5, 0, 3, 1}, {3, 0, 3, 1}, {224, 0, 3, 1}, {4, 0, 3, 1}, {6, 0, 3, 1},
    {7, 0, 3, 1}, {9, 0, 3, 1}, {8, 0, 3, 1}, {261, 0, 3, 1}, {117, 0, 3, 1}, {118, 0, 3, 1}, {121, 0, 3, 1},
    {240, 0, 3, 1}, {241, 0, 3, 1}, {67, 0, 3, 1}, {70, 0, 3, 1}, {73, 0, 3, 1}, {71, 0, 3, 1}, {14, 0, 3, 1},
    {164, 0, 3, 1}, {176, 0, 3, 1}, {89, 0, 3, 1}, {57, 0, 3, 1}, {197, 0, 3, 1}, {87, 0, 3, 1}, {49, 0, 3, 1},
    {86, 0, 3, 1}, {100, 0, 3, 1}, {196, 0, 3, 1}, {59, 0, 3, 1}, {98, 0, 3, 1}, {136, 0, 3, 1}, {93, 0, 3, 1},
    {88, 0, 3, 1}, {108, 0, 3, 1}, {129, 0, 3, 1}, {50, 0, 3, 1}, {43, 0, 3, 1}, {205, 0, 3, 1}, {233, 0, 3, 1},
    {263, 0, 3, 1}, {214, 0, 3, 1}, {213, 0, 3, 1}, {62, 0, 3, 1}, {90, 0, 3, 1}, {264, 0, 3, 1}, {223, 0, 3, 1},
    {221, 0, 3, 1}, {220, 0, 3, 1}, {217, 0, 3, 1}, {143, 0, 3, 1}, {212, 0, 3, 1}, {260, 0, 3, 1}, {208, 0, 3, 1},
    {210, 0, 3, 1}, {269, 0, 3, 1}, {343, 0, 3, 1}, {216, 0, 3, 1}, {239, 0, 3, 1}, {75, 0, 3, 1}, {41, 0, 3, 1},
    {234, 0, 3, 1}, {61, 0, 3, 1}, {94, 0, 3, 1}, {232, 0, 3, 1}, {235, 0, 3, 1}, {175, 0, 3, 1}, {254, 0, 3, 1},
    {173, 0, 3, 1}, {334, 0, 3, 1}, {177, 0, 3, 1}, {17, 0, 3, 1}, {253, 0, 3, 1}, {184, 0, 3, 1}, {109, 0, 3, 1},
    {77, 0, 3, 1}, {306, 0, 3, 1}, {81, 0, 3, 1}, {84, 0, 3, 1}, {35, 0, 3, 1}, {245, 0, 3, 1}, {38, 0, 3, 1},
    {28, 0, 3, 1}, {29, 0, 3, 1}, {21, 0, 3, 1}, {191, 0, 3, 1}, {25, 0, 3, 1}, {19, 0, 3, 1}, {193, 0, 3, 1},
    {331, 0, 3, 1}, {19618, 0, 3, 1}, {149, 0, 3, 1}, {156, 0, 3, 1}, {157, 0, 3, 1}, {163, 0, 3, 1},
    {15126, 0, 3, 1}, {160, 0, 3, 1}, {162, 0, 3, 1}, {168, 0, 3, 1}, {152, 0, 3, 1}, {159, 0, 3, 1}, {125, 0, 3, 1},
    {126, 0, 3, 1}, {140, 0, 3, 1}, {141, 0, 3, 1}, {148, 0, 3, 1}, {145, 0, 3, 1}, {142, 0, 3, 1}, {200, 0, 3, 1},
    {147, 0, 3, 1}, {204, 0, 3, 1}, {146, 0, 3, 1}, {139, 0, 3, 1}, {198, 0, 3, 1}, {203, 0, 3, 1}, {242, 0, 3, 1},
    {69, 0, 3, 1}, {209, 0, 3, 1},
}};

// Unknown geo ids get this entry; its kDateRuleNever makes DateRuleSkipsCheck return true.
constexpr RegionEntry kNoRegion{0, kVariantDefault, kDateRuleNever, 0};

constexpr size_t kNationDigits = 9;
constexpr size_t kDatePartDigits = 4;
constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A decimal date part: leading zeros allowed, at most four significant digits.
std::optional<int64_t> ParseDatePart(std::u16string_view text) {
    // Leading zeros are stripped before the four-digit bound, so "00012" gives 12 and "12345"
    // fails; zeros only, of any length, give 0, and an empty text fails.
    const size_t firstSignificant = text.find_first_not_of(u'0');
    if (firstSignificant == std::u16string_view::npos) return text.empty() ? std::nullopt : std::optional<int64_t>(0);
    if (text.size() > 32) return std::nullopt;
    return ParseBoundedDecimal(text.substr(firstSignificant), kDatePartDigits);
}

}  // namespace

RegionEntry LookupRegion(int32_t geoId) {
    const auto it = std::find_if(kRegions.begin(), kRegions.end(), [geoId](const RegionEntry& e) { return e.geoId == geoId; });
    return it != kRegions.end() ? *it : kNoRegion;
}

// std::array::at throws std::out_of_range for i of kRegionCount or more.
const RegionEntry& RegionAt(size_t i) { return kRegions.at(i); }

std::optional<int64_t> ParseBoundedDecimal(std::u16string_view text, size_t maxDigits) {
    // Capping maxDigits at 18 keeps value below 10^18, inside int64_t; no sign or space is
    // accepted.
    if (text.empty() || text.size() > maxDigits || maxDigits > 18) return std::nullopt;
    int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<int32_t> ParseNation(std::u16string_view text) {
    // Nine digits give at most 999999999, which fits in int32_t, so the cast cannot wrap.
    const std::optional<int64_t> value = ParseBoundedDecimal(text, kNationDigits);
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
}

bool IsValidDate(const CivilDate& date) {
    if (date.year < kMinYear || date.year > kMaxYear || date.month < 1 || date.month > 12 || date.day < 1) return false;
    // February gains a day in a leap year: divisible by 4 but not by 100, or divisible by 400.
    const int days = kDaysInMonth[date.month - 1] + (date.month == 2 && IsLeapYear(date.year) ? 1 : 0);
    return date.day <= days;
}

std::optional<CivilDate> ParseCsicDate(std::u16string_view text) {
    const size_t first = text.find(u',');
    if (first == std::u16string_view::npos) return std::nullopt;
    const size_t second = text.find(u',', first + 1);
    if (second == std::u16string_view::npos) return std::nullopt;
    const auto year = ParseDatePart(text.substr(0, first));
    const auto month = ParseDatePart(text.substr(first + 1, second - first - 1));
    const auto day = ParseDatePart(text.substr(second + 1));
    if (!year || !month || !day) return std::nullopt;
    const CivilDate date{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
    if (!IsValidDate(date)) return std::nullopt;
    return date;
}

std::u16string FormatCsicDate(const CivilDate& date) {
    std::u16string out;
    for (const int part : {date.year, date.month, date.day}) {
        if (!out.empty()) out += u',';
        // Each part is clamped to 0..9999 and written as four digits, so {7, 3, 5} becomes
        // "0007,0003,0005", which ParseDatePart reads back since it allows leading zeros.
        const int value = std::clamp(part, 0, 9999);
        for (int divisor = 1000; divisor > 0; divisor /= 10) out += static_cast<char16_t>(u'0' + value / divisor % 10);
    }
    return out;
}

int64_t DayNumber(const CivilDate& date) {
    // Days from civil: March-based years, so that the leap day ends a year.
    const int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years, so each era spans
    // exactly 400 years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (date.month + 9) % 12;
    // mp counts months from March (March 0, February 11); (153 * mp + 2) / 5 is the days before
    // that month, e.g. 31 for April (mp 1) and 61 for May (mp 2).
    const int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant only moves the origin of the count; DateRuleSkipsCheck uses just the difference
    // of two day numbers.
    return era * 146097 + doe - 719468;
}

bool DateRuleSkipsCheck(int dateRule, const std::optional<CivilDate>& lastConfirmed, const CivilDate& today) {
    switch (dateRule) {
        case kDateRuleNever:
            return true;
        case kDateRuleWeek:
        case kDateRuleDay: {
            // A missing or invalid date returns false, so the check is not skipped.
            if (!lastConfirmed || !IsValidDate(*lastConfirmed) || !IsValidDate(today)) return false;
            const int64_t age = DayNumber(today) - DayNumber(*lastConfirmed);
            // A negative age, a confirmation later than today, never skips; the week rule skips
            // for ages 0 to 6 days, the day rule only on the same day.
            return age >= 0 && age < (dateRule == kDateRuleWeek ? 7 : 1);
        }
        default:
            return false;
    }
}

}  // namespace zev::csic
