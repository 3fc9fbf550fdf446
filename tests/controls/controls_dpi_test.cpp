// The controls at 96, 144 and 192 DPI (each in a process of its own, Wine reading the DPI at
// start): the dialog's controls grow with its dialog units, and the controls' own measures grow
// with them: the highlighted button's caption still fits, a full colour bar fills its control.
#include <gtest/gtest.h>

#include "controls/color_bar.h"
#include "controls/highlight_button.h"
#include "foundation/gdi_owners.h"
#include "support/dpi_child.h"
#include "widgets_dialog.h"

namespace zev {
namespace {

TEST(ControlsScaling, CaptionsFitAndBarsFillAt96144And192Dpi) {
    if (test::ChildTestDpi() != 0) GTEST_SKIP() << "the child's own run";
    for (int dpi : test::kTestDpis) EXPECT_EQ(test::RunAtDpi(dpi, L"ControlsScaling.AtThisDpi"), 0) << dpi;
}

TEST(ControlsScaling, AtThisDpi) {
    const int dpi = test::ChildTestDpi();
    if (dpi == 0) GTEST_SKIP() << "run at each DPI by CaptionsFitAndBarsFillAt96144And192Dpi";
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);

    // The button's 9-point font at the window's DPI; its caption's extent within the button.
    CHighlightButton button;
    dialog.Ui().Run([&] {
        ASSERT_TRUE(button.Attach(dialog.Item(IDC_HIGHLIGHT)));
        button.SetCaption(L"Where to buy");
        button.SetWeight(FW_BOLD);
        button.CreateButtonFont();
    });
    test::WidgetsDialog::s_button = &button;
    LOGFONTW font{};
    ASSERT_TRUE(::GetObjectW(button.Font(), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -::MulDiv(9, dpi, 72));
    RECT client{};
    ::GetClientRect(dialog.Item(IDC_HIGHLIGHT), &client);
    SIZE extent{};
    {
        ScopedGetDC dc(dialog.Item(IDC_HIGHLIGHT));
        ScopedSelectObject selected(dc.Get(), button.Font());
        ASSERT_TRUE(::GetTextExtentPoint32W(dc.Get(), L"Where to buy", 12, &extent));
    }
    EXPECT_LE(extent.cx, client.right - 8) << "caption clipped at " << dpi;  // inside the focus rectangle
    EXPECT_LE(extent.cy, client.bottom - 2) << "caption clipped at " << dpi;
    EXPECT_GT(client.right, 80 * dpi / 96) << "the template's button grows with the dialog units";

    // A full bar covers its whole control, whatever its size in pixels.
    CColorBar bar(0);
    constexpr COLORREF kGreen = RGB(0, 255, 0);
    dialog.Ui().Run([&] {
        ASSERT_TRUE(bar.Attach(dialog.Item(IDC_BAR0)));
        bar.SetBarColor(kGreen, false);
        bar.SetPos(100, true);
    });
    const test::Image img = dialog.Capture(IDC_BAR0);
    ASSERT_GT(img.width, 60 * dpi / 96);
    EXPECT_TRUE(img.All(kGreen, RECT{0, 0, img.width, img.height}));
    dialog.Ui().Run([&] {
        button.Release();
        bar.Detach();
    });
    test::WidgetsDialog::s_button = nullptr;
}

}  // namespace
}  // namespace zev
