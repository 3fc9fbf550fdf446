// The tray icons follow the system's scaling: at 96, 144 and 192 DPI the agent takes the sample
// module's 16, 24 and 32 pixel images, drawn at that size (a crisp one-pixel edge), not a
// stretched 16 pixel one. Each DPI runs in a process of its own (Wine reads the DPI at start).
#include "tray/notify_icon.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"
#include "support/dpi_child.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

constexpr COLORREF kEdge = RGB(0x20, 0x20, 0x20);

TEST(TrayIconScaling, IconsOfTheSystemSizeAt96144And192Dpi) {
    if (test::ChildTestDpi() != 0) GTEST_SKIP() << "the child's own run";
    for (int dpi : test::kTestDpis) EXPECT_EQ(test::RunAtDpi(dpi, L"TrayIconScaling.AtThisDpi"), 0) << dpi;
}

TEST(TrayIconScaling, AtThisDpi) {
    const int dpi = test::ChildTestDpi();
    if (dpi == 0) GTEST_SKIP() << "run at each DPI by IconsOfTheSystemSizeAt96144And192Dpi";
    const int expected = 16 * dpi / 96;
    const SIZE size = CNotifyIcon::IconSize();
    ASSERT_EQ(size.cx, expected);
    ASSERT_EQ(size.cy, expected);

    // A copy of the sample's resource module: the package's own file stays untouched for the
    // spooler, which installs it in other tests.
    const std::wstring source = test::SamplePackageDir() + L"\\" + test::SampleFileNames().resourceEnglish;
    wchar_t folder[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring path = std::wstring(folder) + L"zev_tray_icons_" + std::to_wstring(dpi) + L".dll";
    ASSERT_TRUE(::CopyFileW(source.c_str(), path.c_str(), FALSE)) << ToUtf8(source);
    struct Remove {
        std::wstring path;
        ~Remove() { ::DeleteFileW(path.c_str()); }
    } remove{path};
    ScopedLibrary resources(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(resources) << "no " << ToUtf8(path);
    CNotifyIcon icons;
    ASSERT_TRUE(icons.LoadIcons(resources.Get()));
    for (int i = 0; i < kTrayIconCount; ++i) {
        SCOPED_TRACE(i);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icons.Icon(i), &info));
        ScopedBitmap colour(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        ASSERT_TRUE(::GetObjectW(colour.Get(), sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, expected);
        EXPECT_EQ(bm.bmHeight, expected);
        // Drawn at its size: a one-pixel dark edge, the icon's colour just inside it.
        ScopedMemoryDC dc(::CreateCompatibleDC(nullptr));
        ScopedSelectObject selected(dc.Get(), colour.Get());
        EXPECT_EQ(::GetPixel(dc.Get(), 0, 0), kEdge);
        EXPECT_EQ(::GetPixel(dc.Get(), expected - 1, expected / 2), kEdge);
        EXPECT_NE(::GetPixel(dc.Get(), 1, 1), kEdge);
        EXPECT_NE(::GetPixel(dc.Get(), expected - 2, expected / 2), kEdge);
    }
}

}  // namespace
}  // namespace zev
