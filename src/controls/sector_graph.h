// The sector graph: a semicircular gauge window of class "ZEVRemainInkViewClass" (window text
// "CSectorGraph") drawn in place of a placeholder control of a dialog. The system never changes
// its value, so it shows its initial, inactive look: a grey half ellipse with its needle at the
// value-0 end, on the left, and a hub.
//
// The class is registered by the first graph and unregistered, after its window is destroyed,
// by the graph's destruction. Each window reaches its graph through its own user data, so two
// graphs never paint each other's geometry.
#pragma once

#include <windows.h>

#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"

namespace zev {

class CSectorGraph {
public:
    static constexpr wchar_t kClassName[] = L"ZEVRemainInkViewClass";
    static constexpr wchar_t kWindowText[] = L"CSectorGraph";

    struct Geometry {
        RECT client{};
        int centreX = 0;
        int baseline = 0;
        int radiusX = 0;
        int radiusY = 0;
        POINT needle{};  // end of the needle; not drawn while either coordinate is 0
    };

    CSectorGraph() noexcept = default;
    ~CSectorGraph();
    CSectorGraph(const CSectorGraph&) = delete;
    CSectorGraph& operator=(const CSectorGraph&) = delete;

    // Covers control id of owner with the graph (the control is hidden). False when the control
    // is missing or the window cannot be made; the object then stays empty.
    bool Create(HWND owner, int controlId, DWORD style = WS_CHILD | WS_VISIBLE);
    HWND Window() const noexcept { return m_window.Get(); }
    Geometry GetGeometry();

    // The geometry of a client rectangle for the value 0.
    static Geometry ComputeGeometry(const RECT& client) noexcept;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);

    HWND m_owner = nullptr;
    int m_controlId = 0;
    COLORREF m_outline = RGB(0, 0, 0);
    COLORREF m_face = RGB(0x99, 0x99, 0x99);
    COLORREF m_needle = RGB(0, 0, 0);
    COLORREF m_hub = RGB(0, 0, 0);
    int m_value = 0;
    CriticalSection m_lock;  // guards the geometry
    Geometry m_geometry;
    ScopedWindowClass m_class;
    ScopedWindow m_window;
};

}  // namespace zev
