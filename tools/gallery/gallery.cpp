// zevgallery OUTPUT_FOLDER [NAME_PART]: writes one 24-bit BMP per shot (or per shot whose name
// contains NAME_PART) into the folder. Run it under an X server of 24 bits per pixel.
#include "tools/gallery/gallery.h"

#include <cwchar>
#include <string>
#include <vector>

#include "foundation/gdi_owners.h"
#include "support/window_test.h"

namespace zev::gallery {

namespace {

// One registered picture: its file name, without an extension, and the builder that makes its
// window.
struct Shot {
    const wchar_t* name;
    ShotBuilder build;
};

// A function-local static, so registrations made by other files' static initialisers, which run in
// no fixed order, still find the vector constructed; the vector keeps the shots in registration
// order.
std::vector<Shot>& Shots() {
    static std::vector<Shot> shots;
    return shots;
}

constexpr wchar_t kCanvasClass[] = L"ZevGalleryCanvas";

// Window procedure of every canvas; it only changes how static children are coloured and leaves
// everything else to the default.
LRESULT CALLBACK CanvasProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC) {  // labels on the dialog colour
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The brush is a system colour brush owned by the system, so handing it out on every label
        // allocates nothing.
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Lets every pending message (paints included) run.
void Settle() {
    // Drains only this thread's queue; windows that belong to other threads paint on their own.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

ShotRegistration::ShotRegistration(const wchar_t* name, ShotBuilder build) { Shots().push_back(Shot{name, build}); }

HWND NewCanvas(int width, int height) {
    const HINSTANCE self = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The class is registered on the first call only; later calls find it through GetClassInfoExW.
    if (!::GetClassInfoExW(self, kCanvasClass, &wc)) {
        wc = WNDCLASSEXW{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = CanvasProc;
        wc.hInstance = self;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kCanvasClass;
        ::RegisterClassExW(&wc);
    }
    // A captionless popup, so its client area is the whole window; the tool-window style keeps it
    // off the taskbar, and showing it without activation leaves focus where it was.
    HWND canvas = ::CreateWindowExW(WS_EX_TOOLWINDOW, kCanvasClass, L"gallery", WS_POPUP, 10, 10, width, height, nullptr,
                                    nullptr, self, nullptr);
    if (canvas) ::ShowWindow(canvas, SW_SHOWNOACTIVATE);
    return canvas;
}

HWND CanvasOfImage(const test::Image& image) {
    static ScopedBitmap shown;  // the picture of the last canvas
    if (image.Empty()) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = image.width;
    // A negative height makes the DIB top-down, so the first row in memory is the top row of the
    // image.
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    shown.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!shown || !bits) return nullptr;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const COLORREF c = image.pixels[i];
        // A COLORREF keeps red in its low byte while a 32-bit DIB keeps blue there, so the
        // channels are swapped: RGB(0x12, 0x34, 0x56), stored as 0x00563412, becomes 0x00123456.
        out[i] = (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
    }
    HWND canvas = NewCanvas(image.width, image.height);
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, image.width,
                                     image.height, canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.Get()));
    ::SetWindowPos(canvas, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return canvas;
}

HWND Label(HWND parent, const wchar_t* text, int x, int y, int width, int height) {
    HWND label = ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTER, x, y, width, height, parent,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return label;
}

}  // namespace zev::gallery

int wmain(int argc, wchar_t** argv) {
    using namespace zev;
    if (argc < 2) {
        std::fwprintf(stderr, L"usage: zevgallery OUTPUT_FOLDER [NAME_PART]\n");
        return 2;
    }
    const std::wstring folder = argv[1];
    const wchar_t* filter = argc > 2 ? argv[2] : nullptr;
    int written = 0, failed = 0;
    for (const auto& shot : gallery::Shots()) {
        // Case-sensitive substring test; a skipped shot counts as neither written nor failed.
        if (filter && !std::wcsstr(shot.name, filter)) continue;
        HWND window = shot.build();
        if (!window) {
            std::fwprintf(stderr, L"zevgallery: %ls: no window\n", shot.name);
            ++failed;
            continue;
        }
        // Lets pending paints run so the capture shows fully drawn windows.
        gallery::Settle();
        // Only the client area is read, so the caption and border of a builder's window are never
        // pictured.
        const test::Image image = test::CaptureClient(window);
        const std::wstring file = folder + L"\\" + shot.name + L".bmp";
        if (test::WriteBmp24(file, image)) {
            std::wprintf(L"%ls\n", file.c_str());
            ++written;
        } else {
            std::fwprintf(stderr, L"zevgallery: %ls: cannot write %ls\n", shot.name, file.c_str());
            ++failed;
        }
        ::DestroyWindow(::GetAncestor(window, GA_ROOT));
        gallery::Settle();
    }
    std::wprintf(L"%d pictures written, %d failed\n", written, failed);
    // Exit code 2 means bad usage, 1 means at least one picture failed, and 0 means all were
    // written.
    return failed ? 1 : 0;
}
