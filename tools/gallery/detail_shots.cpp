// Gallery shots of the status window as a printer driver opens it: PrStartView of the installed
// zevcore.dll runs on a thread of its own against the printer simulator, the gallery plays the
// printing side (the monitor map file held, statuses handed over through the registry mailbox),
// and the window is pictured in its main states: searching, the ready printer, out of paper and
// offline in the spooler.
#include <windows.h>

#include <string>
#include <vector>

#include "support/sample_printers.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/launched_window.h"
#include "zevcore.h"

namespace zev::gallery {

namespace {

const std::wstring kPrinter = kLaunchedDetailPrinter;
constexpr int kTitle = 384;

LaunchedWindow& Launched() {
    static LaunchedWindow window(kPrinter, ZEV_VIEW_DETAIL);
    return window;
}

HWND Searching() { return Launched().Picture(kTitle, L"Getting the printer status."); }

HWND Hand(const std::vector<uint8_t>& reply, const std::wstring& title) {
    LaunchedWindow& w = Launched();
    if (!w.Mailbox()) return nullptr;
    w.Mailbox()->WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1);
    return w.Picture(kTitle, title);
}

HWND Ready() { return Hand(GalleryReply(0x04, -1), L"Ready."); }
HWND PaperOut() { return Hand(GalleryReply(0x00, 0x06), L"Out of paper."); }

HWND Offline() {
    LaunchedWindow& w = Launched();
    if (!w.Mailbox()) return nullptr;
    test::SetPrinterWorkOffline(kPrinter, true);
    w.Mailbox()->WriteComStatus(0);  // the printing side cannot reach the printer
    return w.Picture(kTitle, L"The printer is set to work offline.");
}

}  // namespace

ZEV_GALLERY_SHOT(L"status_window_launched_searching", Searching);
ZEV_GALLERY_SHOT(L"status_window_launched_ready", Ready);
ZEV_GALLERY_SHOT(L"status_window_launched_paper_out", PaperOut);
ZEV_GALLERY_SHOT(L"status_window_launched_offline", Offline);

}  // namespace zev::gallery
