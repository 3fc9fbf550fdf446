// The floor of the tray agent's rest benchmark: a program with one hidden window and one
// notification-area icon that also does what every agent must: the common controls initialised
// and the printer (named on the command line) opened once through the spooler. Nothing else, so
// the ratio shows the agent's own cost. It ends on WM_CLOSE.
//   zevbench_emptytray.exe [printer name]
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <winspool.h>

#include <string>

namespace {

constexpr wchar_t kClass[] = L"ZevEmptyTrayWClass";

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = hwnd;
        ::Shell_NotifyIconW(NIM_DELETE, &data);
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    // The printer, as the agent finds it through the spooler at its start.
    std::wstring printer = commandLine != nullptr ? commandLine : L"";
    if (printer.size() >= 2 && printer.front() == L'"' && printer.back() == L'"') printer = printer.substr(1, printer.size() - 2);
    HANDLE spooled = nullptr;
    if (!printer.empty() && ::OpenPrinterW(printer.data(), &spooled, nullptr)) ::ClosePrinter(spooled);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    if (!::RegisterClassExW(&wc)) return 1;
    HWND hwnd = ::CreateWindowExW(0, kClass, L"Empty tray", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 1;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 100;
    data.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(data.szTip, L"Empty tray", ARRAYSIZE(data.szTip));
    if (!::Shell_NotifyIconW(NIM_ADD, &data)) return 1;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
