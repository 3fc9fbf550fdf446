// Colour bars made of static controls of a real dialog: boundaries for the four orientations,
// and the control's own procedure back when the bar object goes first.
#include "controls/color_bar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "widgets_dialog.h"

namespace zev {
namespace {

constexpr COLORREF kBar = RGB(0, 255, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);

TEST(ColorBar, BoundariesForTheFourOrientations) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    struct Case {
        int id, orientation, width, height;
        RECT bar, rest;
    };
    // Range 0 .. 100, value 50 on 201 pixels: the bar ends at p = 100 (inclusive) from the left
    // and the top, and starts at p = 100 from the right and the bottom.
    const Case cases[] = {
        {IDC_BAR0, 0, 201, 12, {0, 0, 101, 12}, {101, 0, 201, 12}},
        {IDC_BAR1, 1, 12, 201, {0, 0, 12, 101}, {0, 101, 12, 201}},
        {IDC_BAR2, 2, 201, 12, {100, 0, 201, 12}, {0, 0, 100, 12}},
        {IDC_BAR3, 3, 12, 201, {0, 100, 12, 201}, {0, 0, 12, 100}},
    };
    std::unique_ptr<CColorBar> bars[4];
    for (const Case& c : cases) {
        dialog.Size(c.id, c.width, c.height);
        auto& bar = bars[c.id - IDC_BAR0];
        dialog.Ui().Run([&] {
            bar = std::make_unique<CColorBar>(c.orientation);
            ASSERT_TRUE(bar->Attach(dialog.Item(c.id)));
            bar->SetBarColor(kBar, false);
            bar->SetBkColor(kBack, false);
            bar->SetRange(0, 100, false);
            bar->SetPos(50, true);
        });
    }
    // Moved apart so that none covers another.
    dialog.Ui().Run([&] {
        ::SetWindowPos(dialog.Item(IDC_BAR1), nullptr, 230, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::SetWindowPos(dialog.Item(IDC_BAR3), nullptr, 260, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::SetWindowPos(dialog.Item(IDC_BAR2), nullptr, 5, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::SetWindowPos(dialog.Item(IDC_BAR0), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
    for (const Case& c : cases) {
        const test::Image img = dialog.Capture(c.id);
        EXPECT_TRUE(img.All(kBar, c.bar)) << c.orientation;
        EXPECT_TRUE(img.All(kBack, c.rest)) << c.orientation;
    }
    // At the minimum the whole control shows the background; above the maximum the bar.
    dialog.Ui().Run([&] { bars[0]->SetPos(0, true); });
    EXPECT_TRUE(dialog.Capture(IDC_BAR0).All(kBack, RECT{0, 0, 201, 12}));
    dialog.Ui().Run([&] { bars[0]->SetPos(130, true); });
    EXPECT_TRUE(dialog.Capture(IDC_BAR0).All(kBar, RECT{0, 0, 201, 12}));
    // A range without width divides by nothing: drawn empty.
    dialog.Ui().Run([&] { bars[0]->SetRange(100, 100, true); });
    EXPECT_TRUE(dialog.Capture(IDC_BAR0).All(kBack, RECT{0, 0, 201, 12}));
    // A size change lays the bar out again: value 1 of 0 .. 3 from the right on 11 pixels
    // ends at 10 + (-10) / 3 = 7, truncated toward zero.
    dialog.Size(IDC_BAR2, 11, 12);
    dialog.Ui().Run([&] {
        bars[2]->SetRange(0, 3, false);
        bars[2]->SetPos(1, true);
    });
    const test::Image small = dialog.Capture(IDC_BAR2);
    EXPECT_TRUE(small.All(kBar, RECT{7, 0, 11, 12}));
    EXPECT_TRUE(small.All(kBack, RECT{0, 0, 7, 12}));
    dialog.Ui().Run([&] {
        for (auto& bar : bars) bar.reset();
    });
}

TEST(ColorBar, ObjectGoingFirstGivesTheControlItsProcedureBack) {
    test::WidgetsDialog dialog;
    HWND control = dialog.Item(IDC_BAR0);
    const LONG_PTR original = ::GetWindowLongPtrW(control, GWLP_WNDPROC);
    dialog.Ui().Run([&] {
        auto bar = std::make_unique<CColorBar>(0);
        ASSERT_TRUE(bar->Attach(control));
        EXPECT_NE(::GetWindowLongPtrW(control, GWLP_WNDPROC), original);
        bar.reset();
    });
    EXPECT_EQ(::GetWindowLongPtrW(control, GWLP_WNDPROC), original);
    // The control lives on and paints without the bar.
    dialog.Ui().Run([&] { ::SetWindowPos(control, nullptr, 0, 0, 50, 10, SWP_NOMOVE | SWP_NOZORDER); });
    EXPECT_FALSE(dialog.Capture(IDC_BAR0).Empty());

    // The window going first detaches it; the object's end then touches nothing.
    auto bar = std::make_unique<CColorBar>(0);
    dialog.Ui().Run([&] {
        ASSERT_TRUE(bar->Attach(dialog.Item(IDC_BAR1)));
        ::DestroyWindow(dialog.Item(IDC_BAR1));
    });
    EXPECT_EQ(bar->Window(), nullptr);
    bar.reset();
}

// Subclasses form a chain: the bar sits on a control that another owner subclasses afterwards,
// and the bar goes first. It must leave the chain from below the other owner (or the control
// would call into a freed object) and never touch the control's own user data.
LRESULT CALLBACK PassOn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST(ColorBar, LeavesTheChainFromBelowAnotherSubclassAndKeepsTheUserData) {
    test::WidgetsDialog dialog;
    HWND control = dialog.Item(IDC_BAR0);
    dialog.Size(IDC_BAR0, 201, 12);
    dialog.Ui().Run([&] {
        ::SetWindowLongPtrW(control, GWLP_USERDATA, 0x5A5A);
        auto bar = std::make_unique<CColorBar>(0);
        ASSERT_TRUE(bar->Attach(control));
        EXPECT_EQ(::GetWindowLongPtrW(control, GWLP_USERDATA), 0x5A5A) << "the control's user data was taken";
        bar->SetBarColor(kBar, false);
        bar->SetBkColor(kBack, false);
        bar->SetRange(0, 100, false);
        bar->SetPos(100, true);
        ASSERT_TRUE(::SetWindowSubclass(control, PassOn, 1, 0));
        bar.reset();
    });
    // The control lives on and paints itself: no bar any more.
    const test::Image img = dialog.Capture(IDC_BAR0);
    EXPECT_FALSE(img.Empty());
    EXPECT_EQ(img.Count(kBar), 0);
    EXPECT_EQ(::GetWindowLongPtrW(control, GWLP_USERDATA), 0x5A5A);
    dialog.Ui().Run([&] { ::RemoveWindowSubclass(control, PassOn, 1); });
}

}  // namespace
}  // namespace zev
