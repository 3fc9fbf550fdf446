// The picture gallery: each shot builds windows of the system in one of their main states, the
// gallery program redraws them, reads their pixels and writes NAME.bmp; scripts/screenshots.sh
// turns the pictures into docs/images/NAME.png.
//
// Adding a picture is one line in a shot file of the gallery:
//     ZEV_GALLERY_SHOT(L"status_window_detail", BuildStatusWindowDetail);
// where the builder creates its windows on the calling thread and returns the window whose
// client area is the picture. The gallery destroys that window's top-level window afterwards.
#pragma once

#include <windows.h>

namespace zev::test {
struct Image;
}

namespace zev::gallery {

using ShotBuilder = HWND (*)();

struct ShotRegistration {
    ShotRegistration(const wchar_t* name, ShotBuilder build);
};

// A plain top-level window (no caption) of width x height in the dialog colour, shown at the
// gallery's place on the screen; children go into it.
HWND NewCanvas(int width, int height);
// A canvas (topmost) showing a copy of the pixels read from the screen; null for an empty image.
// The canvas of the previous call loses its picture, so take one shot at a time.
HWND CanvasOfImage(const test::Image& image);
// A static text label centred in the rectangle, in the dialog font.
HWND Label(HWND parent, const wchar_t* text, int x, int y, int width, int height = 16);

}  // namespace zev::gallery

#define ZEV_GALLERY_CONCAT2(a, b) a##b
#define ZEV_GALLERY_CONCAT(a, b) ZEV_GALLERY_CONCAT2(a, b)
#define ZEV_GALLERY_SHOT(name, builder) \
    static const ::zev::gallery::ShotRegistration ZEV_GALLERY_CONCAT(g_galleryShot, __LINE__)(name, builder)
