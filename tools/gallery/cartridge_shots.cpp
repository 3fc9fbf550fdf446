// Gallery shots of the cartridge dialogs from the sample package's English modules: the warning
// in its default and its where-to-buy variant, the genuine check's wait dialog, the ink
// information dialog with a nine-ink printer's chips (printer simulator), and the two pre-print
// waits (progress library stand-in). Each dialog runs its own loop on a thread of its own, as it
// does for its callers; the shot copies the screen where it is, then ends it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cartridge/csic_flow_dialog.h"
#include "cartridge/csic_warning_dlg.h"
#include "cartridge/double_sides_dlg.h"
#include "cartridge/ink_info_dlg.h"
#include "cartridge/pw_alert_dlg.h"
#include "comm/bdapi_base.h"
#include "foundation/gdi_owners.h"
#include "progress/progress_meter.h"
#include "progress/progress_rules.h"
#include "support/sample_printers.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"

namespace zev::gallery {

namespace {

const test::SampleInstall* Installed() {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    return installed.ok ? &installed : nullptr;
}

// Resource modules of the sample driver and a dialog context built from them; the libraries own
// their handles for the whole run, while the context only holds copies of the raw handles.
struct Modules {
    ScopedLibrary resources;
    ScopedLibrary pictures;
    CsicDialogContext context;
};

Modules& SampleModules() {
    // Built once, by the first shot that needs it; when installation fails, the libraries stay
    // empty and the context keeps its defaults, so each caller tests resources before using
    // anything here.
    static Modules modules = [] {
        Modules m;
        if (const test::SampleInstall* installed = Installed()) {
            // Loaded as data files: the dialogs read templates, strings and bitmaps from them, and
            // none of the modules' code runs.
            const DWORD flags = LOAD_LIBRARY_AS_DATAFILE;
            m.resources.Reset(::LoadLibraryExW((installed->driverDir + L"\\ZVRESENU.DLL").c_str(), nullptr, flags));
            m.pictures.Reset(::LoadLibraryExW((installed->driverDir + L"\\ZVBMP.DLL").c_str(), nullptr, flags));
            m.context.resources = m.resources.Get();
            m.context.pictures = m.pictures.Get();
            m.context.printerName = installed->nineInk.printerName;
            m.context.portName = installed->nineInk.portName;
            m.context.inkInfoFile = installed->driverDir + L"\\ZV9PROF.INI";
            m.context.installFolder = installed->driverDir + L"\\";
            m.context.settings.statusStartDelayMs = 0;
            m.context.settings.commandStartDelayMs = 0;
            m.context.settings.commandPeriodMs = 20;
        }
        return m;
    }();
    return modules;
}

// Search state for FindVisible: the control id a window must contain, and the window that matched
// (null until one does).
struct FoundWindow {
    int marker;
    HWND hwnd;
};

// Callback of EnumThreadWindows: returning FALSE stops the enumeration at the first visible window
// holding the marker control, and TRUE moves on to the next window.
BOOL CALLBACK FindVisible(HWND hwnd, LPARAM lParam) {
    auto* found = reinterpret_cast<FoundWindow*>(lParam);
    if (::IsWindowVisible(hwnd) && ::GetDlgItem(hwnd, found->marker) != nullptr) {
        found->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Runs a dialog on a thread of its own; once a visible window with the marker control is there
// and ready(window) holds, copies it from the screen, then sends it endCommand and waits for the
// thread.
HWND ShotOfDialog(const std::function<void()>& run, int marker, int endCommand,
                  const std::function<bool(HWND)>& ready = {}) {
    // threadId is written by the new thread before it signals started, so it is valid once the
    // wait below returns; the lambdas capture locals by reference, which holds because the thread
    // is joined before this function returns.
    DWORD threadId = 0;
    // Manual-reset event: once set it stays set, so the wait below cannot miss the signal even if
    // the thread sets it first.
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread thread([&] {
        threadId = ::GetCurrentThreadId();
        ::SetEvent(started);
        run();
    });
    ::WaitForSingleObject(started, INFINITE);
    ::CloseHandle(started);
    FoundWindow found{marker, nullptr};
    // Polls the top-level windows of the dialog's thread; found.hwnd is cleared each round so that
    // a window seen earlier but not yet ready never counts.
    test::WaitFor([&] {
        found.hwnd = nullptr;
        ::EnumThreadWindows(threadId, &FindVisible, reinterpret_cast<LPARAM>(&found));
        return found.hwnd != nullptr && (!ready || ready(found.hwnd));
    });
    test::Image image;
    // If no window turned up, nothing is captured or posted, and the image stays empty, so
    // CanvasOfImage returns null.
    if (found.hwnd != nullptr) {
        ::SetWindowPos(found.hwnd, HWND_TOPMOST, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        ::RedrawWindow(found.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        test::WaitFor([] { return false; }, 300);  // lets the dialog's thread paint
        RECT r{};
        ::GetWindowRect(found.hwnd, &r);
        // The shot is read from the screen rather than from the window, so it shows what the
        // dialog's own thread painted, after the window was raised topmost at 10, 10 so nothing
        // covers it; the end command is then posted, not sent, because the window belongs to the
        // other thread.
        image = test::CaptureScreen(r);
        ::PostMessageW(found.hwnd, WM_COMMAND, MAKEWPARAM(endCommand, BN_CLICKED), 0);
    }
    // Returns once run() has come back from the dialog's modal loop.
    thread.join();
    // The dialog is gone by now, so the picture is a canvas holding the copied pixels.
    return CanvasOfImage(image);
}

// variant is handed to the warning dialog unchanged; 0 and 3 give the two registered pictures.
HWND Warning(int variant) {
    Modules& m = SampleModules();
    if (!m.resources) return nullptr;
    // Found by its kCsicWarnOk control and closed with a posted IDCANCEL; no ready test is needed.
    return ShotOfDialog(
        [&] {
            // Only slots 2 and 4 of the request get a flag and an ink name; every other slot keeps
            // its default value.
            CsicWarningRequest request;
            request.flags[2] = 1;
            request.flags[4] = 1;
            request.names[2] = L"ZV99 Cyan";
            request.names[4] = L"ZV99 Light Cyan";
            CCsicWarningDlg warning(m.resources.Get(), m.pictures.Get(), variant, nullptr);
            warning.DoModal(request);
        },
        kCsicWarnOk, IDCANCEL);
}

HWND WarningDefault() { return Warning(0); }
HWND WarningWhereToBuy() { return Warning(3); }

// The genuine check's dialog (template 107) is never shown to users; shown here for the record.
HWND GenuineCheckWait() {
    Modules& m = SampleModules();
    if (!m.resources) return nullptr;
    // Created modeless on the gallery's own thread with a procedure that returns FALSE for every
    // message, which leaves all handling to the default dialog code.
    HWND dialog = ::CreateDialogParamW(m.resources.Get(), MAKEINTRESOURCEW(107), nullptr,
                                       [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    // Null when the template cannot be loaded from the module or the window cannot be created.
    if (dialog == nullptr) return nullptr;
    ::SetWindowPos(dialog, HWND_TOPMOST, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW paints synchronously on this same thread, so unlike ShotOfDialog no pause is
    // needed before reading the screen, and the dialog can be destroyed before the canvas is made.
    RECT r{};
    ::GetWindowRect(dialog, &r);
    const test::Image image = test::CaptureScreen(r);
    ::DestroyWindow(dialog);
    return CanvasOfImage(image);
}

// A scenario of the nine-ink printer for the simulator: its chips, slot 4 with another logo.
std::wstring WriteScenario() {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    // One fixed file in the temp folder; CREATE_ALWAYS below overwrites it on each call.
    const std::wstring path = std::wstring(folder) + L"zevgallery_cartridge.scenario";
    std::string text =
        "[printer nine]\nname = ORVIK ZV-9900\nport = COM1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n"
        "channel = 0x10000005 0x0007\n[step nine]\nstatus = 4\ndata28 = 0\n";
    // Nine chips, for slots 0 to 8: month is slot + 2 (slot 0 gives 2, slot 8 gives 10), and ic1
    // is 0x9900 + slot written in decimal by to_string (slot 0 gives 39168); only slot 4 gets the
    // OTHER logo.
    for (int slot = 0; slot < 9; ++slot) {
        text += "[chip nine]\nslot = " + std::to_string(slot) + "\nyear = 25\nmonth = " + std::to_string(slot + 2) +
                "\nic1 = " + std::to_string(0x9900 + slot) + "\nic2 = 1\nlogo = " + (slot == 4 ? "OTHER" : "ORVIK") +
                "\n";
    }
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", path.c_str());
    // The environment variable set above names the file for the rest of this process; no caller
    // uses the returned path.
    return path;
}

HWND InkInformation() {
    Modules& m = SampleModules();
    if (!m.resources) return nullptr;
    // Written before the identity is set and the dialog runs, so the dialog's printer queries find
    // the scenario.
    WriteScenario();
    CBdApiBase::Process().SetPrinterIdentity(Installed()->nineInk.driverName.c_str(),
                                             Installed()->nineInk.modelId.c_str(),
                                             Installed()->nineInk.printerName.c_str());
    // One code for each of the nine inks, passed to the dialog as is.
    const uint16_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
    // This id serves as the marker that identifies the dialog, and the ready test also waits until
    // that control shows text, so a visible dialog with empty cells is not captured.
    const int lastCell = 30864;
    return ShotOfDialog(
        [&] {
            CInkInfoDlg dialog(m.context);
            dialog.DoModal(codes);
        },
        lastCell, IDCANCEL, [&](HWND dlg) {
            wchar_t text[64] = {};
            ::GetDlgItemTextW(dlg, lastCell, text, 64);
            return text[0] != L'\0';
        });
}

// A meter of the progress library stand-in whose job waits with flag.
std::unique_ptr<CProgressMeter> MeterWaiting(DWORD flag) {
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
    ::CopyFileW((folder + L"progresslib.dll").c_str(), (folder + kDefaultProgressLibrary).c_str(), TRUE);
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring script = std::wstring(temp) + L"zevgallery_progress.script";
    char wait[64];
    // The flag goes into the script in upper-case hex: a flag of 0x2A gives the line "wait 1001
    // 0x2A".
    wsprintfA(wait, "wait 1001 0x%lX\n", static_cast<unsigned long>(flag));
    // Job 41 in the script matches the AddPMJob call below and the job number that the dialogs
    // receive.
    const std::string text = std::string("job 41 1001\n") + wait + "item 1001 101 u32 2\n";
    HANDLE file = ::CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    ::SetEnvironmentVariableW(L"ZEV_PROGRESSLIB_SCRIPT", script.c_str());
    SetProgressMeterPace({20, 2});
    auto meter = std::make_unique<CProgressMeter>();
    // Initialize must report 1; any other result ends the shot with null.
    if (meter->Initialize(L"ZV gallery", L"FILE:") != 1) return nullptr;
    meter->SetMeterOption(kMeterOptionAutoClear, kStatusWindowAutoClear);
    meter->AddPMJob(41, 1);
    DWORD pending = 0;
    // Gives null if WaitFor gives up before the meter reports wait reason 1 with exactly this flag
    // pending, so a dialog only ever gets a job that is already waiting.
    if (!test::WaitFor([&] { return meter->GetWaitReason(&pending) == 1 && pending == flag; })) return nullptr;
    return meter;
}

HWND DoubleSided() {
    Modules& m = SampleModules();
    // The meter is built before the resources are tested; the shot needs both.
    auto meter = MeterWaiting(kWaitDoubleSided);
    if (!m.resources || !meter) return nullptr;
    // kDoubleSidesContinue serves as both the marker control and the command that ends the dialog.
    HWND shot = ShotOfDialog(
        [&] {
            CDoubleSidesDlg turn(m.resources.Get(), m.pictures.Get(), nullptr);
            turn.DoModal(kWaitDoubleSided, meter.get(), 1, m.context.printerName.c_str(), 41);
        },
        kDoubleSidesContinue, kDoubleSidesContinue);
    // The dialog holds a raw pointer to the meter, so the meter is destroyed only after
    // ShotOfDialog has joined the dialog's thread.
    meter->Destroy();
    return shot;
}

HWND PowerOff() {
    Modules& m = SampleModules();
    // Written again so that the environment names the scenario even when a name filter runs this
    // shot without InkInformation.
    WriteScenario();
    auto meter = MeterWaiting(kWaitPowerCheck);
    if (!m.resources || !meter) return nullptr;
    HWND shot = ShotOfDialog(
        [&] {
            CPwAlertDlg power(m.resources.Get(), nullptr, StatusPollTiming{0, 20});
            power.DoModal(m.context.printerName.c_str(), m.context.portName.c_str(), L"ZV9900", meter.get(), 41);
        },
        kPwAlertStop, kPwAlertStop);
    // Same order as DoubleSided: the dialog thread is joined before the meter it used is
    // destroyed.
    meter->Destroy();
    return shot;
}

}  // namespace

// Registered during static initialisation; the gallery runs the shots in the order they were
// registered.
ZEV_GALLERY_SHOT(L"cartridge_warning_default", WarningDefault);
ZEV_GALLERY_SHOT(L"cartridge_warning_where_to_buy", WarningWhereToBuy);
ZEV_GALLERY_SHOT(L"cartridge_genuine_check_wait", GenuineCheckWait);
ZEV_GALLERY_SHOT(L"cartridge_ink_information", InkInformation);
ZEV_GALLERY_SHOT(L"cartridge_double_sided_wait", DoubleSided);
ZEV_GALLERY_SHOT(L"cartridge_power_off_wait", PowerOff);

}  // namespace zev::gallery
