// Gallery shots of the status window: template 102 of the sample package's English module laid
// out for each dialog type (detail with an error, pop-up, progress with a job, the minimized
// progress window with its percentage), and the ink tank view at several levels. The window is
// shown with its frame and caption, so each shot copies the screen where the window is into a
// canvas of its own.
#include <windows.h>

#include <memory>
#include <string>

#include "controls/ink_meter.h"
#include "foundation/gdi_owners.h"
#include "progress/progress_data.h"
#include "status/status_encoder.h"
#include "status/status_object.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "window/dialog_view.h"
#include "window/status_dialog_ids.h"

namespace zev::gallery {

namespace {

class NoJobs : public ISpoolerJobs {
public:
    int QueuedJobState(const wchar_t*) override { return 0; }
    bool GetJobDataType(const wchar_t*, DWORD, std::wstring&) override { return false; }
};

std::wstring SampleDir() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    return dir.substr(0, dir.find_last_of(L'\\')) + L"\\sample\\";
}

// The status window of the ZV-6200, on the gallery's thread, for the life of the program.
struct StatusWindow {
    HMODULE resources = ::LoadLibraryW((SampleDir() + L"ZVRESENU.DLL").c_str());
    HMODULE pictures = ::LoadLibraryW((SampleDir() + L"ZVBMP.DLL").c_str());
    CInkMeterClassUse meters;
    CDialogView view;
    HWND hwnd = nullptr;

    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<StatusWindow*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
        switch (msg) {
            case WM_INITDIALOG: {
                self = reinterpret_cast<StatusWindow*>(lParam);
                ::SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
                DialogViewSetup setup;
                setup.resourceModule = self->resources;
                setup.pictureModule = self->pictures;
                setup.datFile = SampleDir() + L"ZVPROF.INI";
                setup.modelId = L"ZV6200";
                setup.printerName = L"ORVIK ZV-6200";
                setup.portName = L"LPT2:";
                if (!self->view.Initialize(hwnd, setup)) ::DestroyWindow(hwnd);
                return TRUE;
            }
            case WM_CTLCOLORSTATIC:
                if (self) {
                    if (HBRUSH b = self->view.OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                        return reinterpret_cast<INT_PTR>(b);
                }
                ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
                return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
            case WM_CTLCOLORDLG:
                return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
            case WM_DRAWITEM:
                return self ? self->view.DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) : FALSE;
            case WM_SIZE:
                if (self) self->view.OnSize(static_cast<UINT>(wParam));
                return FALSE;
            default:
                return FALSE;
        }
    }

    StatusWindow() {
        hwnd = ::CreateDialogParamW(resources, MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, Proc,
                                    reinterpret_cast<LPARAM>(this));
        if (!hwnd) return;
        ::SetWindowPos(hwnd, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        view.SetWhereToBuy(true, L"");
    }
    void Type(int type) {
        if (::IsIconic(hwnd)) ::ShowWindow(hwnd, SW_RESTORE);
        view.ChangeDialogType(type);
        view.Show(SW_SHOW);
        view.Present();
    }
};

StatusWindow& Window() {
    static StatusWindow window;
    return window;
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
    f.paper = PaperReport{1, 120};
    return f;
}

std::unique_ptr<CPrinterStatus> Status(const PrinterFields& fields) {
    static NoJobs spooler;
    const CStatusObjectFactory factory(L"ORVIK ZV-6200", L"", 6, spooler);
    const std::vector<uint8_t> reply = EncodeBinaryStatus(fields);
    return factory.CreateStatusObject(0x10000005, reply.data(), reply.size(), 0, false, 0);
}

ProgressData Job() {
    ProgressData p{};
    p.dwJobId = 21;
    p.dwParam = 1;
    wcsncpy(p.szDocument, L"Holiday photos - page layout with captions.pdf", kJobTextChars - 1);
    wcsncpy(p.szPaperSize, L"A4", kJobTextChars - 1);
    wcsncpy(p.szMediaType, L"Photo paper glossy", kJobTextChars - 1);
    p.dwSheets[0] = 4;
    p.dwSheets[1] = 10;
    p.dwProgress[0] = 45;
    p.dwProgress[1] = 100;
    p.bExtraRead = 1;
    p.dwExtra = 150;
    return p;
}

// Lets the window paint, then copies the screen rectangle into a canvas of its own, as a bitmap
// that the canvas keeps showing.
HWND CopyOfScreen(RECT r) {
    static ScopedBitmap shown;  // the picture of the last shot
    ::RedrawWindow(Window().hwnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    const test::Image image = test::CaptureScreen(r);
    if (image.Empty()) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = image.width;
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    shown.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!shown || !bits) return nullptr;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const COLORREF c = image.pixels[i];
        out[i] = (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
    }
    HWND canvas = NewCanvas(image.width, image.height);
    ::SetWindowPos(canvas, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, image.width,
                                     image.height, canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.Get()));
    return canvas;
}

HWND WholeWindow() {
    RECT r{};
    ::GetWindowRect(Window().hwnd, &r);
    return CopyOfScreen(r);
}

HWND DetailWithError() {
    StatusWindow& w = Window();
    if (!w.hwnd) return nullptr;
    PrinterFields paper = Inks({80, 55, 30, 65, 90, 45});
    paper.status = 0x00;
    paper.error = 0x06;
    const auto status = Status(paper);
    w.Type(ZEV_DLGTYPE_DETAIL);
    w.view.SetViewStatus(status.get(), nullptr);
    return WholeWindow();
}

HWND Popup() {
    StatusWindow& w = Window();
    if (!w.hwnd) return nullptr;
    PrinterFields low = Inks({70, 6, 50, 40, 85, 60});
    low.warnings = {0x11};
    const auto status = Status(low);
    w.Type(ZEV_DLGTYPE_POPUP);
    w.view.SetViewStatus(status.get(), nullptr);
    return WholeWindow();
}

HWND Progress() {
    StatusWindow& w = Window();
    if (!w.hwnd) return nullptr;
    PrinterFields printing = Inks({70, 60, 50, 40, 85, 60});
    printing.status = 0x03;
    const auto status = Status(printing);
    const ProgressData job = Job();
    w.Type(ZEV_DLGTYPE_PROGRESS);
    w.view.SetViewStatus(status.get(), &job);
    return WholeWindow();
}

// A minimized window is not on the X screen under Wine; its caption is drawn by the system into
// the picture instead (DrawCaption with the window's text as the minimized window has it).
HWND ProgressMinimized() {
    static ScopedBitmap shown;
    StatusWindow& w = Window();
    if (!w.hwnd) return nullptr;
    PrinterFields printing = Inks({70, 60, 50, 40, 85, 60});
    printing.status = 0x03;
    const auto status = Status(printing);
    const ProgressData job = Job();
    w.Type(ZEV_DLGTYPE_PROGRESS);
    ::ShowWindow(w.hwnd, SW_SHOWMINNOACTIVE);
    w.view.SetViewStatus(status.get(), &job);
    const int width = 300, height = ::GetSystemMetrics(SM_CYCAPTION);
    ScopedGetDC screen(nullptr);
    ScopedMemoryDC dc(::CreateCompatibleDC(screen.Get()));
    shown.Reset(::CreateCompatibleBitmap(screen.Get(), width, height));
    {
        ScopedSelectObject select(dc.Get(), shown.Get());
        RECT r{0, 0, width, height};
        ::DrawCaption(w.hwnd, dc.Get(), &r, DC_ACTIVE | DC_TEXT | DC_ICON);
    }
    ::ShowWindow(w.hwnd, SW_RESTORE);
    HWND canvas = NewCanvas(width, height);
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, width, height,
                                     canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.Get()));
    return canvas;
}

HWND InkLevels() {
    StatusWindow& w = Window();
    if (!w.hwnd) return nullptr;
    // Full, half, low with its warning, empty, one the printer cannot read, three quarters.
    PrinterFields levels = Inks({100, 50, 8, 0, kInkRemainCi, 75});
    levels.warnings = {0x12};
    const auto status = Status(levels);
    w.Type(ZEV_DLGTYPE_DETAIL);
    w.view.SetViewStatus(status.get(), nullptr);
    RECT client{};
    ::GetClientRect(w.hwnd, &client);
    RECT top = ControlRect(w.hwnd, ::GetDlgItem(w.hwnd, IDC_INK_TITLE));
    RECT bottom = ControlRect(w.hwnd, ::GetDlgItem(w.hwnd, IDC_INK_CHIP_REMAIN_TEXT));
    POINT corner{0, top.top - 4};
    ::ClientToScreen(w.hwnd, &corner);
    return CopyOfScreen(RECT{corner.x, corner.y, corner.x + client.right, corner.y + bottom.bottom + 8 - top.top});
}

}  // namespace

ZEV_GALLERY_SHOT(L"status_window_detail_error", DetailWithError);
ZEV_GALLERY_SHOT(L"status_window_popup", Popup);
ZEV_GALLERY_SHOT(L"status_window_progress", Progress);
ZEV_GALLERY_SHOT(L"status_window_progress_minimized", ProgressMinimized);
ZEV_GALLERY_SHOT(L"status_window_ink_levels", InkLevels);

}  // namespace zev::gallery
