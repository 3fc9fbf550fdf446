// Gallery shots of the status window: template 102 of the sample package's English module laid
// out for each dialog type (detail with an error, pop-up, progress with a job, the minimized
// progress window with its percentage), and the ink tank view at several levels. The window is
// shown with its frame and caption, so each shot copies the screen where the window is into a
// canvas of its own.
#include <windows.h>

#include <memory>
#include <string>

#include "foundation/gdi_owners.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "window/status_dialog_host.h"
#include "window/status_dialog_ids.h"

namespace zev::gallery {

namespace {

// The status window of the ZV-6200, on a UI thread of its own, for the life of the program.
struct StatusWindow {
    test::UiThread ui;
    test::StatusDialogHost host{ui, Options()};

    static test::StatusDialogHost::Options Options() {
        test::StatusDialogHost::Options options;
        options.model = &test::SampleSixInk();
        return options;
    }
    StatusWindow() {
        if (!host.Ready()) return;
        ui.Run([&] { ::SetWindowPos(host.Hwnd(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER); });
        host.WithView([](CDialogView& v) { v.SetWhereToBuy(true, L""); });
    }
};

StatusWindow& Window() {
    static StatusWindow window;
    return window;
}

std::unique_ptr<CPrinterStatus> Status(const PrinterFields& fields) {
    return test::StatusFromReply(test::SampleSixInk(), fields);
}

ProgressData Job() {
    ProgressData p = test::MakeProgress(21, L"Holiday photos - page layout with captions.pdf", 4, 10);
    wcsncpy(p.szMediaType, L"Photo paper glossy", kJobTextChars - 1);
    p.dwProgress[0] = 45;
    p.dwProgress[1] = 100;
    p.bExtraRead = 1;
    p.dwExtra = 150;
    return p;
}

// A canvas of the given size that shows the bitmap (which the caller keeps alive).
HWND CanvasShowing(HBITMAP bitmap, int width, int height) {
    HWND canvas = NewCanvas(width, height);
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, width, height,
                                     canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    return canvas;
}

// Lets the window paint, then copies the screen rectangle into a canvas of its own, as a bitmap
// that the canvas keeps showing.
HWND CopyOfScreen(RECT r) {
    StatusWindow& w = Window();
    const test::Image image = w.ui.Call([&] {
        ::RedrawWindow(w.host.Hwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return test::CaptureScreen(r);
    });
    return CanvasOfImage(image);
}

HWND WholeWindow() {
    RECT r{};
    ::GetWindowRect(Window().host.Hwnd(), &r);
    return CopyOfScreen(r);
}

// The status window as the given view, showing a status made from the fields; false while the
// window is not there.
bool ShowStatus(int type, const PrinterFields& fields, const ProgressData* job = nullptr) {
    StatusWindow& w = Window();
    if (!w.host.Ready()) return false;
    const auto status = Status(fields);
    w.host.ChangeType(type);
    w.host.SetStatus(status.get(), job);
    return true;
}

HWND DetailWithError() {
    PrinterFields paper = test::ReadyFields({80, 55, 30, 65, 90, 45});
    paper.status = 0x00;
    paper.error = 0x06;
    return ShowStatus(ZEV_DLGTYPE_DETAIL, paper) ? WholeWindow() : nullptr;
}

HWND Popup() {
    PrinterFields low = test::ReadyFields({70, 6, 50, 40, 85, 60});
    low.warnings = {0x11};
    return ShowStatus(ZEV_DLGTYPE_POPUP, low) ? WholeWindow() : nullptr;
}

HWND Progress() {
    PrinterFields printing = test::ReadyFields({70, 60, 50, 40, 85, 60});
    printing.status = 0x03;
    const ProgressData job = Job();
    return ShowStatus(ZEV_DLGTYPE_PROGRESS, printing, &job) ? WholeWindow() : nullptr;
}

// A minimized window is not on the X screen under Wine; its caption is drawn by the system into
// the picture instead (DrawCaption with the window's text as the minimized window has it).
HWND ProgressMinimized() {
    static ScopedBitmap shown;
    StatusWindow& w = Window();
    if (!w.host.Ready()) return nullptr;
    PrinterFields printing = test::ReadyFields({70, 60, 50, 40, 85, 60});
    printing.status = 0x03;
    const auto status = Status(printing);
    const ProgressData job = Job();
    w.host.ChangeType(ZEV_DLGTYPE_PROGRESS);
    w.ui.Run([&] { ::ShowWindow(w.host.Hwnd(), SW_SHOWMINNOACTIVE); });
    w.host.SetStatus(status.get(), &job);
    const int width = 300, height = ::GetSystemMetrics(SM_CYCAPTION);
    ScopedGetDC screen(nullptr);
    ScopedMemoryDC dc(::CreateCompatibleDC(screen.Get()));
    shown.Reset(::CreateCompatibleBitmap(screen.Get(), width, height));
    {
        ScopedSelectObject select(dc.Get(), shown.Get());
        RECT r{0, 0, width, height};
        ::DrawCaption(w.host.Hwnd(), dc.Get(), &r, DC_ACTIVE | DC_TEXT | DC_ICON);
    }
    w.ui.Run([&] { ::ShowWindow(w.host.Hwnd(), SW_RESTORE); });
    return CanvasShowing(shown.Get(), width, height);
}

HWND InkLevels() {
    // Full, half, low with its warning, empty, one the printer cannot read, three quarters.
    PrinterFields levels = test::ReadyFields({100, 50, 8, 0, kInkRemainCi, 75});
    levels.warnings = {0x12};
    if (!ShowStatus(ZEV_DLGTYPE_DETAIL, levels)) return nullptr;
    StatusWindow& w = Window();
    RECT client{};
    ::GetClientRect(w.host.Hwnd(), &client);
    const RECT top = w.host.ClientRectOf(IDC_INK_TITLE);
    const RECT bottom = w.host.ClientRectOf(IDC_INK_CHIP_REMAIN_TEXT);
    POINT corner{0, top.top - 4};
    ::ClientToScreen(w.host.Hwnd(), &corner);
    return CopyOfScreen(RECT{corner.x, corner.y, corner.x + client.right, corner.y + bottom.bottom + 8 - top.top});
}

}  // namespace

ZEV_GALLERY_SHOT(L"status_window_detail_error", DetailWithError);
ZEV_GALLERY_SHOT(L"status_window_popup", Popup);
ZEV_GALLERY_SHOT(L"status_window_progress", Progress);
ZEV_GALLERY_SHOT(L"status_window_progress_minimized", ProgressMinimized);
ZEV_GALLERY_SHOT(L"status_window_ink_levels", InkLevels);

}  // namespace zev::gallery
