// Fills templates from resources, settings or files that take several values in order. The
// template is never used as a printf format:
//   - "%s" and "%d" (also "%ls", "%hs", "%ld", and "%d" with a precision such as "%.2d" for a
//     least number of digits) take the next value: a text as it is, a number in decimal;
//   - "%%" gives "%";
//   - everything else is copied literally, other "%" sequences included;
//   - a conversion with no value left gives nothing.
// Portable (char16_t and wchar_t alike).
//
//   std::wstring s = zev::FillTemplateValues(L"%s has %d inks", {L"ZV-4100", 4});
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace zev {

template <class Ch>
class TemplateValue {
public:
    TemplateValue(std::basic_string_view<Ch> text) : m_text(text) {}  // NOLINT: implicit by design
    TemplateValue(const Ch* text) : m_text(text ? std::basic_string_view<Ch>(text) : std::basic_string_view<Ch>()) {}
    TemplateValue(const std::basic_string<Ch>& text) : m_text(text) {}
    template <class T>
        requires std::is_integral_v<T>
    TemplateValue(T number) : m_number(static_cast<int64_t>(number)), m_isNumber(true) {}

    // Appends the value; a number with at least minDigits digits.
    void AppendTo(std::basic_string<Ch>& out, size_t minDigits) const {
        if (!m_isNumber) {
            out += m_text;
            return;
        }
        uint64_t n = m_number < 0 ? 0 - static_cast<uint64_t>(m_number) : static_cast<uint64_t>(m_number);
        Ch digits[24];
        size_t count = 0;
        do {
            digits[count++] = static_cast<Ch>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (m_number < 0) out += static_cast<Ch>('-');
        for (size_t i = count; i < minDigits; ++i) out += static_cast<Ch>('0');
        while (count > 0) out += digits[--count];
    }

private:
    std::basic_string_view<Ch> m_text;
    int64_t m_number = 0;
    bool m_isNumber = false;
};

namespace detail {

template <class Ch>
std::basic_string<Ch> FillTemplateValues(std::basic_string_view<Ch> templ,
                                         std::initializer_list<TemplateValue<Ch>> values) {
    std::basic_string<Ch> out;
    out.reserve(templ.size());
    const TemplateValue<Ch>* next = values.begin();
    size_t i = 0;
    while (i < templ.size()) {
        if (templ[i] != Ch('%')) {
            out += templ[i++];
            continue;
        }
        if (i + 1 < templ.size() && templ[i + 1] == Ch('%')) {
            out += Ch('%');
            i += 2;
            continue;
        }
        // "%" [ "." digits ] [ "l" | "h" ] ( "s" | "d" )
        size_t j = i + 1;
        size_t precision = 0;
        bool hasPrecision = false;
        if (j < templ.size() && templ[j] == Ch('.')) {
            hasPrecision = true;
            ++j;
            while (j < templ.size() && templ[j] >= Ch('0') && templ[j] <= Ch('9')) {
                if (precision < 64) precision = precision * 10 + static_cast<size_t>(templ[j] - Ch('0'));
                ++j;
            }
        }
        if (j < templ.size() && (templ[j] == Ch('l') || templ[j] == Ch('h'))) ++j;
        const bool text = j < templ.size() && templ[j] == Ch('s') && !hasPrecision;
        const bool number = j < templ.size() && templ[j] == Ch('d');
        if (!text && !number) {
            out += templ[i++];  // not a conversion: the "%" is literal
            continue;
        }
        if (next != values.end()) (next++)->AppendTo(out, precision);
        i = j + 1;
    }
    return out;
}

}  // namespace detail

inline std::u16string FillTemplateValues(std::u16string_view templ,
                                         std::initializer_list<TemplateValue<char16_t>> values) {
    return detail::FillTemplateValues<char16_t>(templ, values);
}
inline std::wstring FillTemplateValues(std::wstring_view templ, std::initializer_list<TemplateValue<wchar_t>> values) {
    return detail::FillTemplateValues<wchar_t>(templ, values);
}

}  // namespace zev
