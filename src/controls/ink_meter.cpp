#include "controls/ink_meter.h"

#include <mutex>
#include <new>
#include <optional>
#include <string>

#include <oleacc.h>
#include <zevcontrols.h>

#include "controls/controls_module.h"
#include "controls/ink_meter_paint.h"
#include "foundation/accessible_control.h"
#include "foundation/gdi_owners.h"
#include "foundation/memory_check.h"
#include "foundation/window_dpi.h"

namespace zev {

namespace {

constexpr int kWindowExtra = 40;  // the first slot holds the meter
constexpr int kPaletteEntries = 64;

struct Meter {
    inkmeter::State state;
    ScopedPalette palette;
};

Meter* MeterOf(HWND hwnd) { return reinterpret_cast<Meter*>(::GetWindowLongPtrW(hwnd, 0)); }

// 64 greys, entry n with red, green and blue n * 255 / 64.
HPALETTE CreateGreyPalette() {
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[kPaletteEntries];
    } pal{0x300, kPaletteEntries, {}};
    for (int n = 0; n < kPaletteEntries; ++n) {
        const BYTE v = static_cast<BYTE>(n * 255 / kPaletteEntries);
        pal.entries[n] = PALETTEENTRY{v, v, v, 0};
    }
    return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
}

// An opaque meter repaints itself; a transparent one has the parent repaint its area first.
void Redraw(HWND hwnd, const Meter& meter) {
    HWND parent = ::GetParent(hwnd);
    if (meter.state.opaque || !parent) {
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    ::RedrawWindow(parent, &rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Double-buffered: the meter is drawn into a memory bitmap and copied; a transparent meter leaves
// out the pixels of its key colour, so that the dialog shows through.
void PaintMeter(HWND hwnd, const Meter& meter, inkmeter::Colours colours) {
    ScopedPaint paint(hwnd);
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    const int width = rc.right, height = rc.bottom;
    if (!paint.Get() || width <= 0 || height <= 0) return;
    ScopedMemoryDC memory(::CreateCompatibleDC(paint.Get()));
    ScopedBitmap bitmap(::CreateCompatibleBitmap(paint.Get(), width, height));
    if (!memory || !bitmap) return;
    ScopedSelectObject selected(memory.Get(), bitmap.Get());
    inkmeter::Paint(memory.Get(), meter.state, colours, rc, WindowDpi(hwnd));
    ScopedSelectPalette palette(paint.Get(), meter.palette.Get());
    if (meter.state.opaque)
        ::BitBlt(paint.Get(), 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
    else
        ::TransparentBlt(paint.Get(), 0, 0, width, height, memory.Get(), 0, 0, width, height, inkmeter::kTransparentKey);
}

// What a screen reader says of a meter: its label, and its level in percent with "low" or
// "empty" when its mark shows.
std::wstring MeterValue(const inkmeter::State& state) {
    const std::optional<int> level = inkmeter::LevelOf(state);
    if (!level) return {};
    std::wstring value = std::to_wstring(*level) + L"%";
    switch (inkmeter::MarkOf(state)) {
    case inkmeter::Mark::Warning: value += L", low"; break;
    case inkmeter::Mark::Error: value += L", empty"; break;
    case inkmeter::Mark::None: break;
    }
    return value;
}

AccessibleFacts DescribeMeter(HWND hwnd, const void*) {
    AccessibleFacts facts;
    facts.name = AccessibleLabelOf(hwnd);
    facts.role = ROLE_SYSTEM_PROGRESSBAR;
    facts.stateAdded = STATE_SYSTEM_READONLY;
    if (const Meter* meter = MeterOf(hwnd)) {
        facts.value = MeterValue(meter->state);
        facts.hasValue = !facts.value.empty();
    }
    return facts;
}

// Repaints after a change and tells screen readers when what they read changed.
void Changed(HWND hwnd, const Meter& meter, const std::wstring& valueBefore) {
    Redraw(hwnd, meter);
    if (MeterValue(meter.state) != valueBefore) NotifyAccessibleChange(hwnd, AccessibleChange::Value);
}

template <inkmeter::Colours kColours>
LRESULT CALLBACK InkMeterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Meter* meter = MeterOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        meter = new (std::nothrow) Meter;
        if (!meter) return -1;
        meter->palette.Reset(CreateGreyPalette());
        ::SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(meter));
        return 0;
    }
    case WM_DESTROY:
        ::SetWindowLongPtrW(hwnd, 0, 0);
        delete meter;
        return 0;
    case WM_ENABLE: {
        if (!meter) break;
        const std::wstring before = MeterValue(meter->state);
        inkmeter::Enable(meter->state, wParam != 0);
        Changed(hwnd, *meter, before);
        return 0;
    }
    case WM_GETOBJECT:
        if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, DescribeMeter)) return answer;
        break;
    case WM_PAINT:
        if (!meter) break;
        PaintMeter(hwnd, *meter, kColours);
        return 0;
    case WM_LBUTTONDOWN:
        if (meter && meter->state.commandId != -1)
            ::SendMessageW(::GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(meter->state.commandId & 0xFFFF),
                           reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_USER: {
        // The record is an address, and any program on the desktop can send or post one: it is
        // read only when it names a whole record of readable memory of this process.
        const auto* record = reinterpret_cast<const std::intptr_t*>(lParam);
        if (record != nullptr && !IsReadableMemory(record, sizeof(ZEV_INKMETER_RECORD))) record = nullptr;
        if (meter) {
            const std::wstring before = MeterValue(meter->state);
            if (inkmeter::Apply(meter->state, static_cast<std::intptr_t>(wParam), record)) Changed(hwnd, *meter, before);
        }
        break;  // then also to the default procedure, whose result is returned
    }
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

std::mutex g_useLock;
int g_useCount = 0;

}  // namespace

static_assert(sizeof(ZEV_INKMETER_SLOT) == sizeof(std::intptr_t), "the model reads the record as intptr_t slots");
static_assert(ZEV_INKMETER_RECORD_SLOTS == inkmeter::kRecordSlots);

bool RegisterInkMeterClass(HINSTANCE module, ClassScope scope, inkmeter::Colours colours) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW | (scope == ClassScope::Global ? CS_GLOBALCLASS : 0);
    wc.lpfnWndProc = colours == inkmeter::Colours::Full ? InkMeterProc<inkmeter::Colours::Full>
                                                        : InkMeterProc<inkmeter::Colours::Core>;
    wc.cbWndExtra = kWindowExtra;
    wc.hInstance = module;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = ZEV_INKMETER_CLASS;
    return ::RegisterClassExW(&wc) != 0;
}

bool UnregisterInkMeterClass(HINSTANCE module) { return ::UnregisterClassW(ZEV_INKMETER_CLASS, module) != FALSE; }

CInkMeterClassUse::CInkMeterClassUse() {
    std::lock_guard<std::mutex> lock(g_useLock);
    if (g_useCount == 0 &&
        !RegisterInkMeterClass(ControlsModule(), ClassScope::Global, inkmeter::Colours::Core) &&
        ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)  // left over while meters of it lived on
        return;
    ++g_useCount;
    m_registered = true;
}

CInkMeterClassUse::~CInkMeterClassUse() {
    if (!m_registered) return;
    std::lock_guard<std::mutex> lock(g_useLock);
    if (--g_useCount == 0) UnregisterInkMeterClass(ControlsModule());
}

}  // namespace zev
