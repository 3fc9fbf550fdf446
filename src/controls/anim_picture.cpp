/*
 * Draws a dialog's static control as a bitmap picture from a resource module by subclassing it and
 * handling WM_TIMER, WM_PAINT, WM_GETOBJECT and WM_NCDESTROY in Proc. The setters only change
 * state and invalidate; Paint rebuilds the picture from that state on every WM_PAINT, finding the
 * bitmap resource afresh, resizing the window to it and drawing the state icon and overlay on top.
 * One timer drives all three animations in OnTimer: frame advance, overlay blink and state icon
 * blink. StartTimer needs a window, so the timer can only start after Attach.
 */
#include "controls/anim_picture.h"

#include <oleacc.h>

#include <new>

#include "controls/dib_resource.h"
#include "foundation/accessible_control.h"

namespace zev {

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);  // magenta pixels are left out
constexpr std::uint32_t kPaletteColours = 256;

// A bitmap resource of the module, its layout checked against the resource's size.
struct DibResource {
    const std::uint8_t* data = nullptr;
    DibLayout layout;
};

std::optional<DibResource> FindDib(HINSTANCE module, WORD id) {
    // A zero id means no bitmap is set: nothing is looked up and Paint draws nothing.
    if (!module || !id) return std::nullopt;
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (!info) return std::nullopt;
    HGLOBAL loaded = ::LoadResource(module, info);
    const auto* data = loaded ? static_cast<const std::uint8_t*>(::LockResource(loaded)) : nullptr;
    if (!data) return std::nullopt;
    // The locked pointer is used without unlocking; a locked resource stays valid while the module
    // is loaded.
    const auto layout = ReadDibLayout(data, ::SizeofResource(module, info));
    if (!layout) return std::nullopt;
    return DibResource{data, *layout};
}

// A palette of the bitmap's own 256 colours, for palette displays of 5 to 8 bits per pixel.
HPALETTE PaletteFor(HDC dc, const DibResource& dib) {
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL);
    // Only a 256-colour bitmap on a palette device gets a palette; in every other case nullptr is
    // returned.
    if (dib.layout.colours != kPaletteColours || bits < 5 || bits > 8 || !(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return nullptr;
    // Laid out like LOGPALETTE but with room for all 256 entries; 0x300 is the version value
    // LOGPALETTE takes.
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[kPaletteColours];
    } pal{0x300, kPaletteColours, {}};
    const std::uint8_t* table = dib.data + dib.layout.tableOffset;  // blue, green, red, reserved
    for (std::uint32_t i = 0; i < kPaletteColours; ++i)
        pal.entries[i] = PALETTEENTRY{table[i * 4 + 2], table[i * 4 + 1], table[i * 4], 0};
    return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&pal));
}

// The control's window grows or shrinks so that its client area is width x height.
void FitClient(HWND hwnd, int width, int height) {
    RECT client, window;
    ::GetClientRect(hwnd, &client);
    if (client.right == width && client.bottom == height) return;
    ::GetWindowRect(hwnd, &window);
    // The frame is window size minus client size: a 70x60 window with a 64x48 client has a 6x12
    // frame, so a 32x32 picture gets a 38x44 window.
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    ::SetWindowPos(hwnd, nullptr, 0, 0, width + frameX, height + frameY,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A picture is a graphic named by its label.
AccessibleFacts DescribePicture(HWND hwnd, const void*) {
    AccessibleFacts facts;
    facts.name = AccessibleLabelOf(hwnd);
    facts.role = ROLE_SYSTEM_GRAPHIC;
    facts.stateAdded = STATE_SYSTEM_READONLY;
    return facts;
}

}  // namespace

CAnimPicture::~CAnimPicture() { Detach(); }

bool CAnimPicture::Attach(HWND control, bool transparent) noexcept {
    m_transparent = transparent;
    if (!control) control = m_hwnd;
    // Attaching to the window already subclassed succeeds without subclassing it twice; with
    // neither an argument nor a stored window it fails.
    if (!control || control == m_subclass.Window()) return control != nullptr;
    if (!m_subclass.Attach(control, this, Proc)) return false;
    m_hwnd = control;
    return true;
}

void CAnimPicture::Detach() noexcept {
    // These steps run while m_hwnd still names the window, since StopTimer needs it for KillTimer.
    ForgetAccessibleOwner(this);
    StopTimer();
    m_subclass.Detach();
    m_hwnd = nullptr;
}

void CAnimPicture::SetSize(int width, int height) noexcept {
    m_width = width;
    m_height = height;
}

void CAnimPicture::SetBitmap(WORD id) noexcept {
    // Repeating the current id invalidates nothing.
    if (id == m_bitmapId) return;
    m_bitmapId = id;
    Invalidate(true);
}

int CAnimPicture::SetBitmaps(int count, const WORD* ids) noexcept {
    // The animation stops and the old list is dropped before the new one is checked, so an empty
    // or null list leaves the current bitmap shown as a still picture.
    StopTimer();
    m_frames.clear();
    m_frameIndex = 0;
    if (count <= 0 || !ids) return 0;
    if (count == 1) {
        SetBitmap(ids[0]);
        return 1;
    }
    try {
        m_frames.assign(ids, ids + count);
    } catch (const std::bad_alloc&) {
        m_frames.clear();
        // When the copy fails, the last id is shown as a still picture.
        SetBitmap(ids[count - 1]);
        return 0;
    }
    SetBitmap(m_frames[0]);
    // With two or more frames the first is shown now, and each timer tick moves to the next,
    // wrapping to the first.
    StartTimer();
    return 1;
}

void CAnimPicture::SetOverlay(const Overlay* overlay) noexcept {
    // The overlay is copied, so the caller's structure need not outlive the call; null clears it
    // to all zeros.
    m_overlay = overlay ? *overlay : Overlay{};
    if (m_overlay.blink) {
        if (!m_timer) StartTimer();
    } else if (m_frames.empty()) {
        StopTimer();
    }
    // A new overlay starts in its visible phase whenever it has an icon.
    m_overlayVisible = m_overlay.iconId != 0;
    Invalidate(false);
}

void CAnimPicture::SetStateIcon(WORD id, bool restart) noexcept {
    // A new state icon restarts the timer and is loaded once at the drawing size; id 0 leaves
    // neither timer nor icon.
    if (id != m_stateIconId) {
        m_stateIconVisible = true;
        m_stateIconId = id;
        StopTimer();
        if (id) StartTimer();
        m_stateIcon.Reset(m_module && id ? static_cast<HICON>(::LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                                          m_width, m_height, 0))
                                         : nullptr);
        Invalidate(false);
    } else if (restart) {
        StopTimer();
        if (id) {
            StartTimer();
            m_stateIconVisible = true;
        }
    }
}

void CAnimPicture::StartTimer() noexcept {
    // m_timer is set only when SetTimer succeeded; StopTimer relies on it to know whether a timer
    // exists.
    if (m_hwnd && ::SetTimer(m_hwnd, kTimerId, m_period, nullptr)) m_timer = kTimerId;
}

void CAnimPicture::StopTimer() noexcept {
    if (m_timer && m_hwnd) ::KillTimer(m_hwnd, kTimerId);
    m_timer = 0;
}

void CAnimPicture::Invalidate(bool erase) noexcept {
    if (m_hwnd) ::InvalidateRect(m_hwnd, nullptr, erase);
}

void CAnimPicture::OnTimer() noexcept {
    bool changed = false;
    if (m_overlay.iconId && m_overlay.blink) {
        m_overlayVisible = !m_overlayVisible;
        changed = true;
    }
    if (!m_frames.empty()) {
        m_frameIndex = (m_frameIndex + 1) % static_cast<int>(m_frames.size());
        m_bitmapId = m_frames[m_frameIndex];
        changed = true;
    }
    if (m_stateIconId) {
        // A hidden state icon becomes visible again; the invalidation here also covers any overlay
        // or frame change made above, so the early return loses nothing.
        if (!m_stateIconVisible) {
            m_stateIconVisible = true;
            Invalidate(false);
            return;
        }
        m_stateIconVisible = false;
        changed = true;
    }
    if (changed) Invalidate(false);
}

void CAnimPicture::Paint(HDC dc) noexcept {
    // The resource is looked up on every paint, so SetModule or SetBitmap take effect at the next
    // WM_PAINT.
    const auto dib = FindDib(m_module, m_bitmapId);
    if (!dib) return;
    // The window always fits the whole bitmap, even when SetSize asks for less: a 64x48 bitmap
    // with SetSize(32, 0) gets a 64x48 client and is drawn 32x48.
    FitClient(m_hwnd, dib->layout.width, dib->layout.height);
    // The drawing size, within the bitmap: the picture is copied, not stretched.
    const int width = m_width > 0 && m_width < dib->layout.width ? m_width : dib->layout.width;
    const int height = m_height > 0 && m_height < dib->layout.height ? m_height : dib->layout.height;

    // These owners are destroyed in reverse order of declaration, so the palette selection ends
    // before the palette itself goes.
    ScopedPalette palette(PaletteFor(dc, *dib));
    ScopedSelectPalette selected(dc, palette.Get());
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib->data);
    ScopedBitmap bitmap(::CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, dib->data + dib->layout.bitsOffset, info,
                                         DIB_RGB_COLORS));
    ScopedMemoryDC memory(::CreateCompatibleDC(dc));
    if (bitmap && memory) {
        ScopedSelectObject source(memory.Get(), bitmap.Get());
        // The whole client is filled first, because the left-out pixels would otherwise keep
        // whatever was drawn there before.
        if (m_transparent) {
            RECT client;
            ::GetClientRect(m_hwnd, &client);
            ::FillRect(dc, &client, m_background ? m_background : ::GetSysColorBrush(COLOR_BTNFACE));
            ::TransparentBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, width, height, kTransparent);
        } else {
            ::BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
        }
    }
    // The icons come after the picture so that they lie on top; the overlay is loaded anew each
    // paint, at its own position and size.
    if (m_stateIconVisible && m_stateIcon) ::DrawIconEx(dc, 0, 0, m_stateIcon.Get(), 0, 0, 0, nullptr, DI_NORMAL);
    if (m_overlayVisible && m_overlay.iconId) {
        ScopedIcon icon(static_cast<HICON>(::LoadImageW(m_module, MAKEINTRESOURCEW(m_overlay.iconId), IMAGE_ICON,
                                                        m_overlay.width, m_overlay.height, 0)));
        if (icon) ::DrawIconEx(dc, m_overlay.x, m_overlay.y, icon.Get(), m_overlay.width, m_overlay.height, 0, nullptr, DI_NORMAL);
    }
}

LRESULT CAnimPicture::Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<CAnimPicture*>(owner);
    switch (msg) {
    case WM_TIMER:
        // Only this class's timer id is handled; other timers on the control pass on unchanged.
        if (wParam == kTimerId) self->OnTimer();
        break;
    case WM_PAINT: {
        {
            // The inner scope ends painting before the message goes on to the control's own
            // procedure.
            ScopedPaint paint(hwnd);
            self->Paint(paint.Get());
        }
        break;  // then to the control's own procedure, as every message
    }
    case WM_GETOBJECT:
        if (const LRESULT answer = AnswerGetObject(hwnd, wParam, lParam, DescribePicture, self)) return answer;
        break;
    case WM_NCDESTROY:
        // The window's last message: the timer is stopped and the subclass removed while the
        // window still exists, and the message then still reaches the previous procedure.
        self->Detach();
        break;
    default:
        break;
    }
    return WindowSubclass::CallPrevious(hwnd, msg, wParam, lParam);
}

}  // namespace zev
