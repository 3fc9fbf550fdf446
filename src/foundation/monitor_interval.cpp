/*
 * Reads the leading interval from a text such as "15,60". Digits must come before the first comma,
 * with only blanks around them.
 */
#include "foundation/monitor_interval.h"

namespace zev {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

}  // namespace

// A sign is not accepted, so "-5" or "+5" gives 0.
int ParseMonitorInterval(std::u16string_view text) {
    const std::u16string_view first = text.substr(0, text.find(u','));
    size_t pos = 0;
    while (pos < first.size() && IsBlank(first[pos])) ++pos;
    long value = 0;
    size_t digits = 0;
    for (; pos < first.size() && first[pos] >= u'0' && first[pos] <= u'9'; ++pos, ++digits) {
        value = value * 10 + (first[pos] - u'0');
        if (value > kMaxMonitorInterval) return 0;
    }
    while (pos < first.size() && IsBlank(first[pos])) ++pos;
    // " 15 ,60" gives 15, while "15x", "" and "  " give 0. A zero value also gives 0.
    return digits > 0 && pos == first.size() ? static_cast<int>(value) : 0;
}

}  // namespace zev
