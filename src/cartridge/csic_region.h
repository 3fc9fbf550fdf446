// When and how a rejected cartridge is warned about, by the user's nation: the region table
// (variant of the warning dialog, date rule, help flag per geographical nation identifier), the
// decimal texts of the nation and date settings, and the date rules that decide whether a warning
// confirmed earlier still holds. Portable: no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zev::csic {

// Warning variants: 0 the default dialog; 1..3 the regional dialogs.
constexpr int kVariantDefault = 0;
constexpr int kVariantMax = 3;
// No lookup was made (the default dialog).
constexpr int kVariantNone = -1;

// Date rules: whether a check is due when the printer names no slot.
constexpr int kDateRuleNever = 0;   // never check
constexpr int kDateRuleWeek = 1;    // check unless a warning was confirmed within the last seven days
constexpr int kDateRuleDay = 2;     // check unless a warning was confirmed today
constexpr int kDateRuleAlways = 3;  // always check

struct RegionEntry {
    int32_t geoId;
    int8_t variant;
    int8_t dateRule;
    int8_t helpFlag;
};

// The 170 nations of the table.
constexpr size_t kRegionCount = 170;

// The entry of a nation; a nation not in the table gives variant 0, date rule 0, help flag 0.
RegionEntry LookupRegion(int32_t geoId);
// Entry i of the table (i < kRegionCount), for checks of the table itself.
const RegionEntry& RegionAt(size_t i);

// A non-negative decimal number of at most maxDigits digits with nothing around it; anything else
// (signs, blanks, other characters, an empty text, too many digits) is no number.
std::optional<int64_t> ParseBoundedDecimal(std::u16string_view text, size_t maxDigits);
// A nation identifier (Debug_Nation, Nation): a decimal number of up to 9 digits.
std::optional<int32_t> ParseNation(std::u16string_view text);

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CivilDate&) const = default;
};

// Years a date may have (four digits, as the stored form writes them).
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// True when year, month and day name a day of the calendar (February 29 only in leap years).
bool IsValidDate(const CivilDate& date);
// "year,month,day" in decimal (CsicLastCheck writes "%04d,%04d,%04d"; DebugSysTimeStr takes any
// number of leading zeros, up to four significant digits each): the date, or nothing when the
// text is malformed or names no day of the calendar.
std::optional<CivilDate> ParseCsicDate(std::u16string_view text);
// The stored form "%04d,%04d,%04d".
std::u16string FormatCsicDate(const CivilDate& date);
// Days since 1970-01-01 of the proleptic Gregorian calendar (negative before).
int64_t DayNumber(const CivilDate& date);

// True when the rule says the check is not due: rule 0 always; rule 1 when a warning was
// confirmed on a day from six days before today up to today; rule 2 when it was confirmed today;
// rule 3 never. A confirmation dated after today (a clock set back, a value written by hand)
// does not count, nor does an absent one.
bool DateRuleSkipsCheck(int dateRule, const std::optional<CivilDate>& lastConfirmed, const CivilDate& today);

}  // namespace zev::csic
