// The ink order notice without windows: notice types, request texts, buttons, borders and the
// order of the message's values.
#include "inkorder/ink_order_request.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

// Returns an optional: a type no notice names, such as AUTO15, or an empty text gives none.
TEST(InkOrderRequest, NoticeTypesIgnoreCase) {
    EXPECT_EQ(OrderTypeOfNotice(u"MENU"), InkOrderType::Menu);
    EXPECT_EQ(OrderTypeOfNotice(u"auto10"), InkOrderType::Auto10);
    EXPECT_EQ(OrderTypeOfNotice(u"Auto00"), InkOrderType::Auto00);
    EXPECT_FALSE(OrderTypeOfNotice(u"AUTO15"));
    EXPECT_FALSE(OrderTypeOfNotice(u""));
}

// Levels are two-character pairs read as hex, with letter codes in place of a number: NA reads as
// 255, FE, RE and WE as 254, and CI as 253. A lone last character is dropped, the first unreadable
// pair ends the list, and at most nine pairs are kept.
TEST(InkOrderRequest, LevelsText) {
    struct Case {
        std::u16string_view text;
        std::vector<uint8_t> levels;
    };
    const Case cases[] = {
        {u"NAFE14", {255, 254, 20}},
        {u"RE", {254}},
        {u"WECI00", {254, 253, 0}},
        {u"ff0a", {255, 10}},
        {u"1", {}},                                                    // a lone character
        {u"10G0", {16}},                                               // not a digit: the list ends
        {u"01020304050607080910", {1, 2, 3, 4, 5, 6, 7, 8, 9}},         // at most nine
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseInkLevels(c.text), c.levels) << std::string(c.text.begin(), c.text.end());
    }
    // Codes are read as decimal pairs, so "15" is 15, with the same rules for a lone last
    // character, an unreadable pair and nine at most.
    EXPECT_EQ(ParseTwoDigitCodes(u"0102151"), (std::vector<uint32_t>{1, 2, 15}));
    EXPECT_EQ(ParseTwoDigitCodes(u"07x1"), (std::vector<uint32_t>{7}));
    EXPECT_EQ(ParseTwoDigitCodes(u"01010101010101010101").size(), 9u);
}

TEST(InkOrderRequest, ButtonsBordersAndReminders) {
    struct Case {
        InkOrderType type;
        bool remind;
        uint32_t border;
        std::optional<uint32_t> next;
    };
    const InkOrderBorders borders = kDefaultInkOrderBorders;
    // Only the three automatic notices between two borders offer a reminder, and each names the
    // border below as the next order level. Menu reports 100, and Auto00 has no next border.
    const Case cases[] = {
        {InkOrderType::Menu, false, 100, std::nullopt},
        {InkOrderType::Auto20, true, 20, 10u},
        {InkOrderType::Auto10, true, 10, 5u},
        {InkOrderType::Auto05, true, 5, 0u},
        {InkOrderType::Auto00, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const InkOrderButtons b = ButtonsOfOrderType(c.type);
        EXPECT_TRUE(b.buyNow);
        EXPECT_TRUE(b.cancel);
        EXPECT_EQ(b.remindLater, c.remind) << static_cast<int>(c.type);
        EXPECT_EQ(BorderOfOrderType(c.type, borders), c.border);
        EXPECT_EQ(NextBorderOfOrderType(c.type, borders), c.next);
    }
    InkOrderBorders read = kDefaultInkOrderBorders;
    // Missing parts read as 0, while an empty line leaves the previous borders untouched.
    ReadBorderLine(u"30,15,8,2", read);
    EXPECT_EQ(read, (InkOrderBorders{30, 15, 8, 2}));
    ReadBorderLine(u"25,12", read);
    EXPECT_EQ(read, (InkOrderBorders{25, 12, 0, 0}));
    ReadBorderLine(u"", read);
    EXPECT_EQ(read, (InkOrderBorders{25, 12, 0, 0}));
    // A level is listed when it lies below the border, and 0 is also listed at a border of 0.
    EXPECT_TRUE(IsListedLevel(0, 0));
    EXPECT_TRUE(IsListedLevel(19, 20));
    EXPECT_FALSE(IsListedLevel(20, 20));
}

TEST(InkOrderRequest, MessageValueOrderPerStyle) {
    using V = InkMessageValue;
    // Style 1 puts the printer first, style 3 the ink list. Types without a reminder drop the
    // border and the remind button and pad the end with None, and style 2 has no order.
    EXPECT_EQ(MessageValueOrder(1, InkOrderType::Auto10),
              (InkMessageOrder{V::Printer, V::Border, V::InkList, V::BuyButton, V::RemindButton}));
    EXPECT_EQ(MessageValueOrder(1, InkOrderType::Auto00),
              (InkMessageOrder{V::Printer, V::InkList, V::BuyButton, V::None, V::None}));
    EXPECT_EQ(MessageValueOrder(3, InkOrderType::Auto20),
              (InkMessageOrder{V::InkList, V::Printer, V::Border, V::BuyButton, V::RemindButton}));
    EXPECT_EQ(MessageValueOrder(3, InkOrderType::Menu),
              (InkMessageOrder{V::InkList, V::Printer, V::BuyButton, V::None, V::None}));
    EXPECT_FALSE(MessageValueOrder(2, InkOrderType::Menu));
}

}  // namespace
}  // namespace zev
