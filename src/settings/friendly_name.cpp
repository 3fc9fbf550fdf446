/*
 * Two helpers that cut a printer name out of a longer text.
 */
#include "settings/friendly_name.h"

namespace zev {

std::u16string SplitPrinterFriendlyName(std::u16string_view name) {
    std::u16string_view head = name.substr(0, name.find(u','));
    // Only one character is dropped: "A  ,x" gives "A " with one blank left.
    if (!head.empty() && head.back() <= u' ') head.remove_suffix(1);
    return std::u16string(head);
}

std::u16string NameAfterLastBackslash(std::u16string_view name) {
    const size_t slash = name.rfind(u'\\');
    if (slash == std::u16string_view::npos) return {};
    return std::u16string(name.substr(slash + 1));
}

}  // namespace zev
