// The sample print of the ink package pop-up: the package picture on one page of the printer, at
// the physical size it has on screen, centred in an area 80 mm wide and 100 mm high at the page's
// top left.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_resource.h"

namespace zev {

// What a print did, for the trace and for tests.
struct SamplePrintResult {
    bool dcCreated = false;
    bool documentStarted = false;
    bool pageStarted = false;
    bool pictureDrawn = false;
    bool ended = false;  // page and document ended, or the document aborted
    int x = 0;           // destination of the picture in printer pixels
    int y = 0;
    int width = 0;
    int height = 0;
};

// The destination of a picture of w by h screen pixels: scale factors sx, sy (printer pixels per
// screen pixel) and dots per millimetre dx, dy of the printer. Negative positions become 0.
struct PrintPlacement {
    int x;
    int y;
    int width;
    int height;
};
PrintPlacement PlaceSamplePicture(int w, int h, double sx, double sy, double dx, double dy);

// The user's default device mode of a printer (level 9, else 8, else the printer's level 2), in a
// buffer of the size the spooler gave; empty when none can be had.
std::vector<BYTE> DefaultDevMode(const std::wstring& printerName);

// Prints bitmap resource bitmapId of module on printerName; documentName is cut to 127
// characters; screenDpiX/Y are the resolution of the window that shows the picture.
SamplePrintResult PrintSamplePicture(const std::wstring& printerName, const std::wstring& documentName,
                                     HMODULE module, uint16_t bitmapId, int screenDpiX, int screenDpiY);

// A bitmap resource of a module with its checked layout.
struct DibResource {
    const uint8_t* data = nullptr;
    DibLayout layout;
};
bool FindDibResource(HMODULE module, uint16_t bitmapId, DibResource& out);

}  // namespace zev
