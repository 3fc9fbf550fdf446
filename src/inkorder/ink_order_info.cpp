/*
 * Builds the dialog's model from a notice and the driver's ink-ordering settings. ReBuildOrderInfo
 * copies the notice and reads the border line and the eight custom texts. It then parses the ink
 * codes, fills the cartridge texts, and parses the levels and notify codes. Codes come before
 * texts because a cartridge text is taken only when the code reported at that slot matches the
 * table. GetMainMessage picks a template by order type and shut-off (a custom text wins), lists
 * the inks IsListedLevel accepts for the type's border, and fills the values in the order
 * MessageValueOrder gives for the resource's message style.
 */
#include "inkorder/ink_order_info.h"

#include "foundation/ink_order_url.h"
#include "foundation/resource_text.h"
#include "foundation/template_values.h"
#include "foundation/text_util.h"
#include "status/ink_tables.h"
#include "status/prn_ink_info.h"

namespace zev {

namespace {

// Entry i of this table is read into m_custom[i].
constexpr const wchar_t* kCustomTextNames[kInkOrderCustomTexts] = {
    L"Custom_BtnWhereToBuy", L"Custom_BtnRemindMeLater", L"Custom_BtnCancel", L"Custom_MsgMenu",
    L"Custom_Msg20",         L"Custom_Msg10",            L"Custom_Msg05",     L"Custom_Msg00",
};

// Cartridge table: slot (the index), expected ink code, string of text 1, colour index of the
// driver data's ink text (text 2).
struct CartridgeRow {
    uint16_t inkCode;
    UINT text1Id;
    int dataKey;
};
// The index is the slot. A row's texts are used only when that slot's parsed code equals the row's
// inkCode.
constexpr CartridgeRow kCartridges[kInkOrderMaxInks] = {
    {7, 31400, 6}, {15, 31401, 13}, {11, 31402, 10}, {10, 31403, 9}, {6, 31404, 5},
    {3, 31405, 2}, {4, 31406, 3},   {1, 31407, 8},   {5, 31408, 4},
};

// Per order type: the custom message, the template with shut-off 1 and with shut-off 0.
struct MessageTemplateRow {
    InkOrderType type;
    InkOrderCustomText custom;
    UINT shutOffOn;
    UINT shutOffOff;
};
// The row is chosen by order type. Its custom text wins, and otherwise m_shutOff selects shutOffOn
// or shutOffOff.
constexpr MessageTemplateRow kMessageTemplates[] = {
    {InkOrderType::Menu, InkOrderCustomText::MsgMenu, 31250, 31065},
    {InkOrderType::Auto20, InkOrderCustomText::Msg20, 31251, 31066},
    {InkOrderType::Auto10, InkOrderCustomText::Msg10, 31252, 31067},
    {InkOrderType::Auto05, InkOrderCustomText::Msg05, 31253, 31068},
    {InkOrderType::Auto00, InkOrderCustomText::Msg00, 31254, 31069},
};

// Overrides of the driver's ink-ordering key: "011" .. "016" for text 1 of inks 0 .. 5 and, when
// one of those is set, "111" .. "118" for text 2 of inks 0 .. 7.
constexpr size_t kText1Overrides = 6;
constexpr size_t kText2Overrides = 8;

std::u16string_view View(const std::wstring& s) {
    return {reinterpret_cast<const char16_t*>(s.data()), s.size()};
}

std::wstring Text(HMODULE module, UINT id) {
    std::wstring text;
    LoadResourceText(module, id, text);
    return text;
}

// For example, OverrideName(0, 2) gives "013" and OverrideName(1, 2) gives "113".
std::wstring OverrideName(int hundreds, size_t ink) {
    return std::to_wstring(hundreds) + L"1" + std::to_wstring(ink + 1);
}

}  // namespace

bool CInkOrderInfo::ReBuildOrderInfo(HMODULE resources, const InkOrderNotice& notice) {
    // An empty printer or driver name is refused before any member changes.
    if (notice.printerName.empty() || notice.driverName.empty()) return false;
    m_notice = notice;
    // The defaults are set first, and ReadBorderLine writes into them.
    m_borders = kDefaultInkOrderBorders;
    ReadBorderLine(View(ReadInkOrderText(notice.driverName, L"BorderLine")), m_borders);
    for (size_t i = 0; i < kInkOrderCustomTexts; ++i) m_custom[i] = ReadInkOrderText(notice.driverName, kCustomTextNames[i]);
    SetInkCode(notice.inkCodes);
    FillCartridgeTexts(resources);
    SetLevels(notice.inkLevels);
    SetNotifyCodes(notice.notifyCodes);
    return true;
}

void CInkOrderInfo::SetInkCode(const std::wstring& text) {
    const std::vector<uint32_t> codes = ParseTwoDigitCodes(View(text));
    // Slots past the parsed codes get code 0; m_codeCount keeps the number actually parsed.
    m_codeCount = codes.size();
    for (size_t i = 0; i < kInkOrderMaxInks; ++i) m_inks[i].inkCode = i < codes.size() ? static_cast<uint16_t>(codes[i]) : 0;
}

void CInkOrderInfo::SetLevels(const std::wstring& text) {
    const std::vector<uint8_t> levels = ParseInkLevels(View(text));
    m_inkCount = levels.size();
    for (size_t i = 0; i < kInkOrderMaxInks; ++i) m_inks[i].level = i < levels.size() ? levels[i] : 0;
    // Levels count as valid even for empty text, which leaves m_inkCount at 0 and every level at
    // 0.
    m_levelsValid = true;
}

void CInkOrderInfo::SetNotifyCodes(const std::wstring& text) {
    const std::vector<uint32_t> codes = ParseTwoDigitCodes(View(text));
    for (size_t i = 0; i < kInkOrderMaxInks; ++i) m_inks[i].notifyCode = i < codes.size() ? codes[i] : 0;
}

void CInkOrderInfo::FillCartridgeTexts(HMODULE resources) {
    for (size_t i = 0; i < kInkOrderMaxInks; ++i) GetCartridgeNumber(resources, i, m_inks[i].text1, m_inks[i].text2);
}

void CInkOrderInfo::GetCartridgeNumber(HMODULE resources, size_t ink, std::wstring& text1, std::wstring& text2) const {
    text1.clear();
    text2.clear();
    if (ink >= kInkOrderMaxInks) return;
    const CartridgeRow& row = kCartridges[ink];
    // Both conditions are needed: a matching code and a slot within the parsed count, because an
    // unparsed slot holds code 0.
    if (m_inks[ink].inkCode == row.inkCode && ink < m_codeCount) {
        text1 = Text(resources, row.text1Id);
        CPrnInkInfo inkInfo(resources);
        wchar_t data[kInkInfoTextChars] = {};
        if (inkInfo.GetVifInkInfo(m_notice.printerName.c_str(), row.dataKey, data)) text2 = data;
    }
    // Any set text-1 override among inks 0 .. 5 turns on the text-2 overrides. For example, with
    // only "013" set, ink 2 gets that text 1, while ink 4 keeps its text 1 but still reads "115"
    // for text 2.
    bool overridden = false;
    for (size_t i = 0; i < kText1Overrides; ++i) {
        const std::wstring value = ReadInkOrderText(m_notice.driverName, OverrideName(0, i).c_str());
        if (value.empty()) continue;
        overridden = true;
        if (i == ink) text1 = value;
    }
    if (!overridden || ink >= kText2Overrides) return;
    const std::wstring value = ReadInkOrderText(m_notice.driverName, OverrideName(1, ink).c_str());
    if (!value.empty()) text2 = value;
}

int CInkOrderInfo::GetMainMessage(HMODULE resources, const std::array<bool, kInkOrderMaxInks>& withText2,
                                  std::wstring& out) const {
    out.clear();
    const uint32_t border = BorderOfOrderType(m_notice.type, m_borders);
    std::wstring inkList;
    // Only the first m_inkCount inks are listed, each on its own line.
    for (size_t i = 0; i < m_inkCount; ++i) {
        const Ink& ink = m_inks[i];
        if (!IsListedLevel(ink.level, border)) continue;
        inkList += ink.text1;
        if (withText2[i]) inkList += L" " + ink.text2;
        inkList += L"\r\n";
    }
    const std::wstring styleText = Text(resources, kIdsMessageStyle);
    // "1" gives style 1, "3" gives style 3, and any other text, including a missing string, gives
    // 0.
    const int style = styleText == L"1" ? 1 : styleText == L"3" ? 3 : 0;
    const std::optional<InkMessageOrder> order = MessageValueOrder(style, m_notice.type);
    // A return of 0 leaves `out` empty; it happens when the style and type have no value order, no
    // template row, or no template text.
    if (!order) return 0;

    const MessageTemplateRow* row = nullptr;
    for (const MessageTemplateRow& r : kMessageTemplates) {
        if (r.type == m_notice.type) row = &r;
    }
    if (row == nullptr) return 0;
    std::wstring templ = CustomText(row->custom);
    if (templ.empty()) {
        // A shut-off other than 0 or 1, such as still undecided, gives no message unless a custom
        // template exists.
        if (m_shutOff != 0 && m_shutOff != 1) return 0;
        templ = Text(resources, m_shutOff == 1 ? row->shutOffOn : row->shutOffOff);
        if (templ.empty()) return 0;
    }
    std::wstring buy = CustomText(InkOrderCustomText::BtnWhereToBuy);
    if (buy.empty()) buy = Text(resources, kIdsWhereToBuy);
    std::wstring remind = CustomText(InkOrderCustomText::BtnRemindMeLater);
    if (remind.empty()) remind = Text(resources, kIdsRemindMeLater);
    const std::wstring borderText = std::to_wstring(border);

    // Returns references, so a value with no text points to a function-static empty string that
    // outlives the call.
    auto value = [&](InkMessageValue v) -> const std::wstring& {
        static const std::wstring none;
        switch (v) {
        case InkMessageValue::InkList: return inkList;
        case InkMessageValue::Printer: return m_notice.printerName;
        case InkMessageValue::BuyButton: return buy;
        case InkMessageValue::RemindButton: return remind;
        case InkMessageValue::Border: return borderText;
        case InkMessageValue::None: break;
        }
        return none;
    };
    const InkMessageOrder& o = *order;
    // The five slots are filled in o[0] .. o[4] order, and None fills a slot with empty text.
    out = FillTemplateValues(templ, {value(o[0]), value(o[1]), value(o[2]), value(o[3]), value(o[4])});
    return 1;
}

}  // namespace zev
