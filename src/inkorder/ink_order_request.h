// The ink order notice without windows: order types, the texts of the request (ink levels, notify
// and ink codes), the buttons each order type offers, the border a notice is about, and the order
// in which the message template takes its values. Portable: no windows.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zev {

enum class InkOrderType : int {
    Menu = 3,
    Auto20 = 4,
    Auto10 = 5,
    Auto05 = 6,
    Auto00 = 7,
};

// The order type of a notice type ("MENU", "AUTO20", "AUTO10", "AUTO05", "AUTO00", compared
// ignoring letter case); none for any other text.
std::optional<InkOrderType> OrderTypeOfNotice(std::u16string_view noticeType);

constexpr size_t kInkOrderMaxInks = 9;
// Levels that are no levels: the ink cannot be read ("NA"), is being replaced ("RE", "WE") or its
// cartridge is not recognised ("CI").
constexpr uint8_t kLevelUnavailable = 255;
constexpr uint8_t kLevelReplacing = 254;
constexpr uint8_t kLevelUnknownCartridge = 253;

// One level per two characters, at most nine: "NA" 255, "RE" or "WE" 254, "CI" 253, else two
// hexadecimal digits. An entry that is none of these, or a lone last character, ends the list.
std::vector<uint8_t> ParseInkLevels(std::u16string_view text);
// Two decimal digits per entry, at most nine; the list ends at an entry that is not two digits.
std::vector<uint32_t> ParseTwoDigitCodes(std::u16string_view text);

struct InkOrderButtons {
    bool buyNow;
    bool remindLater;
    bool cancel;
};
InkOrderButtons ButtonsOfOrderType(InkOrderType type);

// The four borders of the notices (first to fourth).
using InkOrderBorders = std::array<uint32_t, 4>;
constexpr InkOrderBorders kDefaultInkOrderBorders = {20, 10, 5, 0};
// "a,b,c,d" read as the four borders (a missing part reads 0); an empty text leaves them.
void ReadBorderLine(std::u16string_view text, InkOrderBorders& borders);

// The border a notice is about: the first to fourth for the four automatic types, 100 for a menu
// request.
uint32_t BorderOfOrderType(InkOrderType type, const InkOrderBorders& borders);
// The border the remind-me-later choice moves the order levels to: the one below the notice's
// (second, third, fourth for the first three automatic types); none when the type has no
// remind-me-later.
std::optional<uint32_t> NextBorderOfOrderType(InkOrderType type, const InkOrderBorders& borders);

// The values a message template can take.
enum class InkMessageValue : uint8_t {
    None,
    InkList,      // the low inks, one per line
    Printer,      // the printer's name
    BuyButton,    // the name of the buy-now button
    RemindButton, // the name of the remind-me-later button
    Border,       // the border of the notice (a number)
};
using InkMessageOrder = std::array<InkMessageValue, 5>;

// The values, in template order, for an argument style (1: the sentence names the printer first,
// 3: it lists the inks first) and an order type; none for another style.
std::optional<InkMessageOrder> MessageValueOrder(int style, InkOrderType type);

// Whether an ink of this level goes into the message's list for the border.
constexpr bool IsListedLevel(uint8_t level, uint32_t border) {
    return level == 0 || level < border;
}

}  // namespace zev
