/*
 * Builds the tray icon's popup menu. Load takes the menu resource, turns its first item into the
 * bold default status window item and then calls AddExMenu, which appends a separator and the
 * owner-drawn extension items. MenuValues reads each extension id's Menu value once from the
 * located setup data; the ink-order and driver-update checks prefer the real registry. Each shown
 * item keeps its text, bitmap and driver-update flag in the slot at id minus kFirstExtensionId,
 * and a slot whose id matches marks it in use, which is how SlotOf serves OnMeasureItem and
 * OnDrawItem. The menu stores pointers to slot texts, so the slots must outlive the popup.
 */
#include "tray/tray_menu.h"

#include <vector>

#include "foundation/driver_addon.h"
#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/resource_text.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_log.h"

namespace zev {

namespace {

// Pixel layout of an extension item.
constexpr int kBitmapLeft = 4;
// Gap between the picture area and the text.
constexpr int kTextGap = 10;
// Space kept for the picture when an item has none.
constexpr int kNoBitmapWidth = 20;
// The shield is inset 5 pixels and 4 pixels smaller than the item's bitmap: a 24 by 24 bitmap gets
// a 20 by 20 shield at left plus 9, top plus 5.
constexpr int kShieldOffset = 5;
constexpr int kShieldShrink = 4;
constexpr int kShieldIconId = 32518;  // IDI_SHIELD

// The driver key path with "\Menu" appended; setup data and registry are both read under it.
std::wstring MenuKeyPath(const TrayPrinter& printer) {
    return std::wstring(kDriverKeyPrefix) + printer.driverName + L"\\Menu";
}

std::wstring Upper(std::wstring text) {
    // Upper-casing happens in place; an empty text skips the call.
    if (!text.empty()) ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The ink-order program's file name, upper-cased: DepExe's part after its last "\".
std::wstring GetDepExeName(const TrayPrinter& printer) {
    wchar_t value[kMaxText] = {};
    GetDriverRegString(value, kMaxText, L"DepExe", printer.driverName.c_str(), printer.modelId.c_str(),
                       printer.printerName.c_str());
    return Upper(WideText(tray::FileNamePart(U16View(value))));
}

// Ink ordering is offered when HKEY_LOCAL_MACHINE\Software\ORVIK\<driver> IO_URL opens.
bool IsEnableInkOrder(const TrayPrinter& printer) {
    // Only whether the key opens matters; nothing is read from it, and the scoped key closes it.
    const std::wstring path = L"Software\\ORVIK\\" + printer.driverName + L" IO_URL";
    ScopedRoutedKey key;
    return RegOpenKeyRouted(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// The Menu values of every extension id, read from the setup data located once; and the values the
// ink-order and driver-update checks use: from the real registry (HKEY_LOCAL_MACHINE) while the
// driver's Menu key opens there, else the same setup data values.
class MenuValues {
public:
    // The registry key is opened at construction; CheckValue reads from it while it is open.
    explicit MenuValues(const TrayPrinter& printer) : m_registry(HKEY_LOCAL_MACHINE, MenuKeyPath(printer).c_str()) {
        std::wstring file;
        const bool located = printer.printerName.empty()
                                 ? LocateSetupDataByDriver(printer.driverName.c_str(), file)
                                 : LocateSetupDataByPrinter(printer.printerName.c_str(), file);
        // Setup data located by driver name when there is no printer name, else by printer name.
        // Unlocated, all values stay empty and no extension item is shown.
        if (!located) return;
        const std::wstring key = MenuKeyPath(printer);
        // One read per extension id, each kept in the slot at id minus kFirstExtensionId.
        for (int id = tray::kFirstExtensionId; id <= tray::kLastExtensionId; ++id) {
            m_values[id - tray::kFirstExtensionId] =
                GetPrivateRegStringFromFile(file.c_str(), key.c_str(), std::to_wstring(id).c_str());
        }
        m_separators = GetPrivateRegStringFromFile(file.c_str(), key.c_str(), L"Separators");
    }
    // The id must lie in the extension range; the index is not checked.
    const std::wstring& Value(int id) const { return m_values[id - tray::kFirstExtensionId]; }
    std::wstring CheckValue(int id) const {
        return m_registry.IsOpen() ? m_registry.ReadText(std::to_wstring(id).c_str()) : Value(id);
    }
    const std::wstring& Separators() const { return m_separators; }

private:
    CRegKey m_registry;
    std::array<std::wstring, tray::kExtensionSlots> m_values;
    std::wstring m_separators;
};

}  // namespace

// Read through GetPrivateRegString with the printer and driver names, not through MenuValues.
std::wstring ReadMenuValue(const TrayPrinter& printer, int id) {
    return GetPrivateRegString(MenuKeyPath(printer).c_str(), std::to_wstring(id).c_str(),
                               printer.printerName.c_str(), printer.driverName.c_str());
}

// fileName is the value's file name part, upper-cased, folder its folder part; the result is true
// whenever the file name part is non-empty, with or without a folder.
bool GetDriverUpdateExeName(const TrayPrinter& printer, std::wstring& fileName, std::wstring& folder) {
    wchar_t value[kMaxText] = {};
    GetDriverRegString(value, kMaxText, L"DriverUpdateName", printer.driverName.c_str(), printer.modelId.c_str(),
                       printer.printerName.c_str());
    fileName = Upper(WideText(tray::FileNamePart(U16View(value))));
    folder = WideText(tray::FolderPart(U16View(value)));
    return !fileName.empty();
}

bool CTrayMenu::Load(HMODULE resources, HMODULE bitmaps, const TrayPrinter& printer, const wchar_t* itemName) {
    // Destroy first, so a reload starts with no menu and empty slots.
    Destroy();
    m_menu.Reset(::LoadMenuW(resources, MAKEINTRESOURCEW(kTrayMenuResource)));
    if (!m_menu) return false;
    // The popup belongs to m_menu, so resetting m_menu when it is missing leaves nothing owned.
    m_popup = ::GetSubMenu(m_menu.Get(), 0);
    if (m_popup == nullptr) {
        m_menu.Reset();
        return false;
    }
    ::ModifyMenuW(m_popup, 0, MF_BYPOSITION | MF_STRING, kCmdStatusWindow, itemName);
    ::SetMenuDefaultItem(m_popup, kCmdStatusWindow, FALSE);
    AddExMenu(resources, bitmaps, printer);
    return true;
}

void CTrayMenu::AddExMenu(HMODULE resources, HMODULE bitmaps, const TrayPrinter& printer) {
    ::AppendMenuW(m_popup, MF_SEPARATOR, 0, nullptr);

    const MenuValues values(printer);
    const std::wstring depExe = GetDepExeName(printer);
    int inkOrderId = 0;
    // The search runs only when DepExe names a program; the first id whose check value matches is
    // the ink-order item.
    for (int id = tray::kFirstExtensionId; id <= tray::kLastExtensionId && !depExe.empty(); ++id) {
        if (tray::IsInkOrderValue(U16View(values.CheckValue(id)), U16View(depExe))) {
            inkOrderId = id;
            break;
        }
    }
    // Without the IO_URL key the ink-order item's text is never loaded, so the text check below
    // drops it.
    const bool inkOrderEnabled = inkOrderId != 0 && IsEnableInkOrder(printer);
    std::wstring updateFile;
    std::wstring updateFolder;
    const bool haveUpdate = GetDriverUpdateExeName(printer, updateFile, updateFolder);

    // Items with a value and a text, in id order.
    std::vector<int> shown;
    for (int id = tray::kFirstExtensionId; id <= tray::kLastExtensionId; ++id) {
        // An item needs both a Menu value and a text resource of its id.
        if (values.Value(id).empty()) continue;
        std::wstring text;
        if (id != inkOrderId || inkOrderEnabled) LoadResourceText(resources, id, text);
        if (text.empty()) continue;
        if (text.size() >= kMaxText) text.resize(kMaxText - 1);  // the item keeps what its buffer holds
        Slot& slot = m_slots[id - tray::kFirstExtensionId];
        slot.id = static_cast<UINT>(id);
        CopyFixed(slot.text, text.c_str());
        // The bitmap resource shares the item's id; without it the text starts at kNoBitmapWidth
        // plus the gap.
        slot.bitmap.Reset(static_cast<HBITMAP>(::LoadImageW(bitmaps, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
        BITMAP info{};
        if (slot.bitmap && ::GetObjectW(slot.bitmap.Get(), sizeof info, &info) == sizeof info) {
            slot.bitmapSize = {info.bmWidth, info.bmHeight};
        }
        slot.driverUpdate = haveUpdate && tray::ContainsNoCase(U16View(values.CheckValue(id)), U16View(updateFile));
        // The shield is loaded once, for the first driver-update item whose bitmap exceeds 4
        // pixels on each side, and sized from that bitmap.
        const int shieldWidth = slot.bitmapSize.cx - kShieldShrink;
        const int shieldHeight = slot.bitmapSize.cy - kShieldShrink;
        if (slot.driverUpdate && !m_shield && shieldWidth > 0 && shieldHeight > 0) {
            m_shield.Reset(static_cast<HICON>(::LoadImageW(nullptr, MAKEINTRESOURCEW(kShieldIconId), IMAGE_ICON,
                                                           shieldWidth, shieldHeight, 0)));
        }
        shown.push_back(id);
    }

    // PlanExtensionItems places separators among the shown ids by the parsed Separators positions.
    const std::vector<int> separators = tray::ParseSeparatorPositions(U16View(values.Separators()));
    for (const tray::MenuEntry& entry : tray::PlanExtensionItems(shown, separators)) {
        if (entry.separator) {
            ::AppendMenuW(m_popup, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenuW(m_popup, MF_OWNERDRAW, static_cast<UINT_PTR>(entry.id),
                          reinterpret_cast<LPCWSTR>(m_slots[entry.id - tray::kFirstExtensionId].text));
        }
    }
    TraceOutNumber(L"CMainFrame::AddExMenu : items", static_cast<int32_t>(shown.size()));
}

void CTrayMenu::Destroy() {
    // The popup handle is cleared with the menu that owns it.
    m_popup = nullptr;
    m_menu.Reset();
    for (Slot& slot : m_slots) {
        slot.bitmap.Reset();
        slot.id = 0;
        slot.text[0] = L'\0';
        slot.driverUpdate = false;
    }
    m_shield.Reset();
}

// Ids outside the extension range, and slots not filled by AddExMenu, give nullptr, so the caller
// leaves those items to default handling.
const CTrayMenu::Slot* CTrayMenu::SlotOf(UINT id) const {
    if (!tray::IsExtensionId(static_cast<int>(id))) return nullptr;
    const Slot& slot = m_slots[id - tray::kFirstExtensionId];
    return slot.id == id ? &slot : nullptr;
}

// Example: a 16-pixel-wide bitmap gives 16 + 4 + 10 = 30; no bitmap gives 20 + 10 = 30; an unknown
// id gives 0.
int CTrayMenu::TextOffset(int id) const {
    const Slot* slot = SlotOf(static_cast<UINT>(id));
    if (slot == nullptr) return 0;
    return (slot->bitmap ? slot->bitmapSize.cx + kBitmapLeft : kNoBitmapWidth) + kTextGap;
}

// Width is the text's extent in the system menu font plus the check mark width; height is the menu
// bar height. Without a screen DC the extent stays zero and only the check width remains.
bool CTrayMenu::OnMeasureItem(MEASUREITEMSTRUCT& mis) const {
    if (mis.CtlType != ODT_MENU) return false;
    const Slot* slot = SlotOf(mis.itemID);
    if (slot == nullptr) return false;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    ScopedFont font(::CreateFontIndirectW(&metrics.lfMenuFont));
    ScopedGetDC screen(nullptr);
    SIZE extent{};
    if (screen) {
        ScopedSelectObject select(screen.Get(), font.Get());
        ::GetTextExtentPoint32W(screen.Get(), slot->text, static_cast<int>(wcslen(slot->text)), &extent);
    }
    mis.itemWidth = static_cast<UINT>(extent.cx + ::GetSystemMetrics(SM_CXMENUCHECK));
    mis.itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU));
    return true;
}

bool CTrayMenu::OnDrawItem(const DRAWITEMSTRUCT& dis) const {
    if (dis.CtlType != ODT_MENU) return false;
    const Slot* slot = SlotOf(dis.itemID);
    if (slot == nullptr) return false;
    HDC dc = dis.hDC;
    const RECT& r = dis.rcItem;
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    // The same colour becomes the text background below, so the text matches the filled rectangle.
    const COLORREF fill = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    ::FillRect(dc, &r, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));

    // Centres the picture: an item 20 tall with a 16-tall bitmap puts it at top plus 2.
    const int top = r.top + (r.bottom - r.top - slot->bitmapSize.cy) / 2;
    if (slot->bitmap) {
        ScopedMemoryDC memory(::CreateCompatibleDC(dc));
        if (memory) {
            ScopedSelectObject select(memory.Get(), slot->bitmap.Get());
            ::BitBlt(dc, r.left + kBitmapLeft, top, slot->bitmapSize.cx, slot->bitmapSize.cy, memory.Get(), 0, 0,
                     SRCCOPY);
        }
        // The shield is drawn only over items that have a bitmap.
        if (slot->driverUpdate && m_shield) {
            ::DrawIconEx(dc, r.left + kBitmapLeft + kShieldOffset, top + kShieldOffset, m_shield.Get(),
                         slot->bitmapSize.cx - kShieldShrink, slot->bitmapSize.cy - kShieldShrink, 0, nullptr,
                         DI_NORMAL);
        }
    }

    RECT text = r;
    text.left += TextOffset(static_cast<int>(dis.itemID));
    // Text and background colours are restored afterwards, leaving the menu's DC as it was given.
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    const COLORREF oldBack = ::SetBkColor(dc, fill);
    ::DrawTextW(dc, slot->text, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    return true;
}

}  // namespace zev
