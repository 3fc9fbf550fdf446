// Parses arbitrary UTF-16 text as the settings of the cartridge warnings (a nation, a stored
// date), and checks what a parse gives: a date names a day of the calendar that formats back to
// text that parses to the same date; a nation is a number of at most nine digits.
#include "cartridge/csic_region.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    using namespace zev::csic;
    if (const auto date = ParseCsicDate(text)) {
        if (!IsValidDate(*date)) std::abort();
        if (ParseCsicDate(FormatCsicDate(*date)) != date) std::abort();
        const CivilDate today{2026, 12, 17};
        for (int rule = kDateRuleNever; rule <= kDateRuleAlways; ++rule) DateRuleSkipsCheck(rule, date, today);
    }
    if (const auto nation = ParseNation(text)) {
        if (*nation < 0 || *nation > 999999999) std::abort();
        LookupRegion(*nation);
    }
    return 0;
}
