/*
 * Test support for real windows. A UiThread owns a message-only helper window and runs callbacks
 * on its thread through SendMessageW. Free functions capture pixels, write them as BMP files,
 * create plain host windows and find dialogs. Pixel capture goes through ReadDC, which copies a
 * region of a DC into a top-down 32-bit DIB and converts it to the COLORREF rows of an Image.
 * WaitFor pumps the caller's messages, so windows on the test thread keep answering while a
 * condition is polled.
 */
#include "support/window_test.h"


#include "foundation/gdi_owners.h"

namespace zev::test {

namespace {

constexpr UINT kRunMessage = WM_APP + 1;
constexpr wchar_t kHelperClass[] = L"ZevTestUiHelper";
constexpr wchar_t kHostClass[] = L"ZevTestHost";

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ERASEBKGND) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        // CreateTestHost stores the background colour in GWLP_USERDATA; returning 1 tells Windows
        // the background has been erased.
        ScopedBrush brush(::CreateSolidBrush(static_cast<COLORREF>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))));
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, brush.Get());
        return 1;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterOnce(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // A class that is already registered turns repeat calls into a no-op; wc is cleared again
    // because the lookup may have filled it.
    if (::GetClassInfoExW(ThisModule(), name, &wc)) return;
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ThisModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
}

}  // namespace

COLORREF Image::At(int x, int y) const {
    // Because of this bounds check, Count over a rectangle that reaches past the image counts only
    // the pixels inside it.
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    return pixels[static_cast<size_t>(y) * width + x];
}

int Image::Count(COLORREF colour, const RECT& rect) const {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (At(x, y) == colour) ++n;
    return n;
}

bool Image::All(COLORREF colour, const RECT& rect) const {
    const int area = (rect.right - rect.left) * (rect.bottom - rect.top);
    // The area must be positive: a 2x3 rectangle needs all 6 pixels to match, and an empty
    // rectangle yields false.
    return rect.right > rect.left && rect.bottom > rect.top && Count(colour, rect) == area;
}

UiThread::UiThread() {
    RegisterOnce(kHelperClass, HelperProc);
    // Loop sets this manual-reset event once m_helper and m_threadId exist, so the constructor
    // returns only when Run and ThreadId can use them.
    ScopedHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_thread = std::thread([this, h = ready.Get()] { Loop(h); });
    ::WaitForSingleObject(ready.Get(), INFINITE);
}

UiThread::~UiThread() {
    // WM_CLOSE destroys the helper, whose WM_DESTROY posts WM_QUIT and ends the GetMessageW loop
    // in Loop, so join returns.
    if (m_helper) ::PostMessageW(m_helper, WM_CLOSE, 0, 0);
    if (m_thread.joinable()) m_thread.join();
}

void UiThread::Loop(HANDLE ready) {
    m_threadId = ::GetCurrentThreadId();
    // HWND_MESSAGE makes this a message-only window: it is never shown and only receives messages.
    m_helper = ::CreateWindowExW(0, kHelperClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
    ::SetEvent(ready);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK UiThread::HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kRunMessage:
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void UiThread::Run(const std::function<void()>& fn) {
    ::SendMessageW(m_helper, kRunMessage, 0, reinterpret_cast<LPARAM>(&fn));
}

Image UiThread::CaptureClient(HWND hwnd) {
    return Call([hwnd] { return zev::test::CaptureClient(hwnd); });
}

HWND FindDialogWithControl(int controlId, DWORD process) {
    const DWORD self = ::GetCurrentProcessId();
    for (HWND w = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
         w = ::FindWindowExW(nullptr, w, L"#32770", nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(w, &owner);
        // Process 0 means this process, kAnyOtherProcess means any process but this one, and any
        // other value means that exact process.
        const bool wanted = process == kAnyOtherProcess ? owner != self : owner == (process != 0 ? process : self);
        if (wanted && ::IsWindowVisible(w) && ::GetDlgItem(w, controlId) != nullptr) return w;
    }
    return nullptr;
}

bool WaitFor(const std::function<bool()>& condition, DWORD limitMs) {
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    for (;;) {
        if (condition()) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return false;
        // Sleep until a message arrives or a short period passes, then answer the messages.
        const DWORD wait = static_cast<DWORD>(end - now < 10 ? end - now : 10);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return condition();
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

namespace {

// Copies width x height pixels at (x, y) of dc.
Image ReadDC(HDC dc, int x, int y, int width, int height) {
    Image image;
    if (!dc || width <= 0 || height <= 0) return image;
    ScopedMemoryDC memory(::CreateCompatibleDC(dc));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height gives a top-down DIB, so its rows come in the same order as Image::pixels.
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedBitmap dib(::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !dib || !bits) return image;
    {
        ScopedSelectObject select(memory.Get(), dib.Get());
        // The selection is undone at the end of this block; GdiFlush makes sure the copy has
        // reached the bits before they are read.
        if (!::BitBlt(memory.Get(), 0, 0, width, height, dc, x, y, SRCCOPY)) return image;
        ::GdiFlush();
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    const auto* src = static_cast<const std::uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = src[i];  // 0x00RRGGBB in a DIB
        // Red and blue swap places: DIB pixel 0x00FF8000 becomes RGB(0xFF, 0x80, 0x00), which is
        // COLORREF 0x000080FF.
        image.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return image;
}

}  // namespace

Image CaptureScreen(const RECT& rect) {
    ScopedGetDC screen(nullptr);
    // The screen DC uses screen coordinates, so the rectangle is read as it lies on the display.
    return ReadDC(screen.Get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

Image CaptureClient(HWND hwnd) {
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::GdiFlush();
    RECT rc;
    if (!::GetClientRect(hwnd, &rc)) return {};
    // Read through the top-level window's own DC: it holds what was just drawn, children
    // included, where the screen may still show an older picture.
    HWND root = ::GetAncestor(hwnd, GA_ROOT);
    RECT rootRect;
    ::GetWindowRect(root, &rootRect);
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ScopedWindowDC dc(root, ::GetWindowDC(root));
    // The window DC's origin is the root window's top-left corner. With the root at (100, 50) and
    // the client at screen point (108, 80), the copy starts at (8, 30).
    return ReadDC(dc.Get(), rc.left - rootRect.left, rc.top - rootRect.top, rc.right - rc.left, rc.bottom - rc.top);
}

bool WriteBmp24(const std::wstring& path, const Image& image) {
    if (image.Empty()) return false;
    // Rows are padded to a multiple of 4 bytes: width 5 takes 15 bytes, rounded up to 16.
    const int stride = (image.width * 3 + 3) & ~3;
    const DWORD dataSize = static_cast<DWORD>(stride) * image.height;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + dataSize;
    ih.biSize = sizeof(ih);
    ih.biWidth = image.width;
    ih.biHeight = image.height;  // bottom-up
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    ih.biSizeImage = dataSize;
    std::vector<BYTE> data(dataSize, 0);
    for (int y = 0; y < image.height; ++y) {
        // Image row 0 is written last in the data because a positive biHeight means the rows run
        // bottom-up.
        BYTE* row = data.data() + static_cast<size_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.At(x, y);
            // BMP pixels are stored in the order blue, green, red.
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), &fh, sizeof(fh), &written, nullptr) && written == sizeof(fh) &&
           ::WriteFile(file.Get(), &ih, sizeof(ih), &written, nullptr) && written == sizeof(ih) &&
           ::WriteFile(file.Get(), data.data(), dataSize, &written, nullptr) && written == dataSize;
}

HWND CreateTestHost(int x, int y, int width, int height, COLORREF background) {
    RegisterOnce(kHostClass, HostProc);
    HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kHostClass, L"test host", WS_POPUP, x, y,
                                  width, height, nullptr, nullptr, ThisModule(), nullptr);
    if (!hwnd) return nullptr;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(background));
    ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd);
    return hwnd;
}

}  // namespace zev::test

namespace zev::test {

std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    // Longer texts are cut to 511 characters; a null window gives an empty string.
    if (window) ::GetWindowTextW(window, text, 512);
    return text;
}

std::wstring WindowText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

std::vector<HWND> FindOwnDialogs(const std::wstring& titlePart) {
    struct State {
        const std::wstring* part;
        std::vector<HWND> found;
    } state{&titlePart, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<State*>(param);
            DWORD process = 0;
            ::GetWindowThreadProcessId(hwnd, &process);
            wchar_t cls[16] = {};
            ::GetClassNameW(hwnd, cls, 16);
            if (process == ::GetCurrentProcessId() && std::wstring(cls) == L"#32770" &&
                WindowText(hwnd).find(*s->part) != std::wstring::npos) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&state));
    return state.found;
}

}  // namespace zev::test
