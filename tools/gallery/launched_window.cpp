/*
 * Opens a status window the way a driver does and pictures it for the gallery. The constructor
 * adds the sample printer, registers its target, writes the simulator scenario and hands over the
 * first status through the mailbox. It then runs PrStartView of zevcore.dll on its own thread and
 * waits for the window to show. Picture waits for a control's text and copies the window's screen
 * rectangle into a canvas, and Find locates the window by its caption. The destructor posts a
 * suspend notice until PrStartView returns, then undoes the printer, registry and target changes.
 */
#include "tools/gallery/launched_window.h"

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "tools/gallery/gallery.h"
#include "zevcore.h"

namespace zev::gallery {

namespace {

constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A null hwnd gives an empty string, and text longer than 255 characters is cut off.
std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    if (hwnd) ::GetWindowTextW(hwnd, text, 256);
    return text;
}

}  // namespace

// Every reply carries the same four ink entries and a maintenance entry of 40; only status and
// error vary. For example, GalleryReply(0x03, -1) gives status 3 with the error field left unset.
std::vector<uint8_t> GalleryReply(uint8_t status, int error) {
    PrinterFields f;
    f.status = status;
    if (error >= 0) f.error = static_cast<uint8_t>(error);
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 31, std::nullopt},
              {0x04, 0x02, 60, std::nullopt}, {0x05, 0x03, 70, std::nullopt}};
    f.maintenance = {40};
    return EncodeBinaryStatus(f);
}

LaunchedWindow::LaunchedWindow(const std::wstring& printer, int viewType, std::vector<uint8_t> request,
                               const std::vector<uint8_t>& firstReply)
    : m_printer(printer) {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    const test::SamplePrinter& m = test::SampleFourInk();
    // A failure from here up to the PrStartView lookup returns with no thread and no window, so
    // Picture gives nullptr. The destructor still runs its cleanup.
    if (!installed.ok || !test::AddSamplePrinter(m_printer, m)) return;
    wchar_t target[kMaxText] = {};
    // A nonzero result counts as failure. m_target is set only on success, so the destructor
    // removes only a target this object obtained.
    if (GetOrRegisterTarget(m_printer.c_str(), L"", m.modelId.c_str(), nullptr, target, kMaxText, nullptr) != 0) {
        return;
    }
    m_target = target;
    // No tray entry question: the printer has its start-up value.
    CRegKey(HKEY_CURRENT_USER, kRunKey, true).WriteString(m_printer.c_str(), L"\"zevtray.exe\"");
    // One scenario names every launched printer: the simulator reads it once, when the first window
    // loads it.
    std::string scenario;
    // The scenario always names both printers, whichever one this object opens. For example, id
    // "job" writes a [printer job] section whose name is kLaunchedJobPrinter.
    for (const char* id : {"detail", "job"}) {
        const wchar_t* name = id[0] == 'd' ? kLaunchedDetailPrinter : kLaunchedJobPrinter;
        scenario += std::string("[printer ") + id + "]\nname = " + ToUtf8(name) +
                    "\nport = LPT1:\ndevice_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[step " + id +
                    "]\nstatus = 4\n";
    }
    const std::wstring path = test::TempPath(L"zevgallery_launched.scenario");
    test::WriteRaw(path, scenario);
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", path.c_str());
    m_core.Reset(::LoadLibraryExW((installed.driverDir + L"\\zevcore.dll").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH));
    const auto start = m_core ? reinterpret_cast<PFN_PrStartView>(
                                    reinterpret_cast<void*>(::GetProcAddress(m_core.Get(), "PrStartView")))
                              : nullptr;
    if (!start) return;
    // The 16-byte named mapping stays open in m_map for the object's whole life.
    m_map.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                     MonitorMapFileName(m_printer).c_str()));
    m_mailbox = std::make_unique<CMailboxKey>(m_printer.c_str(), L"");
    // A nonempty reply is handed over with channel 0x10000005, the same value the scenario's
    // channel line gives.
    if (firstReply.empty()) {
        m_mailbox->WriteComStatus(2);  // nothing handed over yet: the window searches
    } else {
        m_mailbox->WriteStatus(firstReply.data(), static_cast<DWORD>(firstReply.size()), 0x10000005, 1);
    }
    // m_done is set only once PrStartView returns; the destructor polls it to decide between join
    // and detach.
    m_thread = std::thread([this, start, &m, viewType, request = std::move(request)] {
        start(viewType, m_printer.c_str(), m.driverName.c_str(), m.portName.c_str(), m.modelId.c_str(), L"", L"",
              request.empty() ? nullptr : request.data(), static_cast<DWORD>(request.size()));
        m_done = true;
    });
    // After 15 seconds without a visible match, m_window stays null and the window is not moved.
    test::WaitFor([&] { return (m_window = Find()) != nullptr && ::IsWindowVisible(m_window); }, 15000);
    if (m_window) ::SetWindowPos(m_window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LaunchedWindow::~LaunchedWindow() {
    if (m_thread.joinable()) {
        test::WaitFor(
            [&] {
                // The notice is posted on every poll, so a window that only appears late is still
                // reached.
                if (HWND w = Find()) ::PostMessageW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
                return m_done.load();
            },
            15000);
        // If the thread has not ended within 15 seconds, it is detached so that destruction does
        // not block.
        if (m_done) m_thread.join(); else m_thread.detach();
    }
    test::SetPrinterWorkOffline(m_printer, false);
    CRegKey(HKEY_CURRENT_USER, kRunKey, true).DeleteValue(m_printer.c_str());
    if (!m_target.empty()) RemoveTargetKey(m_target.c_str());
    test::DeleteSamplePrinter(m_printer);
}

HWND LaunchedWindow::Picture(int id, const std::wstring& text) {
    // Returns nullptr when there is no window or the control's text does not match within 10
    // seconds.
    if (!m_window || !test::WaitFor([&] { return TextOf(::GetDlgItem(m_window, id)) == text; }, 10000)) {
        return nullptr;
    }
    ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The window's own thread paints it; the picture is taken once that is through.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &answer);
    RECT r{};
    ::GetWindowRect(m_window, &r);
    return CanvasOfScreen(r);  // the canvas lies over the window, which goes on below it
}

// The visible status window of this process whose caption names the printer.
HWND LaunchedWindow::Find() const {
    struct State {
        const std::wstring* printer;
        HWND found = nullptr;
    } state{&m_printer};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<State*>(param);
            DWORD process = 0;
            ::GetWindowThreadProcessId(hwnd, &process);
            wchar_t cls[16] = {};
            ::GetClassNameW(hwnd, cls, 16);
            // Only dialog-class windows of this process are considered; the first whose caption
            // contains the printer name wins, and returning FALSE stops the enumeration.
            if (process != ::GetCurrentProcessId() || std::wstring(cls) != L"#32770") return TRUE;
            if (TextOf(hwnd).find(*s->printer) == std::wstring::npos) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&state));
    return state.found;
}

}  // namespace zev::gallery
