// The tray menu built from the sample package's resource and bitmap modules and its setup data:
// structure, the ink-order rule, and the owner drawing of the extension items into a memory DC.
#include "tray/tray_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gdi_owners.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

// One menu entry as the tests compare it; the defaulted equality lets whole vectors of items be
// checked with one EXPECT_EQ, which also reports the first mismatch.
struct Item {
    UINT id;          // 0 for a separator
    // True for MFT_OWNERDRAW items, whose text is taken from the item data rather than from the
    // menu string.
    bool ownerDraw;
    std::wstring text;
    friend bool operator==(const Item&, const Item&) = default;
};

// Walks the popup by position and reduces each entry to an Item, so a whole menu can be compared
// with an expected list in order.
std::vector<Item> ItemsOf(HMENU menu) {
    std::vector<Item> items;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[260] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        // MIIM_DATA is needed so dwItemData is filled; without it the owner-drawn branch would
        // have no text to read.
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            // Separators collapse to {0, false, ""} whatever their id, matching the zeros in the
            // expected lists.
            items.push_back({0, false, L""});
            continue;
        }
        const bool ownerDraw = (info.fType & MFT_OWNERDRAW) != 0;
        if (ownerDraw) {
            // The item data is read as a pointer to wide text, and its characters are copied into
            // the Item's string.
            items.push_back({info.wID, true, reinterpret_cast<const wchar_t*>(info.dwItemData)});
        } else {
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 260, MF_BYPOSITION);
            items.push_back({info.wID, false, text});
        }
    }
    return items;
}

// Installs the sample printers once per test and maps the package's resource and bitmap modules
// for the menu to read.
class TrayMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
        const test::SamplePrinter& p = installed.fourInk;
        m_printer = {p.printerName, p.driverName, p.portName, p.modelId};
        // Mapped as data and as an image, the modules give their menus and bitmaps to LoadImage
        // and LoadMenu without any of their code running.
        const DWORD flags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
        m_resources.Reset(::LoadLibraryExW((installed.driverDir + L"\\ZVRESENU.DLL").c_str(), nullptr, flags));
        m_bitmaps.Reset(::LoadLibraryExW((installed.driverDir + L"\\ZVBMP.DLL").c_str(), nullptr, flags));
        ASSERT_TRUE(m_resources);
        ASSERT_TRUE(m_bitmaps);
    }

    // The ink-order key that switches ink ordering on for the driver.
    std::wstring InkOrderKey() const { return L"Software\\ORVIK\\" + m_printer.driverName + L" IO_URL"; }

    TrayPrinter m_printer;
    ScopedLibrary m_resources;
    ScopedLibrary m_bitmaps;
};

TEST_F(TrayMenuTest, FixedItemsThenExtensionItemsWithSeparators) {
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, InkOrderKey().c_str());
    CTrayMenu menu;
    ASSERT_TRUE(menu.Load(m_resources.Get(), m_bitmaps.Get(), m_printer, L"ORVIK ZV-4100"));
    // Separators "2,3": before the second and the third extension item. Ink ordering is off, so
    // the ink-order item (930) is left out and does not count.
    const std::vector<Item> expected = {
        {900, false, L"ORVIK ZV-4100"},
        {901, false, L"Monitoring Preferences..."},
        {0, false, L""},
        {920, true, L"Check Nozzles"},
        {0, false, L""},
        {921, true, L"Clean Print Head"},
        {0, false, L""},
        {925, true, L"Check for Driver Updates"},
    };
    EXPECT_EQ(ItemsOf(menu.Popup()), expected);
    // With FALSE the default item comes back as its command id, so the model name item (900) is
    // the one a double click would pick.
    EXPECT_EQ(::GetMenuDefaultItem(menu.Popup(), FALSE, 0), 900u);
}

TEST_F(TrayMenuTest, InkOrderItemShowsWhenInkOrderingIsOn) {
    {
        // The key is closed at the end of this block, before Load reads it.
        CRegKey key(HKEY_LOCAL_MACHINE, InkOrderKey().c_str(), true);
        ASSERT_TRUE(key.IsOpen());
    }
    CTrayMenu menu;
    ASSERT_TRUE(menu.Load(m_resources.Get(), m_bitmaps.Get(), m_printer, L"P"));
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, InkOrderKey().c_str());
    const std::vector<Item> items = ItemsOf(menu.Popup());
    // The eight items of the ink-ordering-off menu, plus the ink-order item (930) added last.
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[7], (Item{925, true, L"Check for Driver Updates"}));
    EXPECT_EQ(items[8], (Item{930, true, L"Order Ink"}));
}

TEST_F(TrayMenuTest, AModuleWithoutTheMenuFails) {
    CTrayMenu menu;
    // The bitmap module has no menu resource, so Load fails and leaves no popup behind.
    EXPECT_FALSE(menu.Load(m_bitmaps.Get(), m_bitmaps.Get(), m_printer, L"P"));
    EXPECT_EQ(menu.Popup(), nullptr);
}

// Expected width is the text's extent in the menu font plus the check-mark width; expected height
// is the system menu height.
TEST_F(TrayMenuTest, MeasuresExtensionItemsByTextAndMenuMetrics) {
    CTrayMenu menu;
    ASSERT_TRUE(menu.Load(m_resources.Get(), m_bitmaps.Get(), m_printer, L"P"));
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = 921;
    ASSERT_TRUE(menu.OnMeasureItem(mis));

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    ScopedFont font(::CreateFontIndirectW(&metrics.lfMenuFont));
    ScopedGetDC screen(nullptr);
    ScopedSelectObject select(screen.Get(), font.Get());
    SIZE extent{};
    ::GetTextExtentPoint32W(screen.Get(), L"Clean Print Head", 16, &extent);
    EXPECT_EQ(mis.itemWidth, static_cast<UINT>(extent.cx + ::GetSystemMetrics(SM_CXMENUCHECK)));
    EXPECT_EQ(mis.itemHeight, static_cast<UINT>(::GetSystemMetrics(SM_CYMENU)));

    mis.itemID = 901;  // a fixed item is not ours to measure
    EXPECT_FALSE(menu.OnMeasureItem(mis));
}

// A 32-bit memory DC to draw items into and read back.
class Canvas {
public:
    // A negative height makes the DIB top-down, so row y starts at m_bits[y * width]; at 32 bits
    // with BI_RGB each pixel is a DWORD 0x00RRGGBB.
    Canvas(int width, int height) : m_width(width) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_dc.Reset(::CreateCompatibleDC(nullptr));
        m_bitmap.Reset(::CreateDIBSection(m_dc.Get(), &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0));
        // Members are destroyed in reverse order, so this selection is undone before the bitmap
        // and then the DC are freed.
        m_select = std::make_unique<ScopedSelectObject>(m_dc.Get(), m_bitmap.Get());
    }
    HDC Dc() const { return m_dc.Get(); }
    // Reorders 0x00RRGGBB into a COLORREF so results compare with GetPixel and GetSysColor; x and
    // y must lie inside the canvas.
    COLORREF At(int x, int y) const {
        const DWORD p = m_bits[y * m_width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    int m_width;
    ScopedMemoryDC m_dc;
    ScopedBitmap m_bitmap;
    std::unique_ptr<ScopedSelectObject> m_select;
    DWORD* m_bits = nullptr;
};

// Pixel (x, y) of a bitmap resource.
COLORREF BitmapPixel(HMODULE module, UINT id, int x, int y, SIZE* size) {
    // Sizes of 0 load the bitmap at its own size, as the menu is expected to draw it.
    ScopedBitmap bmp(static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    BITMAP info{};
    ::GetObjectW(bmp.Get(), sizeof info, &info);
    *size = {info.bmWidth, info.bmHeight};
    ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    ScopedSelectObject select(dc.Get(), bmp.Get());
    return ::GetPixel(dc.Get(), x, y);
}

TEST_F(TrayMenuTest, DrawsPictureAndTextOnTheMenuOrHighlightColour) {
    CTrayMenu menu;
    ASSERT_TRUE(menu.Load(m_resources.Get(), m_bitmaps.Get(), m_printer, L"P"));
    constexpr int kWidth = 220;
    constexpr int kHeight = 24;
    SIZE bmp{};
    // The nozzle picture has a blue bar at x 2..3 and white at x 0.
    const COLORREF bar = BitmapPixel(m_bitmaps.Get(), 920, 2, 8, &bmp);
    ASSERT_EQ(bmp.cx, 16);
    // Pictures are centred vertically: a 16-pixel-high one gives (24 - 16) / 2 = 4.
    const int top = (kHeight - bmp.cy) / 2;
    // Text starts after the 4-pixel left margin, the 16-pixel picture and a further 10: 30.
    EXPECT_EQ(menu.TextOffset(920), 16 + 4 + 10);

    // Each state is drawn on a fresh canvas, so nothing from the first pass can satisfy the
    // second.
    for (const bool selected : {false, true}) {
        Canvas canvas(kWidth, kHeight);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = 920;
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.hDC = canvas.Dc();
        dis.rcItem = {0, 0, kWidth, kHeight};
        ASSERT_TRUE(menu.OnDrawItem(dis));
        const COLORREF fill = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
        const COLORREF ink = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        EXPECT_EQ(canvas.At(1, 1), fill) << selected;
        EXPECT_EQ(canvas.At(kWidth - 2, kHeight - 2), fill) << selected;
        // The picture sits at x 4, so its bar pixel at x 2 lands at x 6.
        EXPECT_EQ(canvas.At(4 + 2, top + 8), bar) << selected;
        // Some text pixels in the text's colour, none of them left of the text's start.
        int inked = 0;
        int leftmost = kWidth;
        for (int y = 0; y < kHeight; ++y) {
            // The scan starts right of the picture (4 + 16 = 20), so picture pixels that happen to
            // share the text colour are not counted.
            for (int x = 4 + 16; x < kWidth; ++x) {
                if (canvas.At(x, y) == ink) {
                    ++inked;
                    leftmost = std::min(leftmost, x);
                }
            }
        }
        // More than 20 pixels rules out a stray pixel passing for drawn text.
        EXPECT_GT(inked, 20) << selected;
        EXPECT_GE(leftmost, menu.TextOffset(920)) << selected;
    }

    DRAWITEMSTRUCT other{};
    other.CtlType = ODT_MENU;
    other.itemID = 900;
    // Fixed items are left to the system, so OnDrawItem declines them.
    EXPECT_FALSE(menu.OnDrawItem(other));
}

// Pixels of the picture as drawn at (4, top) that differ from the bitmap itself.
int ChangedPicturePixels(const CTrayMenu& menu, HMODULE bitmaps, UINT id) {
    constexpr int kWidth = 220;
    constexpr int kHeight = 24;
    Canvas canvas(kWidth, kHeight);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.hDC = canvas.Dc();
    dis.rcItem = {0, 0, kWidth, kHeight};
    if (!menu.OnDrawItem(dis)) return -1;
    ScopedBitmap bmp(static_cast<HBITMAP>(::LoadImageW(bitmaps, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    BITMAP info{};
    ::GetObjectW(bmp.Get(), sizeof info, &info);
    ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
    ScopedSelectObject select(dc.Get(), bmp.Get());
    const int top = (kHeight - info.bmHeight) / 2;
    int changed = 0;
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) {
            if (canvas.At(4 + x, top + y) != ::GetPixel(dc.Get(), x, y)) ++changed;
        }
    }
    return changed;
}

// Pictures 920 and 921 must come out unchanged; 925 must differ in more than 10 pixels, the
// overlay drawn over its picture.
TEST_F(TrayMenuTest, TheDriverUpdateItemCarriesTheShieldOverItsPicture) {
    CTrayMenu menu;
    ASSERT_TRUE(menu.Load(m_resources.Get(), m_bitmaps.Get(), m_printer, L"P"));
    EXPECT_EQ(ChangedPicturePixels(menu, m_bitmaps.Get(), 920), 0);
    EXPECT_EQ(ChangedPicturePixels(menu, m_bitmaps.Get(), 921), 0);
    EXPECT_GT(ChangedPicturePixels(menu, m_bitmaps.Get(), 925), 10);
}

}  // namespace
}  // namespace zev
