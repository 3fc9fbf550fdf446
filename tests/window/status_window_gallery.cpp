// Pictures of the status window for the gallery: one per dialog type (detail with an error, pop-up,
// progress with a job, the minimized progress window with its percentage) and the ink tank view at
// several levels. Written as BMP files into the folder named by ZEV_GALLERY_DIR; without it the
// test is skipped. scripts/screenshots.sh runs it and turns the files into PNG.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/reg_key.h"
#include "window/status_dialog_host.h"
#include "window/status_dialog_ids.h"

namespace zev::test {
namespace {

std::wstring GalleryDir() {
    const wchar_t* dir = _wgetenv(L"ZEV_GALLERY_DIR");
    return dir ? dir : L"";
}

PrinterFields Inks(std::initializer_list<uint8_t> levels) {
    PrinterFields f;
    f.status = 0x04;
    const uint8_t codes[] = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07};
    const uint8_t colours[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    size_t i = 0;
    for (uint8_t level : levels) {
        f.inks.push_back({codes[i], colours[i], level, std::nullopt});
        ++i;
    }
    f.maintenance = {35, 70};
    f.mediaType = {1, 0x8B};
    f.mediaSize = {0x0B, 0xB8};
    f.data06 = {2};  // cut sheets
    return f;
}

// The whole window, frame and caption included, as the screen shows it.
Image CaptureWindow(UiThread& ui, HWND hwnd) {
    return ui.Call([hwnd] {
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        return CaptureScreen(r);
    });
}

Image Crop(const Image& image, const RECT& r) {
    Image out;
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.pixels.push_back(image.At(x, y));
    return out;
}

TEST(StatusWindowGallery, Pictures) {
    const std::wstring dir = GalleryDir();
    if (dir.empty()) GTEST_SKIP() << "ZEV_GALLERY_DIR names no folder";
    {
        // Captions are drawn only when Wine does not leave the frame to the X server.
        CRegKey x11(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", true);
        x11.WriteString(L"Decorated", L"N");
    }
    UiThread ui;
    StatusDialogHost::Options options;
    options.model = &SampleSixInk();
    StatusDialogHost host(ui, options);
    ASSERT_TRUE(host.Ready());
    ::SetWindowPos(host.Hwnd(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    auto save = [&](const wchar_t* name, const Image& image) {
        ASSERT_FALSE(image.Empty()) << name;
        EXPECT_TRUE(WriteBmp24(dir + L"\\" + name + L".bmp", image)) << name;
    };

    // Detail with an error: out of paper.
    PrinterFields paper = Inks({80, 55, 30, 65, 90, 45});
    paper.status = 0x00;
    paper.error = 0x06;
    auto status = StatusFromReply(SampleSixInk(), paper);
    ASSERT_NE(status, nullptr);
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    host.SetStatus(status.get(), nullptr);
    host.WithView([](CDialogView& v) { v.SetWhereToBuy(true, L""); });
    save(L"status-window-detail-error", CaptureWindow(ui, host.Hwnd()));

    // Pop-up: ink low on the cyan cartridge.
    PrinterFields low = Inks({70, 6, 50, 40, 85, 60});
    low.warnings = {0x11};
    status = StatusFromReply(SampleSixInk(), low);
    ASSERT_NE(status, nullptr);
    host.ChangeType(ZEV_DLGTYPE_POPUP);
    host.SetStatus(status.get(), nullptr);
    save(L"status-window-popup", CaptureWindow(ui, host.Hwnd()));

    // Progress with a job.
    PrinterFields printing = Inks({70, 60, 50, 40, 85, 60});
    printing.status = 0x03;
    status = StatusFromReply(SampleSixInk(), printing);
    ProgressData job = MakeProgress(21, L"Holiday photos - page layout.pdf", 4, 10);
    job.bExtraRead = 1;
    job.dwExtra = 150;
    host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    host.SetStatus(status.get(), &job);
    save(L"status-window-progress", CaptureWindow(ui, host.Hwnd()));

    // Minimized progress window: the caption carries the percentage.
    ui.Run([&] { ::ShowWindow(host.Hwnd(), SW_MINIMIZE); });
    host.SetStatus(status.get(), &job);
    save(L"status-window-progress-minimized", CaptureWindow(ui, host.Hwnd()));
    ui.Run([&] { ::ShowWindow(host.Hwnd(), SW_RESTORE); });

    // The ink tank view at several levels: full, half, low with a warning, empty, and unknown.
    host.ChangeType(ZEV_DLGTYPE_DETAIL);
    PrinterFields levels = Inks({100, 50, 8, 0, 253, 75});
    levels.warnings = {0x12};
    status = StatusFromReply(SampleSixInk(), levels);
    ASSERT_NE(status, nullptr);
    host.SetStatus(status.get(), nullptr);
    const Image client = host.Capture();
    const RECT band{0, host.ClientRectOf(IDC_INK_TITLE).top - 4, client.width,
                    host.ClientRectOf(IDC_INK_CHIP_REMAIN_TEXT).bottom + 4};
    save(L"status-window-ink-levels", Crop(client, band));
}

}  // namespace
}  // namespace zev::test
