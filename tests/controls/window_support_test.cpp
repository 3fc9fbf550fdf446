// The window test support reads what a user sees: children included, right after a redraw.
#include <gtest/gtest.h>

#include "foundation/gdi_owners.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace zev::test {
namespace {

TEST(WindowSupport, CaptureSeesChildrenAfterEachRedraw) {
    UiThread ui;
    HWND host = ui.Call([] { return CreateTestHost(40, 40, 120, 80, RGB(200, 0, 0)); });
    ASSERT_NE(host, nullptr);
    // A child that paints itself with the colour in its user data (a plain static with SS_NOTIFY
    // would be drawn by the system in the dialog colour).
    HWND child = ui.Call([host] {
        HWND c = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 10, 20, 30, 40, host,
                                   nullptr, nullptr, nullptr);
        return c;
    });
    ASSERT_NE(child, nullptr);
    Image image = ui.CaptureClient(host);
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 80);
    EXPECT_EQ(image.At(0, 0), RGB(200, 0, 0));
    EXPECT_EQ(image.At(119, 79), RGB(200, 0, 0));
    const COLORREF frame = image.At(25, 40);
    EXPECT_NE(frame, RGB(200, 0, 0));
    EXPECT_TRUE(image.All(frame, RECT{10, 20, 40, 60}));
    EXPECT_EQ(image.Count(frame), 30 * 40);

    // A change shows in the next capture: no stale picture.
    ui.Run([host] { ::SetWindowLongPtrW(host, GWLP_USERDATA, RGB(0, 0, 200)); });
    image = ui.CaptureClient(host);
    EXPECT_EQ(image.At(0, 0), RGB(0, 0, 200));

    // The child alone, in its own coordinates.
    const Image inner = ui.CaptureClient(child);
    EXPECT_EQ(inner.width, 30);
    EXPECT_TRUE(inner.All(frame, RECT{0, 0, 30, 40}));
}

TEST(WindowSupport, BmpHoldsThePixelsBottomUp) {
    Image image;
    image.width = 3;
    image.height = 2;
    image.pixels = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)};
    ScratchFolder folder(L"zevbmp");
    ASSERT_TRUE(WriteBmp24(folder.File(L"a.bmp"), image));
    const std::string bytes = ReadAll(folder.File(L"a.bmp"));
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);
    // The first row in the file is the bottom row, blue-green-red.
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 12);
    EXPECT_EQ(static_cast<unsigned char>(bytes[55]), 11);
    EXPECT_EQ(static_cast<unsigned char>(bytes[56]), 10);
    EXPECT_EQ(static_cast<unsigned char>(bytes[66]), 3);
    EXPECT_FALSE(WriteBmp24(folder.File(L"b.bmp"), Image{}));
}

TEST(WindowSupport, WaitForGivesUpAtItsLimit) {
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(WaitFor([] { return false; }, 200));
    EXPECT_GE(::GetTickCount64() - start, 200u);
    int calls = 0;
    EXPECT_TRUE(WaitFor([&] { return ++calls == 3; }, 10000));
}

}  // namespace
}  // namespace zev::test
