// The popup menu of the tray icon: the fixed items of menu 801 of the resource module (the first
// one becomes the status window item with the printer's name, drawn bold as the default), then a
// separator and the extension items that the driver's setup data declares under its Menu key,
// owner-drawn with their pictures from the bitmap module.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "foundation/gdi_owners.h"
#include "foundation/text_util.h"
#include "tray/menu_values.h"

namespace zev {

// Commands of the fixed items.
constexpr UINT kCmdStatusWindow = 900;
constexpr UINT kCmdPreferences = 901;
constexpr UINT kTrayMenuResource = 801;

// The printer a menu belongs to.
struct TrayPrinter {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
};

// The driver key's Menu value of an extension id, from the setup data located by printer name.
std::wstring ReadMenuValue(const TrayPrinter& printer, int id);

// The driver update program: the driver key value DriverUpdateName, its file name upper-cased and
// its folder. False when the value has no folder part.
bool GetDriverUpdateExeName(const TrayPrinter& printer, std::wstring& fileName, std::wstring& folder);

class CTrayMenu {
public:
    CTrayMenu() = default;
    CTrayMenu(const CTrayMenu&) = delete;
    CTrayMenu& operator=(const CTrayMenu&) = delete;

    // Loads menu 801 from resources and builds the popup. itemName is the text of the status window
    // item (the printer name, or the port name). Bitmaps come from bitmaps (may equal resources).
    // False when the menu or its first submenu is missing.
    bool Load(HMODULE resources, HMODULE bitmaps, const TrayPrinter& printer, const wchar_t* itemName);
    // Appends a separator and the extension items (done by Load).
    void AddExMenu(HMODULE resources, HMODULE bitmaps, const TrayPrinter& printer);

    HMENU Popup() const { return m_popup; }
    void Destroy();

    // WM_MEASUREITEM and WM_DRAWITEM of an extension item; false for other items.
    bool OnMeasureItem(MEASUREITEMSTRUCT& mis) const;
    bool OnDrawItem(const DRAWITEMSTRUCT& dis) const;

    // Left edge of an item's text relative to the item's rectangle (for tests and drawing).
    int TextOffset(int id) const;

private:
    struct Slot {
        UINT id = 0;
        ScopedBitmap bitmap;
        SIZE bitmapSize{};
        bool driverUpdate = false;
        wchar_t text[kMaxText] = {};
    };
    const Slot* SlotOf(UINT id) const;

    ScopedMenu m_menu;       // menu 801; its first submenu is the popup
    HMENU m_popup = nullptr;
    std::array<Slot, tray::kExtensionSlots> m_slots;
    ScopedIcon m_shield;     // drawn over the driver update item's picture
};

}  // namespace zev
