// zevhost: a small printer-driver host. It loads the printer's core library by the path the
// driver names, as a driver does, and plays the driver's two parts around the status window:
//   - the printing side: it starts monitoring, owns the printer's channel (the monitor map file
//     "ZV_MONS_" + printer) and asks PrGetStatus once a second, which hands each status to the
//     window through the registry mailbox;
//   - the launch: it runs PrStartView on a thread of its own, as a driver's user interface does.
// Meanwhile it watches the window from outside and prints a timeline line at every change of its
// look (caption, status text, document, visibility); with --shots it also saves a picture of the
// window at each change and prints its path beside the line.
//
//   zevhost.exe [--view N] [--seconds S] [--shots DIR] PRINTER
//
// After S seconds (default 30) it closes the window as a user does (WM_CLOSE; a window whose
// close is disabled is ended by a suspend notice) and ends monitoring. Exit code 0 when the window
// opened and ended, 1 on bad arguments, 2 when the printer or its library is missing, 3 when the
// window did not open or did not end.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "foundation/driver_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "zevcore.h"

namespace {

constexpr int kStatusTextControl = 212;
constexpr int kDocumentControl = 300;
constexpr DWORD kWatchStepMs = 100;
constexpr DWORD kStatusQueryMs = 1000;

struct Options {
    int view = ZEV_VIEW_DETAIL;
    int seconds = 30;
    std::wstring shots;
    std::wstring printer;
};

struct Printer {
    std::wstring name, driver, port, model, core;
};

int Usage(const wchar_t* why) {
    std::fwprintf(stderr, L"zevhost: %ls\nusage: zevhost.exe [--view N] [--seconds S] [--shots DIR] PRINTER\n", why);
    return 1;
}

bool ResolvePrinter(const std::wstring& name, Printer& out) {
    wchar_t port[zev::kMaxText] = {};
    wchar_t driver[zev::kMaxText] = {};
    if (zev::GetPrinterPortAndDriver(name.c_str(), port, zev::kMaxText, driver, zev::kMaxText) != 1) return false;
    out.name = name;
    out.port = port;
    out.driver = driver;
    out.model = zev::GetPrivateRegString((zev::kDriverKeyPrefix + out.driver).c_str(), L"ModelID", name.c_str(),
                                         driver);
    wchar_t core[zev::kMaxText] = {};
    if (zev::GetPrnDllPath(core, zev::kMaxText, driver, out.model.c_str(), name.c_str()) != 1) return false;
    out.core = core;
    return !out.model.empty();
}

std::wstring WindowText(HWND hwnd) {
    wchar_t text[512] = {};
    if (hwnd) ::GetWindowTextW(hwnd, text, 512);
    return text;
}

// The status window of this process for the printer: a dialog whose caption names the printer.
struct FindState {
    const std::wstring* printer;
    HWND found;
};

BOOL CALLBACK FindWindowProc(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<FindState*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != ::GetCurrentProcessId()) return TRUE;
    wchar_t cls[32] = {};
    ::GetClassNameW(hwnd, cls, 32);
    if (std::wcscmp(cls, L"#32770") != 0) return TRUE;
    if (WindowText(hwnd).find(*state->printer) == std::wstring::npos) return TRUE;
    state->found = hwnd;
    return FALSE;
}

HWND FindStatusWindow(const std::wstring& printer) {
    FindState state{&printer, nullptr};
    ::EnumWindows(FindWindowProc, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

// The window as it is on the screen, as a bottom-up 24-bit BMP.
bool SaveWindowPicture(HWND hwnd, const std::wstring& path) {
    RECT r{};
    if (!::GetWindowRect(hwnd, &r)) return false;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = ::GetDC(nullptr);
    if (!screen) return false;
    zev::ScopedMemoryDC memory(::CreateCompatibleDC(screen));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    zev::ScopedGdiObject bitmap(::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bool copied = false;
    if (memory && bitmap && bits) {
        HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
        copied = ::BitBlt(memory.Get(), 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
        ::GdiFlush();
        ::SelectObject(memory.Get(), old);
    }
    ::ReleaseDC(nullptr, screen);
    if (!copied) return false;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    info.bmiHeader.biSizeImage = imageBytes;
    zev::ScopedFile out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!out) return false;
    DWORD written = 0;
    return ::WriteFile(out.Get(), &file, sizeof file, &written, nullptr) &&
           ::WriteFile(out.Get(), &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
           ::WriteFile(out.Get(), bits, imageBytes, &written, nullptr);
}

// A file name part of a text: letters and digits, the rest as '-'.
std::wstring Slug(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (out.size() >= 40) break;
        const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
        if (plain) {
            out += static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
        } else if (!out.empty() && out.back() != L'-') {
            out += L'-';
        }
    }
    while (!out.empty() && out.back() == L'-') out.pop_back();
    return out.empty() ? L"window" : out;
}

template <typename T>
bool Bind(HMODULE module, const char* name, T& out) {
    out = reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return out != nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::wstring a = argv[i];
        if ((a == L"--view" || a == L"--seconds" || a == L"--shots") && i + 1 < argc) {
            const std::wstring value = argv[++i];
            if (a == L"--shots") {
                o.shots = value;
            } else {
                const int n = _wtoi(value.c_str());
                if (n <= 0) return Usage(L"a positive number is needed");
                (a == L"--view" ? o.view : o.seconds) = n;
            }
        } else if (!a.empty() && a[0] == L'-') {
            return Usage(L"unknown option");
        } else {
            o.printer = a;
        }
    }
    if (o.printer.empty()) return Usage(L"a printer name is needed");

    Printer p;
    if (!ResolvePrinter(o.printer, p)) {
        std::fwprintf(stderr, L"zevhost: %ls is not a printer of this system\n", o.printer.c_str());
        return 2;
    }
    zev::ScopedLibrary core(::LoadLibraryExW(p.core.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    PFN_PrStartView startView = nullptr;
    PFN_PrMonitoringStart monitoringStart = nullptr;
    PFN_PrGetChannel getChannel = nullptr;
    PFN_PrGetStatus getStatus = nullptr;
    PFN_PrMonitoringEnd monitoringEnd = nullptr;
    if (!core || !Bind(core.Get(), "PrStartView", startView) || !Bind(core.Get(), "PrMonitoringStart", monitoringStart) ||
        !Bind(core.Get(), "PrGetChannel", getChannel) || !Bind(core.Get(), "PrGetStatus", getStatus) ||
        !Bind(core.Get(), "PrMonitoringEnd", monitoringEnd)) {
        std::fwprintf(stderr, L"zevhost: %ls does not load as the core library\n", p.core.c_str());
        return 2;
    }
    std::wprintf(L"zevhost: %ls (driver %ls, model %ls) through %ls\n", p.name.c_str(), p.driver.c_str(),
                 p.model.c_str(), p.core.c_str());

    // The printing side: monitoring with the channel held, one status query a second.
    zev::ScopedHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::wstring mapName = L"ZV_MONS_" + p.name;
    for (wchar_t& c : mapName) {
        if (c == L'\\') c = L'/';
    }
    zev::ScopedHandle map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, mapName.c_str()));
    std::thread printingSide([&] {
        if (monitoringStart(nullptr, p.name.c_str(), p.driver.c_str(), p.port.c_str(), p.model.c_str(), L"", L"",
                            nullptr) != ZEV_OK) {
            return;
        }
        DWORD channel = 0;
        getChannel(&channel);
        do {
            int popup = 0, sound = 0, printing = 0, real = 0, simple = 0;
            getStatus(0, &popup, &sound, &printing, &real, &simple);
        } while (::WaitForSingleObject(stop.Get(), kStatusQueryMs) == WAIT_TIMEOUT);
        monitoringEnd();
    });

    // The launch: the window runs on a thread of its own until it closes.
    int viewResult = -1;
    std::thread launch([&] {
        viewResult = startView(o.view, p.name.c_str(), p.driver.c_str(), p.port.c_str(), p.model.c_str(), L"", L"",
                               nullptr, 0);
    });

    if (!o.shots.empty()) ::CreateDirectoryW(o.shots.c_str(), nullptr);
    const ULONGLONG begin = ::GetTickCount64();
    const ULONGLONG end = begin + static_cast<ULONGLONG>(o.seconds) * 1000;
    std::wstring last;
    int changes = 0;
    bool opened = false;
    HWND window = nullptr;
    while (::GetTickCount64() < end && viewResult < 0) {
        ::Sleep(kWatchStepMs);
        if (!window || !::IsWindow(window)) window = FindStatusWindow(p.name);
        if (!window) continue;
        opened = true;
        const bool visible = ::IsWindowVisible(window) != FALSE;
        const std::wstring caption = WindowText(window);
        const std::wstring status = WindowText(::GetDlgItem(window, kStatusTextControl));
        const std::wstring document = WindowText(::GetDlgItem(window, kDocumentControl));
        const std::wstring look = caption + L"|" + status + L"|" + document + (visible ? L"|shown" : L"|hidden");
        if (look == last) continue;
        last = look;
        ++changes;
        // The window is given a moment to finish painting before its picture is taken.
        ::Sleep(150);
        std::wstring line = L"[" + std::to_wstring((::GetTickCount64() - begin) / 100 / 10.0).substr(0, 4) + L" s] " +
                            caption + (visible ? L"" : L" (hidden)") + L": " +
                            (status.empty() ? document : status);
        for (wchar_t& c : line) {
            if (c == L'\r' || c == L'\n') c = L' ';
        }
        if (!o.shots.empty() && visible) {
            wchar_t number[8];
            std::swprintf(number, 8, L"%02d", changes);
            const std::wstring path = o.shots + L"\\" + number + L"-" + Slug(status.empty() ? caption : status) + L".bmp";
            if (SaveWindowPicture(window, path)) line += L"  -> " + path;
        }
        std::wprintf(L"%ls\n", line.c_str());
        std::fflush(stdout);
    }

    // Closed as a user does; a window that refuses (its close is disabled) by a suspend notice.
    if (viewResult < 0 && window && ::IsWindow(window)) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        for (int i = 0; i < 30 && viewResult < 0; ++i) ::Sleep(kWatchStepMs);
        if (viewResult < 0 && ::IsWindow(window)) ::PostMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    }
    launch.join();
    ::SetEvent(stop.Get());
    printingSide.join();
    std::wprintf(L"zevhost: the window %ls, PrStartView returned %d\n", opened ? L"opened and closed" : L"did not open",
                 viewResult);
    return opened && viewResult == ZEV_VIEW_CLOSED ? 0 : 3;
}
