// The sector graph over a placeholder of a real dialog: its window, geometry and inactive look.
#include "controls/sector_graph.h"

#include <gtest/gtest.h>

#include <memory>

#include "widgets_dialog.h"

namespace zev {
namespace {

TEST(SectorGraph, GeometryOfThePart) {
    // 100 x 80: centre 50, baseline 80 - 10 = 70, radii 35 and 64, needle end 50 - 29 = 21.
    const auto g = CSectorGraph::ComputeGeometry(RECT{0, 0, 100, 80});
    EXPECT_EQ(g.centreX, 50);
    EXPECT_EQ(g.baseline, 70);
    EXPECT_EQ(g.radiusX, 35);
    EXPECT_EQ(g.radiusY, 64);
    EXPECT_EQ(g.needle.x, 21);
    EXPECT_EQ(g.needle.y, 70);
}

TEST(SectorGraph, CoversItsPlaceholderWithTheInactiveGauge) {
    test::WidgetsDialog dialog;
    ASSERT_NE(dialog.Dialog(), nullptr);
    dialog.Size(IDC_GRAPH, 100, 80);
    HWND placeholder = dialog.Item(IDC_GRAPH);
    RECT where;
    ::GetWindowRect(placeholder, &where);
    auto graph = std::make_unique<CSectorGraph>();
    ASSERT_TRUE(dialog.Ui().Call([&] { return graph->Create(dialog.Dialog(), IDC_GRAPH); }));
    HWND window = graph->Window();
    EXPECT_FALSE(::IsWindowVisible(placeholder));
    EXPECT_TRUE(::IsWindowVisible(window));
    wchar_t text[32] = {}, cls[64] = {};
    ::GetWindowTextW(window, text, 32);
    ::GetClassNameW(window, cls, 64);
    EXPECT_STREQ(text, L"CSectorGraph");
    EXPECT_STREQ(cls, L"ZEVRemainInkViewClass");
    EXPECT_EQ(::GetDlgCtrlID(window), IDC_GRAPH);
    RECT placed;
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(placed.left, where.left);
    EXPECT_EQ(placed.top, where.top);

    const test::Image img = dialog.Ui().CaptureClient(window);
    ASSERT_EQ(img.width, 100);
    ASSERT_EQ(img.height, 80);
    const COLORREF face = RGB(0x99, 0x99, 0x99), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(img.At(2, 2), white);
    EXPECT_EQ(img.At(97, 77), white);
    EXPECT_EQ(img.At(50, 30), face);   // inside the half ellipse
    EXPECT_EQ(img.At(75, 60), face);
    EXPECT_EQ(img.At(80, 75), white);  // below the baseline
    EXPECT_EQ(img.At(50, 70), black);  // hub, radius 7
    EXPECT_EQ(img.At(50, 76), black);
    EXPECT_EQ(img.At(50, 79), white);
    EXPECT_EQ(img.At(30, 70), black);  // needle toward (21, 70)
    EXPECT_EQ(img.At(18, 70), white);
    // The outline is drawn first and the face filled over it: it stays on the right and bottom
    // edges of the pie.
    EXPECT_GT(img.Count(black, RECT{78, 20, 90, 68}), 10);

    dialog.Ui().Run([&] { graph.reset(); });
    EXPECT_FALSE(::IsWindow(window));
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(::GetClassInfoExW(::GetModuleHandleW(nullptr), CSectorGraph::kClassName, &info));
}

TEST(SectorGraph, MissingPlaceholderLeavesTheObjectEmpty) {
    test::WidgetsDialog dialog;
    CSectorGraph graph;
    EXPECT_FALSE(dialog.Ui().Call([&] { return graph.Create(dialog.Dialog(), 4711); }));
    EXPECT_EQ(graph.Window(), nullptr);
}

}  // namespace
}  // namespace zev
