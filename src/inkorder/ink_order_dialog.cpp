/*
 * Runs the ink order dialog and records the user's choice. CInkOrderDialog runs the IDD_INK_ORDER
 * template through CModelessDialog. OnInitDialog reads the printer when the notice has no usable
 * levels and settles the shut-off. It then sets up the header, fills a meter and its texts per
 * ink, builds the main message through CInkOrderInfo and enables the buttons for the order type.
 * Buy now opens the order page and keeps the dialog open. Remind later writes the next border into
 * the order levels; cancel writes the stop; both also store the notice checkbox under
 * HKEY_CURRENT_USER. The dialog keeps a reference to the caller's CInkOrderInfo, which must
 * outlive it.
 */
#include "inkorder/ink_order_dialog.h"

#include <utility>

#include "foundation/driver_key.h"
#include "foundation/ink_order_url.h"
#include "foundation/message_box.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/shell_open.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/ink_order_status.h"
#include "inkorder/inkorder_ids.h"
#include "zevcontrols.h"

namespace zev {

namespace {

constexpr COLORREF kBuyNowColour = 0x00CCFF;
constexpr COLORREF kTitleColour = RGB(255, 0, 0);
constexpr int kTitlePoints = 12;
constexpr wchar_t kDefaultBuyCaption[] = L"Online Ink Purchase Utility";
constexpr wchar_t kOrderLevelFormat[] = L"InkOrderLevel_";
constexpr int kOrderLevels = 8;

// Callers treat an empty result as a missing string and fall back to another text.
std::wstring Text(HMODULE module, UINT id) {
    std::wstring text;
    LoadResourceText(module, id, text);
    return text;
}

// An integer of the model's section of the driver's profile.
int ProfileNumber(const InkOrderNotice& notice, const wchar_t* key, int defaultValue) {
    // A profile path that cannot be built gives defaultValue. GetPrivateProfileIntW also returns
    // the default when the key or section is absent.
    wchar_t profile[kMaxText] = {};
    if (!GetProfilePath(profile, kMaxText, notice.driverName.c_str(), notice.modelId.c_str(),
                        notice.printerName.c_str()))
        return defaultValue;
    return static_cast<int>(::GetPrivateProfileIntW(notice.modelId.c_str(), key, defaultValue, profile));
}

// How an ink meter shows a level: the operation, and the two mark switches of operation 18.
struct MeterState {
    UINT op;
    ZEV_INKMETER_SLOT level;
    ZEV_INKMETER_SLOT switch1;
    ZEV_INKMETER_SLOT switch2;
};
// Special markers are tested before any range check so they are never shown as a level. For
// example, 0 gives EMPTY, 15 gives LOW with switch1 set, and 20 or more gives LEVEL.
MeterState MeterStateOfLevel(uint8_t level) {
    if (level == kLevelUnknownCartridge) return {ZEV_INKMETER_OP_SCALED_MARK, 100, 0, 1};
    if (level == kLevelReplacing || level == kLevelUnavailable) return {ZEV_INKMETER_OP_SCALED_MARK, 100, 1, 1};
    if (level == 0) return {ZEV_INKMETER_OP_SCALED_EMPTY, 0, 0, 0};
    if (level < 20) return {ZEV_INKMETER_OP_SCALED_LOW, level, 1, 0};
    return {ZEV_INKMETER_OP_SCALED_LEVEL, level, 0, 0};
}

// The class name is truncated to 63 characters and compared ordinally, ignoring case.
bool IsInkMeter(HWND control) {
    wchar_t name[64] = {};
    ::GetClassNameW(control, name, 64);
    return ::CompareStringOrdinal(name, -1, ZEV_INKMETER_CLASS, -1, TRUE) == CSTR_EQUAL;
}

// Each "/" becomes a line break so that text 2 stacks; for example "A/B" becomes "A\r\nB".
std::wstring Vertical(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        if (c == L'/')
            out += L"\r\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

// The per-user IoEnablePopup wins whenever it is read (any value other than -1), and only 1 means
// wanted. Without it the driver's EnablePopup decides, and a missing value reads as 0, meaning not
// wanted.
bool InkNoticesWanted(const std::wstring& targetKey, const std::wstring& driverName) {
    const LONG user = CRegKey(HKEY_CURRENT_USER, targetKey.c_str()).ReadDword(L"IoEnablePopup");
    if (user != -1) return user == 1;
    return ReadInkOrderDword(driverName, L"EnablePopup", 0) == 1;
}

// Returns false without opening a page when INK_OrderURL is empty or the user does not press OK.
// BuyInkMsgDlg defaults to 1, so the question is asked unless the profile holds another value. The
// address is simply prefix + url + parameters, with no separator added.
bool OpenBuyNowURL(HWND owner, HMODULE resources, const InkOrderNotice& notice, const std::wstring& parameters) {
    CTraceScope trace(L"OpenBuyNowURL");
    const std::wstring url = ReadInkOrderText(notice.driverName, L"INK_OrderURL");
    if (url.empty()) return false;
    if (ProfileNumber(notice, L"BuyInkMsgDlg", 1) == 1) {
        std::wstring caption = Text(resources, IDS_IO_BUY_CAPTION);
        if (caption.empty()) caption = kDefaultBuyCaption;
        if (ShowMessageBox(owner, Text(resources, IDS_IO_BUY_QUESTION), caption,
                           MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            return false;
    }
    const std::wstring address = Text(resources, IDS_IO_ADDRESS_PREFIX) + url + parameters;
    trace.Printf(L"order page: %s", address.c_str());
    return OpenWebAddress(owner, address);
}

// A null picture module falls back to the resource module.
CInkOrderDialog::CInkOrderDialog(HMODULE resources, HMODULE pictures, CInkOrderInfo& info, std::wstring targetKey)
    : CModelessDialog(resources, IDD_INK_ORDER, nullptr),
      m_resources(resources),
      m_pictures(pictures != nullptr ? pictures : resources),
      m_info(info),
      m_targetKey(std::move(targetKey)) {}

void CInkOrderDialog::RemindLater(const std::wstring& targetKey, const CInkOrderInfo& info, bool noticesWanted) {
    CRegKey key(HKEY_CURRENT_USER, targetKey.c_str(), false, KEY_ALL_ACCESS);
    // When the order type has no next border, the order levels keep their values and only the
    // notice switch is written.
    const std::optional<uint32_t> next = NextBorderOfOrderType(info.Notice().type, info.Borders());
    if (next) {
        // All eight values InkOrderLevel_1 .. InkOrderLevel_8 get the same border.
        for (int i = 1; i <= kOrderLevels; ++i)
            key.WriteDword((kOrderLevelFormat + std::to_wstring(i)).c_str(), *next);
    }
    key.WriteDword(L"IoEnablePopup", noticesWanted ? 1 : 0);
}

void CInkOrderDialog::StopNotices(const std::wstring& targetKey, bool noticesWanted) {
    CRegKey key(HKEY_CURRENT_USER, targetKey.c_str(), false, KEY_ALL_ACCESS);
    key.WriteDword(L"IoEnablePopup", noticesWanted ? 1 : 0);
    // InkOrderDisable = 1 is the stop; the notice switch is written together with it.
    key.WriteDword(L"InkOrderDisable", 1);
}

BOOL CInkOrderDialog::OnInitDialog() {
    CTraceScope trace(L"CInkOrderDialog::OnInitDialog");
    PrepareHeader();
    // A request from a menu carries no levels: the printer is asked.
    if (!m_info.LevelsValid() || m_info.InkAt(0).notifyCode == 0) {
        const InkOrderNotice& n = m_info.Notice();
        PrinterInkReading reading;
        // Ink codes go in before FillCartridgeTexts because text 1 is taken only for matching
        // codes. If the reading fails, the notice's own values stay.
        if (ReadPrinterInks(n.printerName, n.driverName, n.modelId, reading)) {
            m_info.SetInkCode(reading.inkCodes);
            m_info.FillCartridgeTexts(m_resources);
            m_info.SetLevels(reading.levels);
            m_info.SetNotifyCodes(reading.notifyCodes);
        }
        // The dialog may have been ended while the printer was read; nothing more is set up then.
        if (IsEnding()) return TRUE;
    }
    // ShutOffDefON = 1 gives 1, and any other value gives 0. GetMainMessage picks a built-in
    // template only for 0 or 1.
    if (m_info.ShutOff() == kShutOffUndecided)
        m_info.SetShutOff(ProfileNumber(m_info.Notice(), L"ShutOffDefON", 0) == 1 ? 1 : 0);
    std::array<bool, kInkOrderMaxInks> withText2{};
    // Runs before GetMainMessage because it reports which rows have a text-2 control, and the
    // message adds text 2 only for those rows.
    FillInkRows(withText2);
    SetTitle();
    std::wstring message;
    m_info.GetMainMessage(m_resources, withText2, message);
    ::SetDlgItemTextW(GetSafeHwnd(), IDC_IO_MESSAGE, message.c_str());
    ::CheckDlgButton(GetSafeHwnd(), IDC_IO_NOTICES_WANTED,
                     InkNoticesWanted(m_targetKey, m_info.Notice().driverName) ? BST_CHECKED : BST_UNCHECKED);
    SetButtons();
    if (HWND cancel = ::GetDlgItem(GetSafeHwnd(), IDC_IO_CANCEL)) ::SetFocus(cancel);
    // FALSE because focus was set explicitly to Cancel; TRUE would let the dialog manager move
    // focus to the first control.
    return FALSE;
}

void CInkOrderDialog::PrepareHeader() {
    HWND hwnd = GetSafeHwnd();
    if (HWND logo = ::GetDlgItem(hwnd, IDC_IO_LOGO)) {
        // The bitmap is owned by m_logo and lives as long as the dialog, which outlasts the static
        // control showing it.
        m_logo.Reset(static_cast<HBITMAP>(::LoadImageW(m_pictures, MAKEINTRESOURCEW(IDB_IO_LOGO), IMAGE_BITMAP, 0, 0,
                                                        LR_DEFAULTCOLOR)));
        if (m_logo) ::SendMessageW(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logo.Get()));
    }
    if (HWND title = ::GetDlgItem(hwnd, IDC_IO_TITLE)) {
        const ScopedGetDC dc(hwnd);
        LOGFONTW font{};
        // Converts points to a negative logical height. For example, 12 points at 96 DPI gives
        // -16; 96 DPI is assumed when no DC is available.
        font.lfHeight = -::MulDiv(kTitlePoints, dc ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96, 72);
        font.lfWeight = FW_BOLD;
        font.lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(font.lfFaceName, L"MS Shell Dlg");
        // The font is kept in a member because the control only uses it and must not outlive it.
        m_titleFont.Reset(::CreateFontIndirectW(&font));
        if (m_titleFont) ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.Get()), FALSE);
    }
    if (HWND buy = ::GetDlgItem(hwnd, IDC_IO_BUY_NOW)) {
        m_buyNow.Attach(buy);
        m_buyNow.SetBackground(kBuyNowColour);
        m_buyNow.SetWeight(FW_BOLD);
        // A driver's custom caption wins; the resource string is the fallback.
        std::wstring caption = m_info.CustomText(InkOrderCustomText::BtnWhereToBuy);
        if (caption.empty()) caption = Text(m_resources, IDS_IO_BUY_NOW);
        m_buyNow.SetCaption(caption);
        m_buyNow.CreateButtonFont();
        ::SetWindowTextW(buy, caption.c_str());
    }
}

// Stops at the first ID that is missing or not a meter, so the template as well as
// kInkOrderMaxInks bounds the rows. Rows past InkCount are still initialised but hidden.
void CInkOrderDialog::FillInkRows(std::array<bool, kInkOrderMaxInks>& withText2) {
    HWND hwnd = GetSafeHwnd();
    for (size_t i = 0; i < kInkOrderMaxInks; ++i) {
        HWND meter = ::GetDlgItem(hwnd, IDC_IO_METER_FIRST + static_cast<int>(i));
        // The ninth meter's ID is the buy-now button's: only a meter counts.
        if (meter == nullptr || !IsInkMeter(meter)) break;
        const CInkOrderInfo::Ink& ink = m_info.InkAt(i);
        const bool present = i < m_info.InkCount();
        ::ShowWindow(meter, present ? SW_SHOWNA : SW_HIDE);
        ZEV_INKMETER_RECORD record{};
        // The same record is sent twice: first with the init op (SWITCH2 -1), then, updated from
        // MeterStateOfLevel, with the level op.
        record.aSlot[ZEV_INKMETER_SLOT_SELECTOR] = static_cast<ZEV_INKMETER_SLOT>(ink.notifyCode);
        record.aSlot[ZEV_INKMETER_SLOT_MODULE2] = reinterpret_cast<ZEV_INKMETER_SLOT>(m_pictures);
        record.aSlot[ZEV_INKMETER_SLOT_INDEX] = ZEV_INKMETER_SLOT_LEVEL;
        record.aSlot[ZEV_INKMETER_SLOT_HEIGHT] = 100;
        record.aSlot[ZEV_INKMETER_SLOT_SWITCH1] = 0;
        record.aSlot[ZEV_INKMETER_SLOT_SWITCH2] = -1;
        ::SendMessageW(meter, WM_USER, ZEV_INKMETER_OP_SCALED_INIT, reinterpret_cast<LPARAM>(&record));
        // For example, level 15 gives the LOW op, level slot 15, switch1 1 and switch2 0.
        const MeterState state = MeterStateOfLevel(ink.level);
        record.aSlot[ZEV_INKMETER_SLOT_LEVEL] = state.level;
        record.aSlot[ZEV_INKMETER_SLOT_SWITCH1] = state.switch1;
        record.aSlot[ZEV_INKMETER_SLOT_SWITCH2] = state.switch2;
        ::SendMessageW(meter, WM_USER, state.op, reinterpret_cast<LPARAM>(&record));

        const int text1Id = IDC_IO_INK_TEXT1_FIRST + static_cast<int>(i);
        ::SetDlgItemTextW(hwnd, text1Id, present ? ink.text1.c_str() : L"");
        ::ShowWindow(::GetDlgItem(hwnd, text1Id), present ? SW_SHOWNA : SW_HIDE);
        HWND text2 = ::GetDlgItem(hwnd, IDC_IO_INK_TEXT2_FIRST + static_cast<int>(i));
        // Remembered for GetMainMessage, which appends text 2 only for rows that have the control.
        withText2[i] = text2 != nullptr;
        if (text2 != nullptr) {
            ::SetWindowTextW(text2, present ? Vertical(ink.text2).c_str() : L"");
            ::ShowWindow(text2, present ? SW_SHOWNA : SW_HIDE);
        }
    }
}

void CInkOrderDialog::SetTitle() {
    struct TitleRow {
        InkOrderType type;
        UINT id;
        UINT fallback;
    };
    // Only the four automatic types set a title; any other type keeps the template's title text.
    // When the first string is empty, the fallback string is used.
    static constexpr TitleRow kTitles[] = {
        {InkOrderType::Auto20, IDS_IO_TITLE_LOW, IDS_IO_TITLE_LOW_OLD},
        {InkOrderType::Auto10, IDS_IO_TITLE_LOW, IDS_IO_TITLE_LOW_OLD},
        {InkOrderType::Auto05, IDS_IO_TITLE_LOW, IDS_IO_TITLE_LOW_OLD},
        {InkOrderType::Auto00, IDS_IO_TITLE_EMPTY, IDS_IO_TITLE_EMPTY_OLD},
    };
    for (const TitleRow& row : kTitles) {
        if (row.type != m_info.Notice().type) continue;
        std::wstring title = Text(m_resources, row.id);
        if (title.empty()) title = Text(m_resources, row.fallback);
        ::SetDlgItemTextW(GetSafeHwnd(), IDC_IO_TITLE, title.c_str());
    }
}

void CInkOrderDialog::SetButtons() {
    HWND hwnd = GetSafeHwnd();
    struct CustomButton {
        int id;
        InkOrderCustomText text;
    };
    static constexpr CustomButton kCustom[] = {
        {IDC_IO_REMIND_LATER, InkOrderCustomText::BtnRemindMeLater},
        {IDC_IO_CANCEL, InkOrderCustomText::BtnCancel},
    };
    // A custom text replaces a button caption only when it is not empty.
    for (const CustomButton& b : kCustom) {
        const std::wstring& text = m_info.CustomText(b.text);
        if (!text.empty()) ::SetDlgItemTextW(hwnd, b.id, text.c_str());
    }
    // Each of the three buttons is enabled or disabled by the order type's table.
    const InkOrderButtons buttons = ButtonsOfOrderType(m_info.Notice().type);
    ::EnableWindow(::GetDlgItem(hwnd, IDC_IO_BUY_NOW), buttons.buyNow);
    ::EnableWindow(::GetDlgItem(hwnd, IDC_IO_REMIND_LATER), buttons.remindLater);
    ::EnableWindow(::GetDlgItem(hwnd, IDC_IO_CANCEL), buttons.cancel);
}

bool CInkOrderDialog::NoticesChecked() const {
    return ::IsDlgButtonChecked(GetSafeHwnd(), IDC_IO_NOTICES_WANTED) == BST_CHECKED;
}

void CInkOrderDialog::OnBuyNow() {
    OpenBuyNowURL(GetSafeHwnd(), m_resources, m_info.Notice(), std::wstring());
}

INT_PTR CInkOrderDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DRAWITEM:
        // Passed to the buy-now button, which draws it; the result tells whether it handled the
        // item.
        return m_buyNow.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_CTLCOLORSTATIC:
        // Only the title static gets kTitleColour on a transparent background over the button-face
        // brush; other statics keep the default colours because FALSE is returned.
        if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(GetSafeHwnd(), IDC_IO_TITLE)) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, kTitleColour);
            ::SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<INT_PTR>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_IO_BUY_NOW:
            OnBuyNow();  // its question box runs a nested loop; nothing of the dialog is touched after
            return TRUE;
        case IDC_IO_REMIND_LATER:
            // The IsEnding guard keeps a second command that arrives while closing from writing
            // the registry again.
            if (IsEnding()) return TRUE;
            RemindLater(m_targetKey, m_info, NoticesChecked());
            EndDialog(kInkOrderRemindLater);
            return TRUE;
        case IDC_IO_CANCEL:
        // Escape and close come as IDCANCEL and are handled like the Cancel button, so they also
        // write the stop.
        case IDCANCEL:
            if (IsEnding()) return TRUE;
            StopNotices(m_targetKey, NoticesChecked());
            EndDialog(kInkOrderCancelled);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

}  // namespace zev
