// Gallery shots of the driver UI resource module as a driver's user interface uses it: page 900
// with its nine ink meters at different levels and marks, and track bars with and without the
// focus. Everything comes from uires64.dll, loaded from the gallery's own folder.
#include <windows.h>
#include <commctrl.h>
#include <zevcontrols.h>

#include <string>

#include "controls/track_bar.h"
#include "tools/gallery/gallery.h"

namespace zev::gallery {

namespace {

// The module, loaded once for the gallery's run, with the common controls its templates use.
HMODULE Uires() {
    static const HMODULE module = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                  ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        wchar_t path[MAX_PATH];
        const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring file(path, n);
        file = file.substr(0, file.find_last_of(L'\\') + 1) + L"uires64.dll";
        return ::LoadLibraryW(file.c_str());
    }();
    return module;
}

INT_PTR CALLBACK PageProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

void Drive(HWND meter, int op, std::initializer_list<std::pair<int, LONG_PTR>> slots) {
    ZEV_INKMETER_RECORD record{};
    for (auto [slot, value] : slots) record.aSlot[slot] = value;
    ::SendMessageW(meter, WM_USER, op, reinterpret_cast<LPARAM>(&record));
}

// Page 900 with its nine meters: selector (meter colour), level, and low or empty with a mark.
HWND SettingsPage() {
    HMODULE module = Uires();
    if (!module) return nullptr;
    HWND canvas = NewCanvas(100, 100);
    HWND page = ::CreateDialogParamW(module, MAKEINTRESOURCEW(900), canvas, &PageProc, 0);
    if (!page) {
        ::DestroyWindow(canvas);
        return nullptr;
    }
    RECT rc{};
    ::GetWindowRect(page, &rc);
    ::SetWindowPos(canvas, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER);
    ::SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(page, SW_SHOW);
    struct Ink {
        int selector;
        int level;
        int op;         // 1 level, 2 low with a warning mark, 3 empty with an error mark
        UINT shortName; // the ink's short name among the module's strings 2300 .. 2319
    };
    constexpr Ink kInks[] = {{1, 80, 1, 2300}, {2, 55, 1, 2301}, {3, 100, 1, 2302}, {4, 0, 2, 2303}, {5, 35, 1, 2304},
                             {6, 0, 3, 2305},  {7, 70, 1, 2315}, {8, 20, 1, 2317},  {13, 90, 1, 2313}};
    const LONG_PTR marks = reinterpret_cast<LONG_PTR>(module);
    for (int i = 0; i < 9; ++i) {
        HWND meter = ::GetDlgItem(page, 2132 + i);
        Drive(meter, 0, {{0, kInks[i].selector}, {1, marks}});
        Drive(meter, kInks[i].op, {{1, kInks[i].level}});
        wchar_t name[16] = {};
        ::LoadStringW(module, kInks[i].shortName, name, 16);
        ::SetDlgItemTextW(page, 2141 + i, name);
    }
    return canvas;
}

// Track bars of the module: a tall one with the focus, ticks and a selection mark, the same
// without the focus, and a low one.
HWND TrackBars() {
    HMODULE module = Uires();
    if (!module) return nullptr;
    HWND canvas = NewCanvas(300, 150);
    struct Bar {
        const wchar_t* label;
        int y, height;
        int position;
        bool focus;
    };
    constexpr Bar kBars[] = {{L"focus", 8, 34, 6, true}, {L"no focus", 58, 34, 3, false}, {L"low", 108, 20, 8, false}};
    HWND focused = nullptr;
    for (const Bar& b : kBars) {
        HWND bar = ::CreateWindowExW(0, kTrackBarClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, b.y, 210,
                                     b.height, canvas, nullptr, module, nullptr);
        ::SendMessageW(bar, WM_USER, 0, MAKELPARAM(0, 10));  // range 0 .. 10
        ::SendMessageW(bar, WM_USER, 4, 1);                   // ticks shown
        ::SendMessageW(bar, WM_USER, 6, 2);                   // every second step
        ::SendMessageW(bar, WM_USER, 5, 5);                   // selection mark at 5
        ::SendMessageW(bar, WM_USER, 2, b.position);
        Label(canvas, b.label, 4, b.y + 8, 72);
        if (b.focus) focused = bar;
    }
    ::SetForegroundWindow(canvas);
    ::SetFocus(focused);
    return canvas;
}

}  // namespace

ZEV_GALLERY_SHOT(L"uires_settings_page_900", SettingsPage);
ZEV_GALLERY_SHOT(L"track_bars", TrackBars);

}  // namespace zev::gallery
