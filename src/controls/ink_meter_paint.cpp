#include "controls/ink_meter_paint.h"

#include <cwchar>

#include "foundation/gdi_owners.h"
#include "foundation/window_dpi.h"

namespace zev::inkmeter {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPatternLine = RGB(0xC0, 0xC0, 0xC0);
constexpr int kTextStrip = 15;   // pixels at 96 DPI
constexpr int kTextPoints = 8;
constexpr int kMaxSegments = kLevelSlots;

// Mark bitmaps from the largest to the smallest; each has its mask at id + 2.
struct MarkBitmap {
    int id;
    int size;
};
constexpr MarkBitmap kWarningMarks[] = {{15000, 30}, {15004, 24}, {15008, 15}, {15012, 8}};
constexpr MarkBitmap kErrorMarks[] = {{15001, 28}, {15005, 22}, {15009, 14}, {15013, 7}};

RECT ToRect(const Box& b) { return RECT{b.left, b.top, b.right, b.bottom}; }

void Fill(HDC dc, const RECT& rc, COLORREF colour) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    ScopedBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rc, brush.Get());
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void Polygon4(HDC dc, POINT a, POINT b, POINT c, POINT d, COLORREF fill, COLORREF edge) {
    const POINT pts[4] = {a, b, c, d};
    ScopedBrush brush(::CreateSolidBrush(fill));
    ScopedPen pen(::CreatePen(PS_SOLID, 1, edge));
    ScopedSelectObject selBrush(dc, brush.Get());
    ScopedSelectObject selPen(dc, pen.Get());
    ::Polygon(dc, pts, 4);
}

// The empty part of the front face: white; button face when disabled; for display types 18 and
// 19 an 8 x 8 pattern of grey diagonal lines on white.
void FillEmpty(HDC dc, const RECT& rc, const State& s) {
    if (!s.enabled) return Fill(dc, rc, ::GetSysColor(COLOR_BTNFACE));
    if (s.displayType != 18 && s.displayType != 19) return Fill(dc, rc, kWhite);
    static const WORD kPattern[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    ScopedBitmap bits(::CreateBitmap(8, 8, 1, 1, kPattern));
    ScopedBrush brush(::CreatePatternBrush(bits.Get()));
    ScopedSaveDC saved(dc);
    ::SetTextColor(dc, kWhite);        // 0 bits
    ::SetBkColor(dc, kPatternLine);    // 1 bits
    ::FillRect(dc, &rc, brush.Get());
}

// The part of the front face below the level line. A multi meter splits it into equal vertical
// strips, one per ink of its set, left to right in slot order and in the set's segment colours;
// all strips share the meter's level line (the lowest level of the set), so the strip pattern
// tells which inks the meter stands for and the line how far the set can still print.
void FillLevel(HDC dc, const RECT& rc, const State& s, Colours colours) {
    std::uint32_t segments[kMaxSegments];
    const int count = Segments(s, segments, kMaxSegments);
    if (count == 0) return Fill(dc, rc, MeterColour(s, colours));
    const int width = rc.right - rc.left;
    for (int k = 0; k < count; ++k) {
        RECT strip = rc;
        strip.left = rc.left + width * k / count;
        strip.right = rc.left + width * (k + 1) / count;
        Fill(dc, strip, segments[k]);
    }
}

// The percentage in a strip at the bottom of the face, centred on the face, in black on a white
// box that keeps it legible over any fill; a text wider than a narrow face may run over the
// tank's sides, within the control.
// Strip and text grow with the window's DPI.
void DrawPercent(HDC dc, const RECT& face, const RECT& client, int level, UINT dpi) {
    const int half = (client.right - client.left) / 2;
    const int centre = (face.left + face.right) / 2;
    const int stripHeight = ScaleForDpi(kTextStrip, dpi);
    RECT strip{centre - half, face.bottom - stripHeight > face.top ? face.bottom - stripHeight : face.top,
               centre + half, face.bottom};
    wchar_t text[8];
    std::swprintf(text, 8, L"%d%%", level);
    LOGFONTW logFont{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfHeight = -::MulDiv(kTextPoints, static_cast<int>(dpi), 72);
    logFont.lfWidth = 0;
    ScopedFont font(::CreateFontIndirectW(&logFont));
    ScopedSaveDC saved(dc);
    ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font.Get()) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, kWhite);
    ::SetTextColor(dc, kBlack);
    ::DrawTextW(dc, text, -1, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The mark, centred at the top of the face, in the largest size whose width fits the face.
void DrawMark(HDC dc, const State& s, const RECT& face) {
    const Mark kind = MarkOf(s);
    if (kind == Mark::None || s.markModule == 0) return;
    const HINSTANCE module = reinterpret_cast<HINSTANCE>(s.markModule);
    const int space = face.right - face.left;
    for (const MarkBitmap& m : kind == Mark::Warning ? kWarningMarks : kErrorMarks) {
        if (m.size > space) continue;
        ScopedBitmap image(static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(m.id), IMAGE_BITMAP, 0, 0, 0)));
        ScopedBitmap mask(static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(m.id + 2), IMAGE_BITMAP, 0, 0, 0)));
        if (!image || !mask) return;
        ScopedMemoryDC src(::CreateCompatibleDC(dc));
        if (!src) return;
        const int x = face.left + (space - m.size) / 2;
        const int y = face.top + 2;
        {
            ScopedSelectObject sel(src.Get(), mask.Get());
            ::BitBlt(dc, x, y, m.size, m.size, src.Get(), 0, 0, MERGEPAINT);  // NOT source OR destination
        }
        ScopedSelectObject sel(src.Get(), image.Get());
        ::BitBlt(dc, x, y, m.size, m.size, src.Get(), 0, 0, SRCAND);
        return;
    }
}

void DrawScale(HDC dc, const State& s, const Geometry& g) {
    const int x0 = g.frame.left + 1;
    const int x1 = g.frame.left + 4;
    COLORREF colour = s.opaque && s.background == 0 ? kWhite : kBlack;
    if (!s.enabled) {
        ScopedPen light(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)));
        ScopedSelectObject sel(dc, light.Get());
        for (int y : g.ticksY) Line(dc, x0 + 1, y + 1, x1 + 1, y + 1);
        colour = ::GetSysColor(COLOR_BTNSHADOW);
    }
    ScopedPen pen(::CreatePen(PS_SOLID, 1, colour));
    ScopedSelectObject sel(dc, pen.Get());
    for (int y : g.ticksY) Line(dc, x0, y, x1, y);
}

void DrawTank(HDC dc, const State& s, const Geometry& g, Colours colours, UINT dpi) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
    const int d = g.unit;
    const int left = g.front.left, right = g.frame.right - 2;
    const int top = g.front.top, bottom = g.front.bottom;

    DrawScale(dc, s, g);
    // Top face and side face.
    Polygon4(dc, {left, top}, {left + d, top - d}, {right, top - d}, {right - d, top}, face, shadow);
    Polygon4(dc, {right - d, top}, {right, top - d}, {right, bottom - d}, {right - d, bottom}, shadow, shadow);
    {
        ScopedPen pen(::CreatePen(PS_SOLID, 1, highlight));
        ScopedSelectObject sel(dc, pen.Get());
        Line(dc, left + d, top - d, right, top - d);
        Line(dc, left, top, left + d, top - d);
    }
    // Front face: empty above the level line, fill below.
    const RECT front = ToRect(g.front);
    const auto level = LevelOf(s);
    const int line = level ? g.LevelLine(*level) : bottom;
    FillEmpty(dc, RECT{front.left, front.top, front.right, line}, s);
    FillLevel(dc, RECT{front.left, line, front.right, front.bottom}, s, colours);
    {
        ScopedPen pen(::CreatePen(PS_SOLID, 1, dark));
        ScopedSelectObject sel(dc, pen.Get());
        Line(dc, left - 1, top, left - 1, bottom + 1);
        Line(dc, left - 1, bottom, right - d + 1, bottom);
    }
    if (level && s.percentText) DrawPercent(dc, front, ToRect(g.client), *level, dpi);
    DrawMark(dc, s, front);
}

// A cartridge: an upright body with a dark outline, empty above the level line and filled in the
// meter colour below it.
void DrawCartridge(HDC dc, const State& s, const Geometry& g, Colours colours, UINT dpi) {
    const RECT body = ToRect(g.front);
    const auto level = LevelOf(s);
    const int line = level ? g.LevelLine(*level) : body.bottom;
    FillEmpty(dc, RECT{body.left, body.top, body.right, line}, s);
    Fill(dc, RECT{body.left, line, body.right, body.bottom}, MeterColour(s, colours));
    ScopedBrush outline(::CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW)));
    ::FrameRect(dc, &body, outline.Get());
    if (level && s.percentText) DrawPercent(dc, body, ToRect(g.client), *level, dpi);
    DrawMark(dc, s, body);
}

}  // namespace

void Paint(HDC dc, const State& s, Colours colours, const RECT& client, UINT dpi) {
    Fill(dc, client, s.opaque ? static_cast<COLORREF>(s.background) : static_cast<COLORREF>(kTransparentKey));
    const Geometry g = ComputeGeometry(s, Box{client.left, client.top, client.right, client.bottom});
    if (!g.drawable) return;
    if (g.cartridge)
        DrawCartridge(dc, s, g, colours, dpi);
    else
        DrawTank(dc, s, g, colours, dpi);
}

}  // namespace zev::inkmeter
