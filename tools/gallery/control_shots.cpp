// Gallery shots of the custom controls: ink meters of every kind and state, colour bars in the
// four orientations, a picture with an overlay, the highlighted button and the sector graph.
#include <zevcontrols.h>

#include <memory>
#include <string>

#include "controls/anim_picture.h"
#include "controls/color_bar.h"
#include "controls/highlight_button.h"
#include "controls/ink_meter.h"
#include "controls/sector_graph.h"
#include "foundation/window_subclass.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/gallery_res.h"

namespace zev::gallery {

namespace {

// The full colours of the driver UI modules, marks from this program's bitmaps 15000 .. 15015.
HINSTANCE Self() { return ::GetModuleHandleW(nullptr); }

// A class of this program's own: it comes before the core library's global class of the same
// name (13 and 14 black) whichever of the two is registered first.
void EnsureMeterClass() {
    static const bool registered = RegisterInkMeterClass(Self(), ClassScope::Local, inkmeter::Colours::Full);
    (void)registered;
}

struct Op {
    int code;
    std::initializer_list<std::pair<int, LONG_PTR>> slots;
};

HWND Meter(HWND parent, int x, int y, int width, int height, std::initializer_list<Op> ops) {
    EnsureMeterClass();
    HWND meter = ::CreateWindowExW(0, ZEV_INKMETER_CLASS, L"", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                                   nullptr, Self(), nullptr);
    for (const Op& op : ops) {
        ZEV_INKMETER_RECORD record{};
        for (auto [slot, value] : op.slots) record.aSlot[slot] = value;
        ::SendMessageW(meter, WM_USER, op.code, reinterpret_cast<LPARAM>(&record));
    }
    return meter;
}

LONG_PTR Marks() { return reinterpret_cast<LONG_PTR>(Self()); }

// Single meters of one colour at several levels, low and empty with their marks, disabled.
HWND SingleMeters() {
    HWND canvas = NewCanvas(420, 150);
    struct Column {
        const wchar_t* label;
        int selector;
        std::initializer_list<Op> ops;
    };
    const int levels[] = {100, 60, 25};
    int x = 10;
    for (int level : levels) {
        Meter(canvas, x, 10, 60, 110, {{0, {{0, 2}, {1, Marks()}}}, {1, {{1, level}}}});
        Label(canvas, (std::to_wstring(level) + L" %").c_str(), x, 124, 60);
        x += 68;
    }
    Meter(canvas, x, 10, 60, 110, {{0, {{0, 3}, {1, Marks()}}}, {2, {}}});
    Label(canvas, L"low", x, 124, 60);
    x += 68;
    Meter(canvas, x, 10, 60, 110, {{0, {{0, 4}, {1, Marks()}}}, {3, {}}});
    Label(canvas, L"empty", x, 124, 60);
    x += 68;
    HWND disabled = Meter(canvas, x, 10, 60, 110, {{0, {{0, 1}, {1, Marks()}}}, {1, {{1, 70}}}});
    ::EnableWindow(disabled, FALSE);
    Label(canvas, L"disabled", x, 124, 60);
    return canvas;
}

// The meter colours 1 .. 14 (the core library's copy paints 13 and 14 black).
HWND MeterColours() {
    HWND canvas = NewCanvas(14 * 34 + 10, 120);
    for (int selector = 1; selector <= 14; ++selector) {
        const int x = 10 + (selector - 1) * 34;
        Meter(canvas, x, 8, 30, 86, {{9, {{0, selector}}}, {10, {{0, selector}, {selector, 80}}}, {17, {}},
                                     {10, {{0, selector}, {selector, 80}}}});
        Label(canvas, std::to_wstring(selector).c_str(), x, 96, 30);
    }
    return canvas;
}

// Multi meters of the ink sets, each split into one strip per ink below the lowest level.
HWND MultiMeters() {
    HWND canvas = NewCanvas(480, 150);
    const int sets[] = {2, 3, 5, 6, 7, 8};
    int x = 10;
    for (int set : sets) {
        Meter(canvas, x, 10, 70, 110,
              {{5, {{0, set}, {1, Marks()}}}, {6, {{2, 80}, {3, 55}, {4, 90}, {5, 65}, {6, 70}, {7, 85}}}});
        Label(canvas, (L"set " + std::to_wstring(set)).c_str(), x, 124, 70);
        x += 78;
    }
    return canvas;
}

// Scaled meters with their marks, cartridges with levels and marks, an opaque meter on black.
HWND OtherMeters() {
    HWND canvas = NewCanvas(470, 150);
    Meter(canvas, 10, 10, 50, 110, {{13, {{0, 6}, {64, Marks()}, {65, 2}, {66, 100}, {68, -1}}}, {15, {{2, 15}, {67, 1}}}});
    Label(canvas, L"warning", 5, 124, 60);
    Meter(canvas, 70, 10, 50, 110, {{13, {{0, 8}, {64, Marks()}, {65, 2}, {66, 60}, {68, -1}}}, {16, {}}});
    Label(canvas, L"60 % high", 62, 124, 66);
    const std::pair<int, int> carts[] = {{2, 85}, {3, 40}, {4, 10}, {1, 0}};
    int x = 140;
    for (auto [colour, level] : carts) {
        const int op = level == 0 ? 31 : level < 20 ? 30 : 29;
        Meter(canvas, x, 10, 40, 110, {{28, {{0, colour}, {64, Marks()}, {65, 3}, {68, -1}}}, {op, {{3, level}, {67, 1}}}});
        Label(canvas, L"cartridge", x - 10, 124, 60);
        x += 56;
    }
    Meter(canvas, x + 6, 10, 60, 110, {{26, {{0, 0}}}, {0, {{0, 5}}}, {1, {{1, 45}}}});
    Label(canvas, L"opaque", x + 6, 124, 60);
    return canvas;
}

// Colour bars in the four orientations at 30, 60, 90 and 45 %, in green on white.
HWND ColorBars() {
    HWND canvas = NewCanvas(330, 150);
    static std::unique_ptr<CColorBar> bars[4];
    struct Placement {
        int x, y, width, height, value;
        const wchar_t* label;
    };
    const Placement places[] = {
        {10, 10, 200, 16, 30, L"from the left, 30 %"},
        {10, 54, 200, 16, 60, L"from the right, 60 %"},
        {230, 10, 16, 110, 90, L"top"},
        {280, 10, 16, 110, 45, L"bottom"},
    };
    const int orientations[] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i) {
        const Placement& p = places[i];
        HWND control = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_SUNKEN, p.x, p.y, p.width,
                                         p.height, canvas, nullptr, Self(), nullptr);
        bars[i] = std::make_unique<CColorBar>(orientations[i]);
        bars[i]->Attach(control);
        bars[i]->SetBarColor(RGB(0, 0xC0, 0), false);
        bars[i]->SetBkColor(RGB(255, 255, 255), false);
        bars[i]->SetPos(p.value, true);
        const bool vertical = p.height > p.width;
        Label(canvas, p.label, vertical ? p.x - 17 : p.x, vertical ? 124 : p.y + 20, vertical ? 50 : p.width);
    }
    return canvas;
}

// A picture control with a job frame and a blinking info icon overlay, drawn transparently.
HWND Picture() {
    HWND canvas = NewCanvas(260, 120);
    static std::unique_ptr<CAnimPicture> picture;
    HWND control = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 10, 10, canvas, nullptr, Self(),
                                     nullptr);
    picture = std::make_unique<CAnimPicture>(Self());
    picture->Attach(control, true);
    const WORD frames[] = {IDB_GALLERY_JOB1, IDB_GALLERY_JOB2, IDB_GALLERY_JOB3};
    picture->SetBitmaps(3, frames);
    const CAnimPicture::Overlay overlay{IDI_GALLERY_INFO, 76, 4, 32, 32, 1};
    picture->SetOverlay(&overlay);
    Label(canvas, L"job picture with", 130, 30, 120);
    Label(canvas, L"a blinking overlay", 130, 48, 120);
    return canvas;
}

// The highlighted button (focused, as the only button of its window) and the sector graph.
HWND ButtonAndGraph() {
    HWND canvas = NewCanvas(320, 120);
    static CHighlightButton button;
    HWND control = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 10, 40, 150,
                                     28, canvas, reinterpret_cast<HMENU>(IDC_GALLERY_BUTTON), Self(), nullptr);
    button.Release();
    button.Attach(control);
    button.SetBackground(RGB(255, 204, 0));
    button.SetCaption(L"Where to buy");
    button.SetWeight(FW_BOLD);
    button.CreateButtonFont();
    // The canvas hands the button its drawing requests.
    static WindowSubclass drawing;
    drawing.Detach();
    drawing.Attach(canvas, &button, [](void* owner, HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        auto* highlight = static_cast<CHighlightButton*>(owner);
        if (m == WM_DRAWITEM && highlight->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l))) return TRUE;
        return WindowSubclass::CallPrevious(h, m, w, l);
    });
    ::SetFocus(control);
    HWND placeholder = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 190, 10, 110, 90, canvas,
                                         reinterpret_cast<HMENU>(IDC_GALLERY_GRAPH), Self(), nullptr);
    (void)placeholder;
    static std::unique_ptr<CSectorGraph> graph;
    graph = std::make_unique<CSectorGraph>();
    graph->Create(canvas, IDC_GALLERY_GRAPH);
    return canvas;
}

}  // namespace

ZEV_GALLERY_SHOT(L"ink_meters_single", SingleMeters);
ZEV_GALLERY_SHOT(L"ink_meters_colours", MeterColours);
ZEV_GALLERY_SHOT(L"ink_meters_multi", MultiMeters);
ZEV_GALLERY_SHOT(L"ink_meters_scaled_cartridge", OtherMeters);
ZEV_GALLERY_SHOT(L"color_bars", ColorBars);
ZEV_GALLERY_SHOT(L"picture_overlay", Picture);
ZEV_GALLERY_SHOT(L"highlight_button_sector_graph", ButtonAndGraph);

}  // namespace zev::gallery
