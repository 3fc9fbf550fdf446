// Gallery shots of the status window as a printer driver opens it: PrStartView of the installed
// zevcore.dll runs on a thread of its own against the printer simulator, the gallery plays the
// printing side (the monitor map file held, statuses handed over through the registry mailbox),
// and the window is pictured in its main states: searching, the ready printer, out of paper and
// offline in the spooler.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comm/status_mailbox.h"
#include "foundation/gdi_owners.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "zevcore.h"

namespace zev::gallery {

namespace {

const std::wstring kPrinter = L"ORVIK ZV-4100 (gallery)";
constexpr int kTitle = 384;

std::vector<uint8_t> Reply(uint8_t status, int error) {
    PrinterFields f;
    f.status = status;
    if (error >= 0) f.error = static_cast<uint8_t>(error);
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 31, std::nullopt},
              {0x04, 0x02, 60, std::nullopt}, {0x05, 0x03, 70, std::nullopt}};
    f.maintenance = {40};
    return EncodeBinaryStatus(f);
}

std::wstring TextOf(HWND hwnd) { return test::WindowText(hwnd); }

// The window through PrStartView, open for the life of the program.
class LaunchedWindow {
public:
    LaunchedWindow() {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        if (!installed.ok || !test::AddSamplePrinter(kPrinter, test::SampleFourInk())) return;
        wchar_t target[kMaxText] = {};
        if (GetOrRegisterTarget(kPrinter.c_str(), L"", test::SampleFourInk().modelId.c_str(), nullptr, target, kMaxText,
                                nullptr) != 0) {
            return;
        }
        m_target = target;
        // No tray entry question: the printer has its start-up value.
        CRegKey(HKEY_CURRENT_USER, kRunKey, true).WriteString(kPrinter.c_str(), L"\"zevtray.exe\"");
        m_scenario = test::TempPath(L"zevgallery_detail.scenario");
        test::WriteRaw(m_scenario, "[printer g]\nname = ORVIK ZV-4100 (gallery)\nport = LPT1:\n"
                                   "device_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[step g]\nstatus = 4\n");
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", m_scenario.c_str());
        m_core.Reset(::LoadLibraryExW((installed.driverDir + L"\\zevcore.dll").c_str(), nullptr,
                                      LOAD_WITH_ALTERED_SEARCH_PATH));
        const auto start = m_core ? reinterpret_cast<PFN_PrStartView>(
                                        reinterpret_cast<void*>(::GetProcAddress(m_core.Get(), "PrStartView")))
                                  : nullptr;
        if (!start) return;
        m_map.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                         MonitorMapFileName(kPrinter).c_str()));
        m_mailbox = std::make_unique<CMailboxKey>(kPrinter.c_str(), L"");
        m_mailbox->WriteComStatus(2);  // nothing handed over yet: the window searches
        const test::SamplePrinter& m = test::SampleFourInk();
        m_thread = std::thread([this, start, m] {
            start(ZEV_VIEW_DETAIL, kPrinter.c_str(), m.driverName.c_str(), m.portName.c_str(), m.modelId.c_str(), L"",
                  L"", nullptr, 0);
            m_done = true;
        });
        test::WaitFor([&] { return (m_window = Find()) != nullptr && ::IsWindowVisible(m_window); }, 15000);
        if (m_window) ::SetWindowPos(m_window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ~LaunchedWindow() {
        if (m_thread.joinable()) {
            test::WaitFor(
                [&] {
                    if (HWND w = Find()) ::PostMessageW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
                    return m_done.load();
                },
                15000);
            if (m_done) m_thread.join(); else m_thread.detach();
        }
        test::SetPrinterWorkOffline(kPrinter, false);
        CRegKey(HKEY_CURRENT_USER, kRunKey, true).DeleteValue(kPrinter.c_str());
        if (!m_target.empty()) RemoveTargetKey(m_target.c_str());
        test::DeleteSamplePrinter(kPrinter);
        if (!m_scenario.empty()) ::DeleteFileW(m_scenario.c_str());
    }

    HWND Window() const { return m_window; }
    CMailboxKey* Mailbox() { return m_mailbox.get(); }

    // Waits for the window's title to read title, then pictures the window as it is on the screen.
    HWND Picture(const std::wstring& title) {
        if (!m_window || !test::WaitFor([&] { return TextOf(::GetDlgItem(m_window, kTitle)) == title; }, 10000)) {
            return nullptr;
        }
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        // The window's own thread paints it; the picture is taken once that is through.
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
        RECT r{};
        ::GetWindowRect(m_window, &r);
        const test::Image image = test::CaptureScreen(r);
        if (image.Empty()) return nullptr;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = image.width;
        bi.bmiHeader.biHeight = -image.height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_shown.Reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!m_shown || !bits) return nullptr;
        auto* out = static_cast<DWORD*>(bits);
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            const COLORREF c = image.pixels[i];
            out[i] = (DWORD{GetRValue(c)} << 16) | (DWORD{GetGValue(c)} << 8) | GetBValue(c);
        }
        HWND canvas = NewCanvas(image.width, image.height);
        HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, image.width,
                                         image.height, canvas, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_shown.Get()));
        // The canvas lies over the window, which goes on below it.
        ::SetWindowPos(canvas, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return canvas;
    }

private:
    static constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

    static HWND Find() {
        const std::vector<HWND> windows = test::FindOwnDialogs(kPrinter);
        return windows.empty() ? nullptr : windows.front();
    }

    std::wstring m_target;
    std::wstring m_scenario;
    ScopedLibrary m_core;
    ScopedHandle m_map;
    std::unique_ptr<CMailboxKey> m_mailbox;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    HWND m_window = nullptr;
    ScopedBitmap m_shown;
};

LaunchedWindow& Launched() {
    static LaunchedWindow window;
    return window;
}

HWND Searching() { return Launched().Picture(L"Getting the printer status."); }

HWND Hand(const std::vector<uint8_t>& reply, const std::wstring& title) {
    LaunchedWindow& w = Launched();
    if (!w.Mailbox()) return nullptr;
    w.Mailbox()->WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1);
    return w.Picture(title);
}

HWND Ready() { return Hand(Reply(0x04, -1), L"Ready."); }
HWND PaperOut() { return Hand(Reply(0x00, 0x06), L"Out of paper."); }

HWND Offline() {
    LaunchedWindow& w = Launched();
    if (!w.Mailbox()) return nullptr;
    test::SetPrinterWorkOffline(kPrinter, true);
    w.Mailbox()->WriteComStatus(0);  // the printing side cannot reach the printer
    return w.Picture(L"The printer is set to work offline.");
}

}  // namespace

ZEV_GALLERY_SHOT(L"status_window_launched_searching", Searching);
ZEV_GALLERY_SHOT(L"status_window_launched_ready", Ready);
ZEV_GALLERY_SHOT(L"status_window_launched_paper_out", PaperOut);
ZEV_GALLERY_SHOT(L"status_window_launched_offline", Offline);

}  // namespace zev::gallery
