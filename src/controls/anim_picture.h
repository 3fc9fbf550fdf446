// A picture control made of an ordinary static control of a dialog: a bitmap from a resource
// module, optionally animated through a list of bitmaps, with a blinking icon overlay and a
// blinking state icon. Attach takes over the control's window procedure; every message still
// goes on to the control's own procedure afterwards. All timers use timer id 20 on the control.
//
// The resource module is given by the caller (the core's current picture module: its bitmap
// library when loaded, else its resource library); without one nothing is drawn. Bitmaps are read
// from the module's resources and checked against the resource's size before use.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "foundation/window_subclass.h"
#include "foundation/gdi_owners.h"

namespace zev {

class CAnimPicture {
public:
    static constexpr UINT_PTR kTimerId = 20;

    // An icon drawn over the picture, copied as a block: six 32-bit fields.
    struct Overlay {
        std::int32_t iconId;  // 0: no overlay
        std::int32_t x, y, width, height;
        std::int32_t blink;
    };

    explicit CAnimPicture(HINSTANCE module = nullptr) noexcept : m_module(module) {}
    // Stops the timer and gives the control its own procedure back when it still lives.
    ~CAnimPicture();
    CAnimPicture(const CAnimPicture&) = delete;
    CAnimPicture& operator=(const CAnimPicture&) = delete;

    // Stores the transparent flag; with a window (or the one stored before) takes it over.
    bool Attach(HWND control, bool transparent) noexcept;
    void Detach() noexcept;
    HWND Window() const noexcept { return m_hwnd; }

    void SetModule(HINSTANCE module) noexcept { m_module = module; }
    // Drawing size in pixels; 0 draws the bitmap in its own size.
    void SetSize(int width, int height) noexcept;
    // Shows the bitmap (invalidating the control) when it is not the one shown already.
    void SetBitmap(WORD id) noexcept;
    // One id: that bitmap. More: the frames in turn, one per timer period. 0 for an empty list
    // or when the list cannot be kept (then the last id is shown), else 1.
    int SetBitmaps(int count, const WORD* ids) noexcept;
    void SetInterval(UINT milliseconds) noexcept { m_period = milliseconds; }
    // Background of transparent drawing (not owned); none: the button face colour.
    void SetBackground(HBRUSH brush) noexcept { m_background = brush; }
    void SetOverlay(const Overlay* overlay) noexcept;
    void SetStateIcon(WORD id, bool restart) noexcept;

    WORD CurrentBitmap() const noexcept { return m_bitmapId; }
    int FrameIndex() const noexcept { return m_frameIndex; }
    bool TimerRunning() const noexcept { return m_timer != 0; }

private:
    static LRESULT Proc(void* owner, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void StartTimer() noexcept;
    void StopTimer() noexcept;
    void OnTimer() noexcept;
    void Paint(HDC dc) noexcept;
    void Invalidate(bool erase) noexcept;

    HWND m_hwnd = nullptr;
    int m_width = 0;
    int m_height = 0;
    WORD m_bitmapId = 0;
    std::vector<WORD> m_frames;
    int m_frameIndex = 0;
    UINT_PTR m_timer = 0;
    HINSTANCE m_module;
    Overlay m_overlay{};
    bool m_overlayVisible = false;
    WORD m_stateIconId = 0;
    bool m_stateIconVisible = false;
    ScopedIcon m_stateIcon;
    bool m_transparent = false;
    HBRUSH m_background = nullptr;
    UINT m_period = 500;
    WindowSubclass m_subclass;
};

}  // namespace zev
