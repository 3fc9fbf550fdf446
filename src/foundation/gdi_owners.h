// RAII owners for the user-interface and drawing resources: GDI objects of each kind, icons,
// menus, windows, window classes, hooks, printer DCs, objects selected into a DC, paint and
// window DCs. Like the owners of scoped_handle.h, each gives its resource back exactly once, on
// every path out of a scope (Wine cannot count GDI or USER objects, so tests cannot catch a leak).
#pragma once

#include <windows.h>

#include <utility>

#include "foundation/scoped_handle.h"

namespace zev {

namespace traits {
// Pens, brushes, fonts, bitmaps, palettes and regions: DeleteObject, kept in their own type.
template <typename H>
struct TypedGdiObject {
    static H Invalid() noexcept { return nullptr; }
    static bool IsValid(H h) noexcept { return h != nullptr; }
    static void Close(H h) noexcept { ::DeleteObject(h); }
};
struct Icon {  // CreateIcon*, LoadImage(IMAGE_ICON) without LR_SHARED, CopyIcon
    static HICON Invalid() noexcept { return nullptr; }
    static bool IsValid(HICON h) noexcept { return h != nullptr; }
    static void Close(HICON h) noexcept { ::DestroyIcon(h); }
};
struct Menu {  // a menu that is not attached to a window
    static HMENU Invalid() noexcept { return nullptr; }
    static bool IsValid(HMENU h) noexcept { return h != nullptr; }
    static void Close(HMENU h) noexcept { ::DestroyMenu(h); }
};
struct Window {
    static HWND Invalid() noexcept { return nullptr; }
    static bool IsValid(HWND h) noexcept { return h != nullptr; }
    static void Close(HWND h) noexcept { ::DestroyWindow(h); }
};
struct Hook {
    static HHOOK Invalid() noexcept { return nullptr; }
    static bool IsValid(HHOOK h) noexcept { return h != nullptr; }
    static void Close(HHOOK h) noexcept { ::UnhookWindowsHookEx(h); }
};
struct PrinterDC {  // CreateDCW for a printer
    static HDC Invalid() noexcept { return nullptr; }
    static bool IsValid(HDC dc) noexcept { return dc != nullptr; }
    static void Close(HDC dc) noexcept { ::DeleteDC(dc); }
};
}  // namespace traits

using ScopedPen = ScopedResource<HPEN, traits::TypedGdiObject<HPEN>>;
using ScopedBrush = ScopedResource<HBRUSH, traits::TypedGdiObject<HBRUSH>>;
using ScopedFont = ScopedResource<HFONT, traits::TypedGdiObject<HFONT>>;
using ScopedBitmap = ScopedResource<HBITMAP, traits::TypedGdiObject<HBITMAP>>;
using ScopedPalette = ScopedResource<HPALETTE, traits::TypedGdiObject<HPALETTE>>;
using ScopedRegion = ScopedResource<HRGN, traits::TypedGdiObject<HRGN>>;
using ScopedIcon = ScopedResource<HICON, traits::Icon>;
using ScopedMenu = ScopedResource<HMENU, traits::Menu>;
using ScopedWindow = ScopedResource<HWND, traits::Window>;
using ScopedHook = ScopedResource<HHOOK, traits::Hook>;
using ScopedPrinterDC = ScopedResource<HDC, traits::PrinterDC>;

// An object selected into a DC; the object that was selected before comes back on exit.
class ScopedSelectObject {
public:
    // A region is refused (not selected): for it SelectObject returns a region type, not the
    // previous object, so there is nothing to put back. Clip with SelectClipRgn instead.
    ScopedSelectObject(HDC dc, HGDIOBJ object) noexcept
        : m_dc(dc),
          m_old(dc && object && ::GetObjectType(object) != OBJ_REGION ? ::SelectObject(dc, object) : nullptr) {}
    ~ScopedSelectObject() {
        if (m_old && m_old != HGDI_ERROR) ::SelectObject(m_dc, m_old);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    // Whether the selection took place.
    bool Selected() const noexcept { return m_old && m_old != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A palette selected (and realized) in a DC; the previous palette comes back on exit.
class ScopedSelectPalette {
public:
    ScopedSelectPalette(HDC dc, HPALETTE palette, bool background = false) noexcept
        : m_dc(dc), m_old(dc && palette ? ::SelectPalette(dc, palette, background) : nullptr) {
        if (m_old) ::RealizePalette(dc);
    }
    ~ScopedSelectPalette() {
        if (m_old) ::SelectPalette(m_dc, m_old, TRUE);
    }
    ScopedSelectPalette(const ScopedSelectPalette&) = delete;
    ScopedSelectPalette& operator=(const ScopedSelectPalette&) = delete;

private:
    HDC m_dc;
    HPALETTE m_old;
};

// SaveDC on entry, RestoreDC on exit: pens, brushes, modes and colours set in between go away.
class ScopedSaveDC {
public:
    explicit ScopedSaveDC(HDC dc) noexcept : m_dc(dc), m_saved(dc ? ::SaveDC(dc) : 0) {}
    ~ScopedSaveDC() {
        if (m_saved) ::RestoreDC(m_dc, m_saved);
    }
    ScopedSaveDC(const ScopedSaveDC&) = delete;
    ScopedSaveDC& operator=(const ScopedSaveDC&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

// BeginPaint .. EndPaint of one WM_PAINT.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(::BeginPaint(hwnd, &m_ps)) {}
    ~ScopedPaint() { ::EndPaint(m_hwnd, &m_ps); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
    HDC Get() const noexcept { return m_dc; }
    const PAINTSTRUCT& Info() const noexcept { return m_ps; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc;
};

// The client DC of a window (GetDC), or of the screen for none, given back with ReleaseDC.
class ScopedGetDC : public ScopedWindowDC {
public:
    explicit ScopedGetDC(HWND hwnd) noexcept : ScopedWindowDC(hwnd, ::GetDC(hwnd)) {}
};

// A registered window class, unregistered on exit (which fails harmlessly while windows of the
// class still exist).
class ScopedWindowClass {
public:
    ScopedWindowClass() noexcept = default;
    ~ScopedWindowClass() { Reset(); }
    ScopedWindowClass(const ScopedWindowClass&) = delete;
    ScopedWindowClass& operator=(const ScopedWindowClass&) = delete;
    ScopedWindowClass(ScopedWindowClass&& other) noexcept
        : m_atom(std::exchange(other.m_atom, ATOM{0})), m_instance(other.m_instance) {}
    ScopedWindowClass& operator=(ScopedWindowClass&& other) noexcept {
        if (this != &other) {
            Reset();
            m_atom = std::exchange(other.m_atom, ATOM{0});
            m_instance = other.m_instance;
        }
        return *this;
    }

    // Registers the class; false (and nothing held) when RegisterClassExW fails.
    bool Register(const WNDCLASSEXW& wc) noexcept {
        Reset();
        m_atom = ::RegisterClassExW(&wc);
        m_instance = wc.hInstance;
        return m_atom != 0;
    }
    void Reset() noexcept {
        if (m_atom) ::UnregisterClassW(MAKEINTATOM(m_atom), m_instance);
        m_atom = 0;
    }
    ATOM Atom() const noexcept { return m_atom; }
    explicit operator bool() const noexcept { return m_atom != 0; }

private:
    ATOM m_atom = 0;
    HINSTANCE m_instance = nullptr;
};

}  // namespace zev
