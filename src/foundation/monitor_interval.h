// The monitoring interval as the driver's configuration and the resource module write it: a text
// such as "15" or "15,60" whose first comma-separated field is the interval in seconds.
#pragma once

#include <string_view>

namespace zev {

// Largest interval accepted: three times it still fits a signed 32-bit number (remote printers
// are polled that many times less often).
inline constexpr long kMaxMonitorInterval = 0x7FFFFFFF / 3;

// The interval at the start of a text ("15,60" gives 15): a positive decimal number before the
// first ',' with nothing else but blanks (space, tab, CR, LF, VT, FF) around it; 0 for anything
// else, and for numbers above kMaxMonitorInterval.
int ParseMonitorInterval(std::u16string_view text);

#ifdef _WIN32
inline int ParseMonitorInterval(std::wstring_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return ParseMonitorInterval(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif

}  // namespace zev
