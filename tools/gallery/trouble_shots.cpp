// Gallery shots of the status window's troubleshooting and version dialogs: the picture dialog of
// a trouble-shooting topic, the launcher while the maintenance utility runs, and the version
// dialog of the sample four-ink printer. Each dialog runs its own loop on a UI thread of its own;
// the shot copies the screen where it is, frame included, and then closes it.
#include <windows.h>

#include <functional>
#include <thread>

#include "foundation/program_start.h"
#include "foundation/seam.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "window/status_dialog_host.h"
#include "window/trouble_dialog_ids.h"
#include "window/trouble_shooting.h"
#include "window/version_dialog.h"

namespace zev::gallery {

namespace {

// A started utility that runs until the shot is taken.
class HeldProgramStarter final : public ProgramStarter {
public:
    bool Start(const ProgramStartRequest&, ScopedHandle* process) override {
        if (process != nullptr) process->Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return true;
    }
};

// Whether the text of the control shows on the screen: some dark pixels in its rectangle.
bool TextShows(HWND dialog, int textId, const test::Image& image, const RECT& window) {
    RECT r{};
    if (!::GetWindowRect(::GetDlgItem(dialog, textId), &r)) return true;
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = image.At(x - window.left, y - window.top);
            if (c != CLR_INVALID && GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60) ++dark;
        }
    }
    return dark > 0;
}

// Runs a dialog on a UI thread, waits for the visible window with the caption, lets prepare act
// on it, copies it from the screen once the text of textId shows there (the screen may lag behind
// the drawing), and closes it.
HWND ShotOfDialog(const std::function<void()>& run, const wchar_t* caption, int textId,
                  const std::function<void(HWND)>& prepare = {}) {
    test::UiThread ui;
    std::thread runner([&] { ui.Run(run); });
    HWND dialog = nullptr;
    const bool found = test::WaitFor([&] {
        dialog = ::FindWindowExW(nullptr, nullptr, L"#32770", caption);
        return dialog != nullptr && ::IsWindowVisible(dialog);
    });
    HWND canvas = nullptr;
    if (found) {
        if (prepare) prepare(dialog);
        RECT r{};
        ::GetWindowRect(dialog, &r);
        test::Image image;
        test::WaitFor(
            [&] {
                image = ui.Call([&] {
                    ::RedrawWindow(dialog, nullptr, nullptr,
                                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
                    return test::CaptureScreen(r);
                });
                return TextShows(dialog, textId, image, r);
            },
            3000);
        canvas = CanvasOfImage(image);
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    runner.join();
    return canvas;
}

TroublePrinter SamplePrinter(const std::wstring& utilityPath) {
    const test::SamplePrinter& model = test::SampleFourInk();
    TroublePrinter p{model.printerName, model.driverName, model.portName, model.modelId, utilityPath,
                     test::LoadSampleModules().english, test::LoadSampleModules().bitmaps};
    return p;
}

HWND PictureDialog() {
    TroubleRecord record;
    record.type = kTroubleResource;
    record.number = 11011;
    return ShotOfDialog(
        [&] {
            CTroubleShooting shooter;
            shooter.Run(nullptr, record, SamplePrinter(L""));
        },
        L"How to Fix", IDC_TOPIC_TEXT,
        [](HWND dialog) {
            // The second step, so that both buttons are enabled.
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_TOPIC_NEXT, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_TOPIC_NEXT)));
        });
}

HWND UtilityLauncher() {
    HeldProgramStarter starter;
    ScopedSeam<ProgramStarter> use(starter);
    TroubleRecord record;
    record.type = kTroubleInkWindow;
    return ShotOfDialog(
        [&] {
            CTroubleShooting shooter;
            shooter.Run(nullptr, record, SamplePrinter(L"C:\\Drivers\\ZVUTIL.EXE"));
        },
        L"Printer Utility", IDC_UTILITY_WAIT_TEXT);
}

HWND VersionDialog() {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return nullptr;
    const test::SamplePrinter& model = installed.fourInk;
    return ShotOfDialog(
        [&] {
            CVersionDlg dialog(test::LoadSampleModules().english, nullptr,
                               {model.printerName, model.driverName, model.modelId});
            dialog.DoModal();
        },
        L"Version Information", IDC_VER_DRIVER);
}

}  // namespace

ZEV_GALLERY_SHOT(L"trouble_picture_dialog", PictureDialog);
ZEV_GALLERY_SHOT(L"trouble_utility_launcher", UtilityLauncher);
ZEV_GALLERY_SHOT(L"version_dialog", VersionDialog);

}  // namespace zev::gallery
