// Gallery shot of the tray agent: its icon in the notification area (Wine's tray window under
// Xvfb) with its menu open, for the sample printer "ORVIK ZV-4100". The icon and the menu are the
// agent's own parts, loaded from the sample package's resource and bitmap modules.
#include <windows.h>

#include <string>

#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "tray/notify_icon.h"
#include "tray/tray_menu.h"

namespace zev::gallery {

namespace {

constexpr UINT_PTR kCaptureTimer = 1;
constexpr wchar_t kHostClass[] = L"ZevGalleryTrayHost";

// The picture the canvas shows, kept until the next shot of this kind or the end of the program.
ScopedBitmap g_picture;

struct TrayShot {
    CTrayMenu menu;
    test::Image picture;
    RECT area{};
};

// Union of the tray window and the open menu on the screen.
RECT ShotArea() {
    RECT area{};
    if (HWND tray = ::FindWindowW(nullptr, L"Wine System Tray")) ::GetWindowRect(tray, &area);
    if (HWND popup = ::FindWindowW(L"#32768", nullptr)) {
        RECT menu{};
        ::GetWindowRect(popup, &menu);
        ::UnionRect(&area, &area, &menu);
    }
    return area;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* shot = reinterpret_cast<TrayShot*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (shot != nullptr) {
        switch (msg) {
        case WM_MEASUREITEM:
            if (shot->menu.OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_DRAWITEM:
            if (shot->menu.OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_TIMER:
            // The menu is open and drawn: take the picture, then close the menu.
            ::KillTimer(hwnd, kCaptureTimer);
            shot->area = ShotArea();
            shot->picture = test::CaptureScreen(shot->area);
            ::EndMenu();
            return 0;
        default:
            break;
        }
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A canvas showing the picture taken.
HWND PictureCanvas(const test::Image& picture) {
    HWND canvas = NewCanvas(picture.width, picture.height);
    if (canvas == nullptr) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    g_picture.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!g_picture) return canvas;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const COLORREF c = picture.pixels[i];
        out[i] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
    HWND image = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, picture.width,
                                   picture.height, canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(g_picture.Get()));
    return canvas;
}

HWND TrayIconAndMenu() {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return nullptr;
    const test::SamplePrinter& p = installed.fourInk;
    const DWORD flags = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
    ScopedLibrary resources(::LoadLibraryExW((installed.driverDir + L"\\ZVRESENU.DLL").c_str(), nullptr, flags));
    ScopedLibrary bitmaps(::LoadLibraryExW((installed.driverDir + L"\\ZVBMP.DLL").c_str(), nullptr, flags));
    if (!resources || !bitmaps) return nullptr;

    const HINSTANCE self = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.hInstance = self;
    wc.lpszClassName = kHostClass;
    ScopedWindowClass hostClass;
    if (!hostClass.Register(wc)) return nullptr;
    ScopedWindow host(::CreateWindowExW(0, kHostClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, self, nullptr));
    if (!host) return nullptr;
    TrayShot shot;
    ::SetWindowLongPtrW(host.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&shot));
    if (!shot.menu.Load(resources.Get(), bitmaps.Get(), {p.printerName, p.driverName, p.portName, p.modelId},
                        p.printerName.c_str())) {
        return nullptr;
    }
    CNotifyIcon icon;
    if (!icon.LoadIcons(resources.Get()) || !icon.Prepare(host.Get(), p.printerName.c_str(), 0) || !icon.Add()) {
        return nullptr;
    }
    // Open the menu below the tray window, as a right click on the icon does.
    RECT tray{};
    if (HWND trayWindow = ::FindWindowW(nullptr, L"Wine System Tray")) ::GetWindowRect(trayWindow, &tray);
    ::SetForegroundWindow(host.Get());
    ::SetTimer(host.Get(), kCaptureTimer, 500, nullptr);
    ::TrackPopupMenu(shot.menu.Popup(), TPM_RIGHTBUTTON, tray.left + 8, tray.bottom + 2, 0, host.Get(), nullptr);
    ::SetWindowLongPtrW(host.Get(), GWLP_USERDATA, 0);
    icon.Delete();
    return shot.picture.Empty() ? nullptr : PictureCanvas(shot.picture);
}

}  // namespace

ZEV_GALLERY_SHOT(L"tray_icon_menu", TrayIconAndMenu);

}  // namespace zev::gallery
