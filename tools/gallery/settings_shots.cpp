// Gallery shots of the settings: both preferences dialogs, the agent setup wait dialog and the
// entry icon question, for the sample printers, from the sample package's resource modules. Each
// dialog runs modally on a thread of its own, as it does for a driver; its picture is copied from
// the screen into a canvas and the dialog is closed again.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "foundation/driver_key.h"
#include "foundation/gdi_owners.h"
#include "foundation/reg_key.h"
#include "foundation/resource_modules.h"
#include "foundation/resource_paths.h"
#include "foundation/seam.h"
#include "foundation/text_util.h"
#include "settings/entry_icon_dialog.h"
#include "settings/env_dialog2.h"
#include "settings/wait_dialog.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"

namespace zev::gallery {

namespace {

ScopedBitmap g_shown;  // the picture of the last settings shot

PreferencesRequest RequestFor(const test::SamplePrinter& p) {
    PreferencesRequest request{p.printerName, p.driverName, p.portName, p.modelId};
    wchar_t path[kMaxText] = {};
    GetProfilePath(path, kMaxText, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str());
    request.profile = path;
    GetResPath(path, kMaxText, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str());
    request.resourcePath = path;
    GetBmpDllPath(path, kMaxText, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str());
    request.bitmapPath = path;
    return request;
}

// A canvas showing a copy of the image.
HWND CanvasOf(const test::Image& image) {
    if (image.Empty()) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    g_shown.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!g_shown || bits == nullptr) return nullptr;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const COLORREF c = image.pixels[i];
        out[i] = (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
    }
    HWND canvas = NewCanvas(image.width, image.height);
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, image.width,
                                     image.height, canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(g_shown.Get()));
    return canvas;
}

// Runs a modal dialog on a thread of its own, copies the window titled title from the screen, then
// posts it closeMessage and waits for the end.
HWND Shot(const std::function<void()>& runModal, const std::wstring& title, UINT closeMessage, WPARAM closeParam) {
    std::atomic<bool> done{false};
    std::thread modal([&] {
        runModal();
        done = true;
    });
    HWND dialog = nullptr;
    test::WaitFor([&] {
        dialog = ::FindWindowW(L"#32770", title.c_str());
        return dialog != nullptr && ::IsWindowVisible(dialog);
    });
    test::Image image;
    if (dialog != nullptr) {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 2000, &ignored);  // painted by now
        RECT r{};
        ::GetWindowRect(dialog, &r);
        image = test::CaptureScreen(r);
        ::PostMessageW(dialog, closeMessage, closeParam, 0);
    }
    test::WaitFor([&] { return done.load(); }, 15000);
    if (done) modal.join(); else modal.detach();
    return CanvasOf(image);
}

HWND Preferences(const test::SamplePrinter& printer, bool variant) {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return nullptr;
    const PreferencesRequest request = RequestFor(printer);
    CResourceModules modules;
    if (!modules.Load(request.resourcePath.c_str(), request.bitmapPath.c_str())) return nullptr;
    const auto snapshot = modules.Current();
    return Shot(
        [&] {
            if (variant) {
                CZevEnvDlg2(request, snapshot).DoModal();
            } else {
                CZevEnvDlg(request, snapshot).DoModal();
            }
        },
        L"Monitoring Preferences : " + printer.printerName, WM_COMMAND, IDCANCEL);
}

HWND PreferencesFourInk() { return Preferences(test::InstallSamplePrinters().fourInk, false); }
HWND PreferencesSixInk() { return Preferences(test::InstallSamplePrinters().sixInk, true); }

HWND AgentSetupWait() {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return nullptr;
    const PreferencesRequest request = RequestFor(installed.fourInk);
    CResourceModules modules;
    if (!modules.Load(request.resourcePath.c_str(), request.bitmapPath.c_str())) return nullptr;
    const auto snapshot = modules.Current();
    // The setup program is not started for the picture: the dialog waits for its message.
    test::RecordingProgramStarter starter;
    ScopedSeam<ProgramStarter> useStarter(starter);
    CRegKey info(HKEY_LOCAL_MACHINE, kBdApiInfoKey, true, KEY_ALL_ACCESS);
    const bool hadFolder = info.HasValue(kBdApiInstallDirValue);
    if (!hadFolder) info.WriteString(kBdApiInstallDirValue, L"C:\\ORVIK\\BDAPI");
    HWND canvas = Shot([&] { CWaitDlg(nullptr, snapshot, request.driverName, request.printerName).Run(1); },
                       L"Monitoring Preferences", WM_BDAPISETUP_DONE, 0);
    if (!hadFolder) info.DeleteValue(kBdApiInstallDirValue);
    return canvas;
}

HWND EntryIconQuestion() {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return nullptr;
    const PreferencesRequest request = RequestFor(installed.fourInk);
    CResourceModules modules;
    if (!modules.Load(request.resourcePath.c_str(), request.bitmapPath.c_str())) return nullptr;
    const auto snapshot = modules.Current();
    return Shot([&] { CEntryIconDlg(nullptr, snapshot).DoModal(); }, L"Printer Icon", WM_COMMAND, IDCANCEL);
}

}  // namespace

ZEV_GALLERY_SHOT(L"settings_preferences", PreferencesFourInk);
ZEV_GALLERY_SHOT(L"settings_preferences_ink_order", PreferencesSixInk);
ZEV_GALLERY_SHOT(L"settings_agent_setup_wait", AgentSetupWait);
ZEV_GALLERY_SHOT(L"settings_entry_icon", EntryIconQuestion);

}  // namespace zev::gallery
