/*
 * Prints one bitmap resource on a single page of a printer. DefaultDevMode fetches a device mode,
 * and PrintSamplePicture creates the printer DC from it and starts a document and a page. It then
 * places the picture with PlaceSamplePicture, draws it with StretchDIBits, and ends the page and
 * the document. Each step sets its flag in the result, and a failing step stops there, after
 * aborting the document if the page could not start.
 */
#include "inkorder/sample_print.h"

#include <cmath>
#include <vector>

#include "foundation/gdi_owners.h"
#include "foundation/scoped_handle.h"
#include "foundation/trace_scope.h"

namespace zev {

namespace {

constexpr double kAreaWidthMm = 80.0;
constexpr double kAreaHeightMm = 100.0;
constexpr double kMmPerInch = 25.4;
constexpr size_t kMaxDocumentName = 127;

// The device mode of one level of GetPrinterW, copied out of the spooler's answer.
std::vector<BYTE> DevModeOfLevel(HANDLE printer, DWORD level) {
    DWORD needed = 0;
    ::GetPrinterW(printer, level, nullptr, 0, &needed);
    if (needed == 0) return {};
    std::vector<BYTE> info(needed);
    if (!::GetPrinterW(printer, level, info.data(), needed, &needed)) return {};
    const DEVMODEW* mode = nullptr;
    switch (level) {
    case 9: mode = reinterpret_cast<const PRINTER_INFO_9W*>(info.data())->pDevMode; break;
    case 8: mode = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode; break;
    case 2: mode = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode; break;
    default: break;
    }
    if (mode == nullptr) return {};
    // The device mode lies inside the spooler's buffer: its sizes are checked against what is left.
    const auto* first = reinterpret_cast<const BYTE*>(mode);
    const BYTE* end = info.data() + info.size();
    if (first < info.data() || first >= end) return {};
    const size_t room = static_cast<size_t>(end - first);
    // dmDriverExtra must be readable before the total is formed from it. A dmSize below dmFields
    // is rejected, and so is a total larger than the room: dmSize 220 with 40 extra bytes needs
    // 260 bytes left.
    if (room < offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) return {};
    const size_t size = static_cast<size_t>(mode->dmSize) + mode->dmDriverExtra;
    if (mode->dmSize < offsetof(DEVMODEW, dmFields) || size > room) return {};
    return std::vector<BYTE>(first, first + size);
}

}  // namespace

PrintPlacement PlaceSamplePicture(int w, int h, double sx, double sy, double dx, double dy) {
    PrintPlacement p{};
    // The offset is half of what the area width in printer pixels (80 × dx) leaves beside the
    // scaled picture. At 600 dpi with a 96 dpi screen, sx = 6.25 and dx ≈ 23.62, so a picture 200
    // pixels wide becomes 1250 pixels and x = trunc((1889.8 − 1250) / 2) = 319.
    p.x = static_cast<int>(std::trunc(dx * (kAreaWidthMm - w * sx / dx) * 0.5));
    p.y = static_cast<int>(std::trunc(dy * (kAreaHeightMm - h * sy / dy) * 0.5));
    // A picture larger than the area would get a negative offset; it is pinned to the page's
    // top-left corner and may run past the area.
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    p.width = static_cast<int>(std::trunc(w * sx));
    p.height = static_cast<int>(std::trunc(h * sy));
    return p;
}

std::vector<BYTE> DefaultDevMode(const std::wstring& printerName) {
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.Put(), nullptr)) return {};
    for (const DWORD level : {9u, 8u, 2u}) {
        std::vector<BYTE> mode = DevModeOfLevel(printer.Get(), level);
        if (!mode.empty()) return mode;
    }
    return {};
}

bool FindDibResource(HMODULE module, uint16_t bitmapId, DibResource& out) {
    if (module == nullptr || bitmapId == 0) return false;
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(bitmapId), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
    if (data == nullptr) return false;
    // ReadDibLayout checks the data against the resource's size, and out is filled only when that
    // succeeds, so it is untouched on failure.
    const std::optional<DibLayout> layout = ReadDibLayout(data, ::SizeofResource(module, found));
    if (!layout) return false;
    out.data = data;
    out.layout = *layout;
    return true;
}

SamplePrintResult PrintSamplePicture(const std::wstring& printerName, const std::wstring& documentName,
                                     HMODULE module, uint16_t bitmapId, int screenDpiX, int screenDpiY) {
    CTraceScope trace(L"PrintSamplePicture");
    SamplePrintResult result;
    if (module == nullptr || bitmapId == 0 || screenDpiX <= 0 || screenDpiY <= 0) return result;
    std::vector<BYTE> mode = DefaultDevMode(printerName);
    if (mode.empty()) {
        trace.Printf(L"no device mode for %s", printerName.c_str());
        return result;
    }
    ScopedPrinterDC dc(::CreateDCW(nullptr, printerName.c_str(), nullptr, reinterpret_cast<DEVMODEW*>(mode.data())));
    trace.Printf(L"CreateDC: %p (%u)", static_cast<void*>(dc.Get()), ::GetLastError());
    if (!dc) return result;
    result.dcCreated = true;

    const std::wstring name = documentName.substr(0, kMaxDocumentName);
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = name.c_str();
    const int job = ::StartDocW(dc.Get(), &doc);
    trace.Printf(L"StartDoc: %d (%u)", job, ::GetLastError());
    if (job <= 0) return result;
    result.documentStarted = true;
    const int page = ::StartPage(dc.Get());
    trace.Printf(L"StartPage: %d (%u)", page, ::GetLastError());
    // The document has already started, so a failed page aborts it rather than leaving the job
    // open, and ended records whether the abort worked.
    if (page <= 0) {
        result.ended = ::AbortDoc(dc.Get()) > 0;
        return result;
    }
    result.pageStarted = true;

    // The screen DPI was checked as positive above; dx and dy are checked below before use,
    // because PlaceSamplePicture divides by them.
    const double sx = static_cast<double>(::GetDeviceCaps(dc.Get(), LOGPIXELSX)) / screenDpiX;
    const double sy = static_cast<double>(::GetDeviceCaps(dc.Get(), LOGPIXELSY)) / screenDpiY;
    const double dx = ::GetDeviceCaps(dc.Get(), LOGPIXELSX) / kMmPerInch;
    const double dy = ::GetDeviceCaps(dc.Get(), LOGPIXELSY) / kMmPerInch;
    DibResource dib;
    // A missing or unreadable picture still ends a blank page and the document; pictureDrawn then
    // stays false.
    if (FindDibResource(module, bitmapId, dib) && dx > 0 && dy > 0) {
        const DibLayout& l = dib.layout;
        const PrintPlacement p = PlaceSamplePicture(l.width, l.height, sx, sy, dx, dy);
        result.x = p.x;
        result.y = p.y;
        result.width = p.width;
        result.height = p.height;
        const int lines = ::StretchDIBits(dc.Get(), p.x, p.y, p.width, p.height, 0, 0, l.width, l.height,
                                          dib.data + l.bitsOffset, reinterpret_cast<const BITMAPINFO*>(dib.data),
                                          DIB_RGB_COLORS, SRCCOPY);
        // StretchDIBits returns the scan lines drawn, so both 0 and GDI_ERROR count as not drawn.
        result.pictureDrawn = lines > 0 && lines != static_cast<int>(GDI_ERROR);
        trace.Printf(L"StretchDIBits: %d at %d,%d size %d x %d", lines, p.x, p.y, p.width, p.height);
    }
    const int endPage = ::EndPage(dc.Get());
    const int endDoc = ::EndDoc(dc.Get());
    trace.Printf(L"EndPage: %d, EndDoc: %d (%u)", endPage, endDoc, ::GetLastError());
    // EndDoc is called even when EndPage failed, and ended needs both calls to succeed.
    result.ended = endPage > 0 && endDoc > 0;
    return result;
}

}  // namespace zev
