/*
 * Draws a semicircular gauge in place of a dialog's placeholder control and describes it to
 * accessibility clients. Create registers the window class when the module lacks it, hides the
 * placeholder, creates a child window of the placeholder's client size at the placeholder's
 * position, and stores geometry computed from that client under the lock. Proc reaches the object
 * through the pointer kept in the window's user data, and WM_PAINT draws from a locked copy of
 * that geometry. Destruction destroys the window before releasing the class.
 */
#include "controls/sector_graph.h"

#include <oleacc.h>

#include "controls/controls_module.h"
#include "foundation/accessible_control.h"
#include "foundation/window_dpi.h"

namespace zev {

namespace {
constexpr int kHubRadius = 7;    // pixels at 96 DPI
constexpr int kNeedleWidth = 4;

// A graphic named by the label before it (its window text names the class, not the graph).
AccessibleFacts DescribeGraph(HWND hwnd, const void*) {
    AccessibleFacts facts;
    facts.name = AccessibleLabelOf(hwnd, false);
    facts.role = ROLE_SYSTEM_GRAPHIC;
    facts.stateAdded = STATE_SYSTEM_READONLY;
    return facts;
}
}  // namespace

CSectorGraph::~CSectorGraph() {
    m_window.Reset();  // the window goes before its class
    m_class.Reset();
}

// Example: client 0,0,200,80 gives centreX 100, baseline 80 - 10 = 70, radiusX 70, radiusY 64 and
// needle (100 - 59, 70) = (41, 70).
CSectorGraph::Geometry CSectorGraph::ComputeGeometry(const RECT& client) noexcept {
    Geometry g;
    g.client = client;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    g.centreX = (client.left + client.right) / 2;
    g.baseline = client.bottom - height / 8;
    g.radiusX = width * 35 / 100;
    g.radiusY = height * 80 / 100;
    // The needle lies on the baseline, 85% of the way from the centre to the left end, which is
    // the value-0 position.
    g.needle = POINT{g.centreX - g.radiusX * 85 / 100, g.baseline};
    return g;
}

bool CSectorGraph::Create(HWND owner, int controlId, DWORD style) {
    HWND placeholder = owner ? ::GetDlgItem(owner, controlId) : nullptr;
    // Fails without side effects when the placeholder is missing or this graph already has a
    // window.
    if (!placeholder || m_window) return false;
    const HINSTANCE module = ControlsModule();
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // Only when the class is not yet registered in the module does this graph register it and hold
    // the registration in m_class.
    if (!::GetClassInfoExW(module, kClassName, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Proc;
        wc.hInstance = module;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        if (!m_class.Register(wc)) return false;
    }
    RECT client;
    ::GetClientRect(placeholder, &client);
    RECT placed;
    ::GetWindowRect(placeholder, &placed);
    ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&placed), 2);
    ::ShowWindow(placeholder, SW_HIDE);
    m_owner = owner;
    m_controlId = controlId;
    // The visible bit is stripped so that the window appears only after it is placed and its
    // geometry is set; this is passed as the creation parameter for Proc to store.
    m_window.Reset(::CreateWindowExW(0, kClassName, kWindowText, (style | WS_CHILD) & ~WS_VISIBLE, 0, 0, client.right,
                                     client.bottom, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                     module, this));
    if (!m_window) {
        m_class.Reset();
        return false;
    }
    ::SetWindowPos(m_window.Get(), placeholder, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    {
        CriticalSectionLock lock(m_lock);
        // Set before the window is shown, so the first paint already sees this client's geometry.
        m_geometry = ComputeGeometry(client);
    }
    ::InvalidateRect(m_window.Get(), nullptr, TRUE);
    ::ShowWindow(m_window.Get(), SW_SHOWNA);
    return true;
}

CSectorGraph::Geometry CSectorGraph::GetGeometry() {
    CriticalSectionLock lock(m_lock);
    return m_geometry;
}

void CSectorGraph::Paint(HDC dc) {
    const Geometry g = GetGeometry();
    const UINT dpi = WindowDpi(m_window.Get());
    const int hubRadius = ScaleForDpi(kHubRadius, dpi);
    ::FillRect(dc, &g.client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // The +1 makes the exclusive right and bottom bounds of Pie and Ellipse include the pixel at
    // the full radius.
    const int left = g.centreX - g.radiusX, right = g.centreX + g.radiusX + 1;
    const int top = g.baseline - g.radiusY, bottom = g.baseline + g.radiusY + 1;
    // The face: the upper half of the ellipse, from its right end counter-clockwise to its left.
    {
        // Two passes: first the outline with a hollow brush, then the face filled with no pen.
        ScopedPen outline(::CreatePen(PS_SOLID, 1, m_outline));
        ScopedSelectObject pen(dc, outline.Get());
        ScopedSelectObject brush(dc, ::GetStockObject(NULL_BRUSH));
        ::Pie(dc, left, top, right, bottom, right, g.baseline, left, g.baseline);
    }
    {
        ScopedBrush face(::CreateSolidBrush(m_face));
        ScopedSelectObject pen(dc, ::GetStockObject(NULL_PEN));
        ScopedSelectObject brush(dc, face.Get());
        ::Pie(dc, left, top, right, bottom, right, g.baseline, left, g.baseline);
    }
    if (g.needle.x != 0 && g.needle.y != 0) {
        ScopedPen needle(::CreatePen(PS_SOLID, ScaleForDpi(kNeedleWidth, dpi), m_needle));
        ScopedSelectObject pen(dc, needle.Get());
        ::MoveToEx(dc, g.centreX, g.baseline, nullptr);
        ::LineTo(dc, g.needle.x, g.needle.y);
    }
    ScopedBrush hub(::CreateSolidBrush(m_hub));
    ScopedSelectObject pen(dc, ::GetStockObject(NULL_PEN));
    ScopedSelectObject brush(dc, hub.Get());
    ::Ellipse(dc, g.centreX - hubRadius, g.baseline - hubRadius, g.centreX + hubRadius + 1, g.baseline + hubRadius + 1);
}

LRESULT CALLBACK CSectorGraph::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The pointer is stored on WM_NCCREATE; messages that arrive before it find no object and go
    // to DefWindowProc.
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CSectorGraph*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT:
        if (self) {
            ScopedPaint paint(hwnd);
            self->Paint(paint.Get());
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, since Paint fills the whole client white anyway.
        return 1;  // painting covers the whole client
    case WM_GETOBJECT:
        // A zero answer means the request was not handled and falls through to DefWindowProc.
        if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, DescribeGraph)) return answer;
        break;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zev
