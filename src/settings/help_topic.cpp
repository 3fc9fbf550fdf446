/*
 * Digits of the id are written lowest first into a small buffer and then appended in reverse.
 */
#include "settings/help_topic.h"

namespace zev {

std::u16string CompiledHelpTopic(std::u16string_view helpFile, uint32_t helpId, std::u16string_view windowType) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string topic(helpFile);
    topic += u"::HTML\\0X";
    char16_t digits[8];
    size_t count = 0;
    do {
        digits[count++] = kHex[helpId & 0xF];
        helpId >>= 4;
    } while (helpId != 0);
    while (count < 4) digits[count++] = u'0';
    while (count > 0) topic += digits[--count];
    topic += u".htm>";
    topic += windowType;
    return topic;
}

}  // namespace zev
