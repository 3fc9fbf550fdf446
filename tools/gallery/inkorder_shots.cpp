// Gallery shots of ink ordering: the ink order dialog of the sample package in English (message
// style 1, ink running low) and German (style 3, ink run out) for the nine-ink printer, and the
// ink package pop-up (second version) with its picture. The dialogs run their own loops on a
// thread of their own; each shot copies the screen where the dialog is.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "controls/modeless_dialog.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "inkorder/ink_order_call.h"
#include "inkorder/inkorder_ids.h"
#include "inkorder/package_popup.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"

namespace zev::gallery {

namespace {

constexpr wchar_t kGalleryKey[] = L"Software\\ORVIK\\ZEVA\\ZEVData\\GalleryInkOrder";

ScopedLibrary SampleModule(const wchar_t* name) {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return ScopedLibrary();
    return ScopedLibrary(::LoadLibraryExW((installed.driverDir + L"\\" + name).c_str(), nullptr,
                                          LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

// Runs body (which shows a dialog with its own loop) on a thread; once a dialog with control
// markerId is on screen, copies it and closes it with closeId.
HWND ShotOfDialog(const std::function<void()>& body, int markerId, int closeId) {
    std::thread thread(body);
    HWND dialog = nullptr;
    test::WaitFor([&] { return (dialog = test::FindDialogWithControl(markerId)) != nullptr; }, 30000);
    HWND canvas = nullptr;
    if (dialog != nullptr) {
        ::SetWindowPos(dialog, HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        RECT r{};
        ::GetWindowRect(dialog, &r);
        canvas = CanvasOfScreen(r);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(closeId, BN_CLICKED), 0);
    }
    thread.join();
    return canvas;
}

HWND InkOrder(const wchar_t* module, const wchar_t* type, const wchar_t* levels) {
    // The package is installed (which may take a while) before the dialog's thread waits for it.
    const ScopedLibrary resources = SampleModule(module);
    return ShotOfDialog(
        [&] {
            const test::SamplePrinter& p = test::SampleNineInk();
            InkOrderNotice notice;
            notice.printerName = p.printerName;
            notice.driverName = p.driverName;
            notice.portName = p.portName;
            notice.modelId = p.modelId;
            notice.type = *OrderTypeOfNotice(std::u16string_view(reinterpret_cast<const char16_t*>(type), wcslen(type)));
            notice.inkLevels = levels;
            notice.notifyCodes = L"061201080502030104";
            notice.inkCodes = L"071511100603040105";
            if (resources) ExpInkOrderDoModal(resources.Get(), notice, kGalleryKey);
        },
        IDC_IO_REMIND_LATER, IDC_IO_CANCEL);
}

HWND InkOrderLowEnglish() {
    return InkOrder(L"ZVRESENU.DLL", L"AUTO10", L"3C0900FE5014285A46");
}

HWND InkOrderEmptyGerman() {
    return InkOrder(L"ZVRESDEU.DLL", L"AUTO00", L"3C0A00FE5014285A46");
}

HWND PackagePopup() {
    CRegKey(HKEY_CURRENT_USER, (std::wstring(kGalleryKey) + L"\\IC_JP\\PopupInk03").c_str(), true)
        .WriteString(L"Color", L"M");
    const ScopedLibrary resources = SampleModule(L"ZVRESENU.DLL");
    const ScopedLibrary pictures = SampleModule(L"ZVBMP.DLL");
    return ShotOfDialog(
        [&] {
            PackageRequest request;
            request.printerName = test::SampleFourInk().printerName;
            request.inkNumber = L"03";
            request.kindText = L"Low";
            request.modelId = L"ZV4100";
            request.siteNumber = L"77";
            request.shopFormat = L"https://shop.example/zv/ink?model=%s&ink=%s&site=%s";
            request.targetKey = kGalleryKey;
            if (!resources || !pictures) return;
            CMainFrame2 popup(resources.Get(), pictures.Get(), request);
            popup.Run();
        },
        IDC_PKG_PICTURE, IDC_PKG_CLOSE);
}

}  // namespace

ZEV_GALLERY_SHOT(L"ink_order_dialog_low", InkOrderLowEnglish);
ZEV_GALLERY_SHOT(L"ink_order_dialog_empty_deu", InkOrderEmptyGerman);
ZEV_GALLERY_SHOT(L"package_popup", PackagePopup);

}  // namespace zev::gallery
