// The highlighted button in a real dialog: its colour, frame and caption, and its own procedure
// back on release while the dialog lives on.
#include "controls/highlight_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "widgets_dialog.h"

namespace zev {
namespace {

constexpr COLORREF kHighlight = RGB(255, 204, 0);

TEST(HighlightButton, DrawsItsColourFrameAndCaption) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    dialog.Size(IDC_HIGHLIGHT, 120, 30);
    CHighlightButton button;
    dialog.Ui().Run([&] {
        ASSERT_TRUE(button.Attach(dialog.Item(IDC_HIGHLIGHT)));
        button.SetBackground(kHighlight);
        button.SetCaption(L"Where to buy");
        button.SetWeight(FW_BOLD);
        button.CreateButtonFont();
    });
    test::WidgetsDialog::s_button = &button;
    ASSERT_NE(button.Font(), nullptr);
    LOGFONTW font{};
    ::GetObjectW(button.Font(), sizeof(font), &font);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(dialog.Item(IDC_HIGHLIGHT), WM_GETFONT, 0, 0)), button.Font());

    // Without the focus: the shadow frame short of the right and bottom, the highlight frame
    // around, dark shadow along the last column and row; the background inside, the caption in
    // the button text colour in the middle.
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    test::Image img = dialog.Capture(IDC_HIGHLIGHT);
    ASSERT_EQ(img.width, 120);
    EXPECT_TRUE(img.All(kHighlight, RECT{1, 1, 118, 6}));
    EXPECT_GT(img.Count(::GetSysColor(COLOR_BTNTEXT), RECT{20, 8, 100, 24}), 20);
    EXPECT_EQ(img.At(0, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(img.At(60, 0), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(img.At(119, 15), dark);
    EXPECT_EQ(img.At(60, 29), dark);
    EXPECT_EQ(img.At(118, 15), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(img.At(60, 28), ::GetSysColor(COLOR_BTNSHADOW));

    // Focused: dark shadow around the whole rectangle and inside its right and bottom edges, the
    // highlight one pixel in at the top left, the shadow frame 2 short, the dotted focus
    // rectangle 4 pixels in.
    dialog.Ui().Run([&] { ::SetFocus(dialog.Item(IDC_HIGHLIGHT)); });
    img = dialog.Capture(IDC_HIGHLIGHT);
    EXPECT_TRUE(img.All(kHighlight, RECT{2, 2, 117, 4}));
    EXPECT_TRUE(img.All(kHighlight, RECT{2, 2, 4, 27}));
    EXPECT_GT(112 - img.Count(kHighlight, RECT{4, 4, 116, 5}), 20);
    EXPECT_EQ(img.At(0, 0), dark);
    EXPECT_EQ(img.At(119, 15), dark);
    EXPECT_EQ(img.At(118, 15), dark);
    EXPECT_EQ(img.At(60, 29), dark);
    EXPECT_EQ(img.At(1, 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(img.At(117, 15), ::GetSysColor(COLOR_BTNSHADOW));
    dialog.Ui().Run([&] { button.Release(); });
}

TEST(HighlightButton, ReleaseGivesTheButtonItsProcedureAndFontBackWhileTheDialogLives) {
    test::WidgetsDialog dialog;
    HWND control = dialog.Item(IDC_HIGHLIGHT);
    const LONG_PTR original = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
    const auto dialogFont = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    auto button = std::make_unique<CHighlightButton>();
    dialog.Ui().Run([&] {
        ASSERT_TRUE(button->Attach(control));
        button->CreateButtonFont();
    });
    EXPECT_NE(::GetWindowLongPtrW(control, GWLP_WNDPROC), original);
    ASSERT_NE(button->Font(), nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), button->Font());
    dialog.Ui().Run([&] { button->Release(); });
    EXPECT_EQ(::GetWindowLongPtrW(control, GWLP_WNDPROC), original);
    // The font goes with the object: the button that lives on draws with its own again.
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), dialogFont);
    button.reset();
    // Focus changes reach only the button's own procedure now.
    dialog.Ui().Run([&] {
        ::SetFocus(control);
        ::SetFocus(dialog.Dialog());
    });
    // A button destroyed before its view is released: the view's end touches nothing.
    button = std::make_unique<CHighlightButton>();
    dialog.Ui().Run([&] {
        ASSERT_TRUE(button->Attach(control));
        ::DestroyWindow(control);
    });
    EXPECT_EQ(button->Window(), nullptr);
}

}  // namespace
}  // namespace zev
