/*
 * Turns the texts of an ink order request into values. The notice table gives each order type its
 * text and its buttons. The level and code parsers read two-character entries. The border
 * functions pick the border a notice is about and the one below it. The message table gives the
 * argument order of the template for each style. Every function here is a stateless lookup over
 * constant tables, so they can be called in any order.
 */
#include "inkorder/ink_order_request.h"

#include "foundation/hex_digit.h"

namespace zev {

namespace {

// There is one row per order type, and both RowOf and OrderTypeOfNotice scan these rows.
struct NoticeRow {
    std::u16string_view notice;
    InkOrderType type;
    InkOrderButtons buttons;  // buy now, remind me later, cancel
};
// MENU and AUTO00 are the only rows without remind-me-later, because neither has a lower border to
// move to. The first row also serves as the fallback of RowOf.
constexpr NoticeRow kNotices[] = {
    {u"MENU", InkOrderType::Menu, {true, false, true}},
    {u"AUTO20", InkOrderType::Auto20, {true, true, true}},
    {u"AUTO10", InkOrderType::Auto10, {true, true, true}},
    {u"AUTO05", InkOrderType::Auto05, {true, true, true}},
    {u"AUTO00", InkOrderType::Auto00, {true, false, true}},
};

struct LevelWord {
    std::u16string_view text;
    uint8_t level;
};
// Each entry is matched exactly, with letter case counting, before the hex digits are tried. This
// differs from the notice texts, which ignore case.
constexpr LevelWord kLevelWords[] = {
    {u"NA", kLevelUnavailable},
    {u"RE", kLevelReplacing},
    {u"WE", kLevelReplacing},
    {u"CI", kLevelUnknownCartridge},
};

// Argument order of the order message. Style 1 reads "<printer>: ink below <border>%: <inks>,
// click <buy> ... or <remind>"; style 3 names the inks first, for languages that put the subject
// at the end ("<inks> of <printer> ..."). A menu request and an empty ink have no border and no
// remind-me-later.
struct MessageRow {
    int style;
    bool automaticWithBorder;  // the types 4 to 6
    InkMessageOrder order;
};
using V = InkMessageValue;
// Rows are keyed by style and by whether the type has a border. Menu and Auto00 share the row
// without one. For example, style 3 with Auto10 gives InkList, Printer, Border, BuyButton,
// RemindButton.
constexpr MessageRow kMessageOrders[] = {
    {1, false, {V::Printer, V::InkList, V::BuyButton, V::None, V::None}},
    {1, true, {V::Printer, V::Border, V::InkList, V::BuyButton, V::RemindButton}},
    {3, false, {V::InkList, V::Printer, V::BuyButton, V::None, V::None}},
    {3, true, {V::InkList, V::Printer, V::Border, V::BuyButton, V::RemindButton}},
};

// Folds only ASCII a to z and leaves every other character as it is.
char16_t Upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Texts of different length fail at once. Otherwise "auto20" equals "AUTO20".
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

// A type missing from the table gets the MENU row, which offers buy now and cancel.
const NoticeRow& RowOf(InkOrderType type) {
    for (const NoticeRow& row : kNotices) {
        if (row.type == type) return row;
    }
    return kNotices[0];
}

}  // namespace

std::optional<InkOrderType> OrderTypeOfNotice(std::u16string_view noticeType) {
    for (const NoticeRow& row : kNotices) {
        if (EqualIgnoringCase(row.notice, noticeType)) return row.type;
    }
    return std::nullopt;
}

// For example, "64NA0A7" gives 100, 255, 10: the lone "7" is dropped. With "646G", reading stops
// after 100.
std::vector<uint8_t> ParseInkLevels(std::u16string_view text) {
    std::vector<uint8_t> levels;
    for (size_t i = 0; i + 2 <= text.size() && levels.size() < kInkOrderMaxInks; i += 2) {
        const std::u16string_view entry = text.substr(i, 2);
        const LevelWord* word = nullptr;
        for (const LevelWord& w : kLevelWords) {
            if (w.text == entry) word = &w;
        }
        if (word != nullptr) {
            levels.push_back(word->level);
            continue;
        }
        const int high = HexDigitValue(entry[0]);
        const int low = HexDigitValue(entry[1]);
        // A negative digit value marks a character that is not hex, and it ends the list instead
        // of being skipped.
        if (high < 0 || low < 0) break;
        levels.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return levels;
}

// For example, "0512x9" gives 5 and 12, and the entry "x9" ends the list.
std::vector<uint32_t> ParseTwoDigitCodes(std::u16string_view text) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i + 2 <= text.size() && codes.size() < kInkOrderMaxInks; i += 2) {
        const char16_t a = text[i];
        const char16_t b = text[i + 1];
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9') break;
        codes.push_back(static_cast<uint32_t>((a - u'0') * 10 + (b - u'0')));
    }
    return codes;
}

InkOrderButtons ButtonsOfOrderType(InkOrderType type) {
    return RowOf(type).buttons;
}

// Characters that are neither digits nor commas are skipped, and parts after the fourth are
// ignored. For example, "30, 15,8" gives 30, 15, 8, 0. A digit is added only while the part is
// below 100000000, so a part stays under 10^9 and fits in 32 bits.
void ReadBorderLine(std::u16string_view text, InkOrderBorders& borders) {
    if (text.empty()) return;
    // Starting from zeros makes a missing part read 0 rather than keep the old border.
    InkOrderBorders read = {0, 0, 0, 0};
    size_t part = 0;
    for (size_t i = 0; i < text.size() && part < read.size(); ++i) {
        const char16_t c = text[i];
        if (c == u',') {
            ++part;
        } else if (c >= u'0' && c <= u'9' && read[part] < 100000000u) {
            read[part] = read[part] * 10 + static_cast<uint32_t>(c - u'0');
        }
    }
    borders = read;
}

uint32_t BorderOfOrderType(InkOrderType type, const InkOrderBorders& borders) {
    switch (type) {
    case InkOrderType::Auto20: return borders[0];
    case InkOrderType::Auto10: return borders[1];
    case InkOrderType::Auto05: return borders[2];
    case InkOrderType::Auto00: return borders[3];
    case InkOrderType::Menu: break;
    }
    // A menu request, or any value outside the switch, gets 100, so IsListedLevel then lists every
    // level below 100.
    return 100;
}

// Auto00 has no border below it and Menu has none at all, so both fall to the default.
std::optional<uint32_t> NextBorderOfOrderType(InkOrderType type, const InkOrderBorders& borders) {
    switch (type) {
    case InkOrderType::Auto20: return borders[1];
    case InkOrderType::Auto10: return borders[2];
    case InkOrderType::Auto05: return borders[3];
    default: return std::nullopt;
    }
}

std::optional<InkMessageOrder> MessageValueOrder(int style, InkOrderType type) {
    // Only the three automatic types with a lower border use the rows that carry the border and
    // remind-me-later.
    const bool withBorder = type == InkOrderType::Auto20 || type == InkOrderType::Auto10 ||
                            type == InkOrderType::Auto05;
    for (const MessageRow& row : kMessageOrders) {
        if (row.style == style && row.automaticWithBorder == withBorder) return row.order;
    }
    return std::nullopt;
}

}  // namespace zev
