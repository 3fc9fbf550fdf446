// Screen readers and the controls that draw themselves: each control's accessible object is read
// from the test thread (not the dialog's), as a reader reads it, and its change events are heard.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <memory>

#include "controls/anim_picture.h"
#include "controls/color_bar.h"
#include "controls/highlight_button.h"
#include "controls/sector_graph.h"
#include "support/accessible_reader.h"
#include "widgets_dialog.h"

namespace zev {
namespace {

TEST(AccessibleControls, ColourBarIsAProgressBarNamedByItsLabelWithItsPercent) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    HWND control = dialog.Item(IDC_BAR0);
    CColorBar bar(0);
    dialog.Ui().Run([&] {
        ASSERT_TRUE(bar.Attach(control));
        bar.SetRange(0, 200, true);
        bar.SetPos(90, true);
    });
    test::ComApartment com;
    test::AccessibleReader reader(control);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.Name(), L"Job progress");
    EXPECT_EQ(reader.Role(), ROLE_SYSTEM_PROGRESSBAR);
    EXPECT_EQ(reader.Value(), L"45%");

    test::WinEventRecorder events(EVENT_OBJECT_VALUECHANGE);
    dialog.Ui().Run([&] { bar.SetPos(500, true); });  // above the maximum: full
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(control) >= 1; }, 5000));
    EXPECT_EQ(reader.Value(), L"100%");
    dialog.Ui().Run([&] { bar.SetPos(-3, true); });
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(control) >= 2; }, 5000));
    EXPECT_EQ(reader.Value(), L"0%");

    // A bar that left its control: the object handed out before reads the plain control and
    // never reaches the bar again.
    dialog.Ui().Run([&] { bar.Detach(); });
    EXPECT_NE(reader.Role(), ROLE_SYSTEM_PROGRESSBAR);
}

TEST(AccessibleControls, PictureAndGaugeAreGraphicsNamedByTheirLabels) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    CAnimPicture picture;
    auto graph = std::make_unique<CSectorGraph>();
    dialog.Ui().Run([&] {
        ASSERT_TRUE(picture.Attach(dialog.Item(IDC_PICTURE), false));
        ASSERT_TRUE(graph->Create(dialog.Dialog(), IDC_GRAPH));
    });
    test::ComApartment com;
    test::AccessibleReader pictureReader(picture.Window());
    ASSERT_TRUE(pictureReader.Valid());
    EXPECT_EQ(pictureReader.Name(), L"Printer picture");
    EXPECT_EQ(pictureReader.Role(), ROLE_SYSTEM_GRAPHIC);
    // The gauge's window text names its class; the label before its place names it.
    test::AccessibleReader graphReader(graph->Window());
    ASSERT_TRUE(graphReader.Valid());
    EXPECT_EQ(graphReader.Name(), L"Ink gauge");
    EXPECT_EQ(graphReader.Role(), ROLE_SYSTEM_GRAPHIC);
    dialog.Ui().Run([&] {
        picture.Detach();
        graph.reset();  // the window goes on its own thread
    });
}

TEST(AccessibleControls, HighlightedButtonIsAPushButtonWithItsCaptionAndAccessKey) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    HWND control = dialog.Item(IDC_HIGHLIGHT);
    CHighlightButton button;
    dialog.Ui().Run([&] { ASSERT_TRUE(button.Attach(control)); });
    test::WidgetsDialog::s_button = &button;

    test::ComApartment com;
    test::WinEventRecorder events(EVENT_OBJECT_NAMECHANGE);
    dialog.Ui().Run([&] { button.SetCaption(L"&Where to buy"); });
    EXPECT_TRUE(test::WaitFor([&] { return events.CountFor(control) >= 1; }, 5000));
    test::AccessibleReader reader(control);
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(reader.Name(), L"Where to buy");
    EXPECT_EQ(reader.Role(), ROLE_SYSTEM_PUSHBUTTON);
    // The caption is the window text too: the dialog finds the access key W there.
    wchar_t text[64] = {};
    ::GetWindowTextW(control, text, 64);
    EXPECT_STREQ(text, L"&Where to buy");
    dialog.Ui().Run([&] { button.Release(); });
    test::WidgetsDialog::s_button = nullptr;
}

}  // namespace
}  // namespace zev
