// The status window opened through PrStartView of the installed zevcore.dll, as a printer driver
// opens it, against the printer simulator and a printing side played here (the monitor map file
// held, the registry mailbox written):
//   - status-to-text latency: a new status handed over through the mailbox until the window's
//     title (control 384) shows its text, beside the poll interval of a printing printer;
//   - window open: PrStartView called on a new thread until its window is visible, beside a bare
//     CreateDialogParamW of the same template from the same module on the same kind of thread;
//   - soak: the window opened and closed --soak times (200 by default); the handle probe and the
//     commit charge after the first tenth and at the end.
//
//   zevbench_window.exe [--samples N] [--soak N]
//
// Prints exactly
//   status-to-text latency: median X ms, poll interval Y ms
//   window open: median X ms, bare dialog Y ms
// then the soak's "key value" lines. Run under Xvfb in a prefix of its own:
//   xvfb-run -a build/win64/wine-run.sh build/win64/bin/zevbench_window.exe
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "comm/status_mailbox.h"
#include "controls/ink_meter.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/window_test.h"
#include "zevcore.h"

namespace {

using namespace zev;

const std::wstring kPrinter = L"ZevBench Window Printer";
constexpr wchar_t kRunKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kTitleControl = 384;
constexpr UINT kStatusTemplate = 102;
// A printing printer is polled every step of the polling thread.
constexpr DWORD kPrintingPollMs = 1000;

std::vector<uint8_t> Reply(bool paperOut) {
    PrinterFields f;
    f.status = paperOut ? 0x00 : 0x04;
    if (paperOut) f.error = 0x06;
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 60, std::nullopt},
              {0x04, 0x02, 50, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    return EncodeBinaryStatus(f);
}

std::wstring TextOf(HWND hwnd) { return test::WindowText(hwnd); }

HWND FindStatusWindow() {
    const std::vector<HWND> windows = test::FindOwnDialogs(kPrinter);
    return windows.empty() ? nullptr : windows.front();
}

double Now() {
    LARGE_INTEGER f, c;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Waits (polling every millisecond) until condition holds; false after limitMs.
template <typename F>
bool WaitUntil(F condition, DWORD limitMs) {
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    while (!condition()) {
        if (::GetTickCount64() > end) return false;
        ::Sleep(1);
    }
    return true;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One PrStartView run on a thread of its own.
class WindowRun {
public:
    WindowRun(PFN_PrStartView start, int view) {
        const test::SamplePrinter& m = test::SampleFourInk();
        m_thread = std::thread([this, start, view, m] {
            m_result = start(view, kPrinter.c_str(), m.driverName.c_str(), m.portName.c_str(), m.modelId.c_str(), L"",
                             L"", nullptr, 0);
            m_done = true;
        });
    }
    ~WindowRun() { End(); }
    bool Done() const { return m_done.load(); }
    // Closes the window and waits for the export to return.
    bool End() {
        if (!m_thread.joinable()) return true;
        WaitUntil(
            [&] {
                if (m_done) return true;
                if (HWND w = FindStatusWindow()) ::PostMessageW(w, WM_CLOSE, 0, 0);
                ::Sleep(20);
                return m_done.load();
            },
            20000);
        if (!m_done) return false;
        m_thread.join();
        return true;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_result{-1};
};

struct Usage {
    uintptr_t handleProbe = 0;
    SIZE_T commitBytes = 0;
};

Usage MeasureUsage() {
    Usage usage;
    {
        ScopedHandle probe(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        usage.handleProbe = reinterpret_cast<uintptr_t>(probe.Get());
    }
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters))) {
        usage.commitBytes = counters.PagefileUsage;
    }
    return usage;
}

INT_PTR CALLBACK BareProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A bare dialog of the template on a new thread until it is visible, then destroyed.
double BareDialogOpen(HMODULE module) {
    double took = -1;
    std::thread ui([&] {
        const double begin = Now();
        HWND dialog = ::CreateDialogParamW(module, MAKEINTRESOURCEW(kStatusTemplate), nullptr, BareProc, 0);
        if (!dialog) {
            std::fprintf(stderr, "window bench: the bare dialog failed (%lu)\n", ::GetLastError());
            return;
        }
        ::ShowWindow(dialog, SW_SHOWNOACTIVATE);
        if (::IsWindowVisible(dialog)) took = Now() - begin;
        ::DestroyWindow(dialog);
    });
    ui.join();
    return took;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int samples = 15;
    int soak = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::wcscmp(argv[i], L"--samples") == 0) samples = std::max(1, _wtoi(argv[i + 1]));
        if (std::wcscmp(argv[i], L"--soak") == 0) soak = std::max(0, _wtoi(argv[i + 1]));
    }
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok || !test::AddSamplePrinter(kPrinter, test::SampleFourInk())) {
        std::fprintf(stderr, "window bench: the sample printers could not be installed\n");
        return 1;
    }
    wchar_t target[kMaxText] = {};
    if (GetOrRegisterTarget(kPrinter.c_str(), L"", test::SampleFourInk().modelId.c_str(), nullptr, target, kMaxText,
                            nullptr) != 0) {
        std::fprintf(stderr, "window bench: no registration\n");
        return 1;
    }
    // A start-up value for the printer: the launch starts no tray entry question.
    CRegKey(HKEY_CURRENT_USER, kRunKey, true).WriteString(kPrinter.c_str(), L"\"zevtray.exe\"");
    const std::wstring scenario = test::TempPath(L"zevbench_window.scenario");
    test::WriteRaw(scenario, "[printer bench]\nname = ZevBench Window Printer\nport = LPT1:\n"
                             "device_id = MFG:ORVIK;CMD:BDC;MDL:ZV4100;\nchannel = 0x10000005 0x0007\n"
                             "[step bench]\nstatus = 4\nink = 0x01 0x00 80\n");
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", scenario.c_str());

    ScopedLibrary core(::LoadLibraryExW((installed.driverDir + L"\\zevcore.dll").c_str(), nullptr,
                                        LOAD_WITH_ALTERED_SEARCH_PATH));
    const auto start = core ? reinterpret_cast<PFN_PrStartView>(
                                  reinterpret_cast<void*>(::GetProcAddress(core.Get(), "PrStartView")))
                            : nullptr;
    ScopedLibrary resources(::LoadLibraryW((installed.driverDir + L"\\ZVRESENU.DLL").c_str()));
    if (!start || !resources) {
        std::fprintf(stderr, "window bench: zevcore.dll or the resource module does not load\n");
        return 1;
    }

    // The printing side: it owns the channel, so the window polls the mailbox every second.
    ScopedHandle map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                          MonitorMapFileName(kPrinter).c_str()));
    CMailboxKey mailbox(kPrinter.c_str(), L"");
    const std::vector<uint8_t> ready = Reply(false), paperOut = Reply(true);
    mailbox.WriteStatus(ready.data(), static_cast<DWORD>(ready.size()), 0x10000005, 1);

    // Status to text: alternate statuses, each timed from its hand-over to the title showing it.
    std::vector<double> latency;
    {
        WindowRun run(start, 2);
        HWND window = nullptr;
        WaitUntil([&] { return (window = FindStatusWindow()) != nullptr; }, 10000);
        const std::wstring readyTitle = L"Ready.", paperTitle = L"Out of paper.";
        WaitUntil([&] { return TextOf(::GetDlgItem(window, kTitleControl)) == readyTitle; }, 10000);
        for (int i = 0; i < samples && window; ++i) {
            const bool toPaper = i % 2 == 0;
            const std::vector<uint8_t>& reply = toPaper ? paperOut : ready;
            const std::wstring& expected = toPaper ? paperTitle : readyTitle;
            // Hand-overs spread over the poll period, as a printing side's are.
            ::Sleep(static_cast<DWORD>(i * kPrintingPollMs / samples));
            const double begin = Now();
            mailbox.WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1);
            if (WaitUntil([&] { return TextOf(::GetDlgItem(window, kTitleControl)) == expected; }, 5000)) {
                latency.push_back(Now() - begin);
            }
        }
    }

    // The bare dialog of the same template on the same kind of thread, then the window open.
    std::vector<double> opens, bare;
    {
        CInkMeterClassUse meters;  // the template's meters need their class, as in the window
        for (int i = 0; i < samples; ++i) {
            const double b = BareDialogOpen(resources.Get());
            if (b >= 0) bare.push_back(b);
        }
    }
    for (int i = 0; i < samples; ++i) {
        const double begin = Now();
        WindowRun run(start, 2);
        HWND window = nullptr;
        if (WaitUntil([&] { return (window = FindStatusWindow()) != nullptr && ::IsWindowVisible(window); }, 10000)) {
            opens.push_back(Now() - begin);
        }
        run.End();
    }
    std::printf("status-to-text latency: median %.0f ms, poll interval %lu ms\n", Median(latency),
                static_cast<unsigned long>(kPrintingPollMs));
    std::printf("window open: median %.0f ms, bare dialog %.0f ms\n", Median(opens), Median(bare));
    // Goals: the latency within the poll interval plus 100 ms, the opening within 3 bare dialogs.
    std::printf("ratio_latency_to_interval_plus_100 %.2f\n", Median(latency) / (kPrintingPollMs + 100.0));
    std::printf("ratio_open_to_bare_dialog %.2f\n", Median(bare) > 0 ? Median(opens) / Median(bare) : 0.0);
    std::fflush(stdout);

    // Soak: open and close, watching handles and commit.
    Usage warm{}, last{};
    int opened = 0;
    const int warmAt = std::max(1, soak / 10);
    for (int i = 0; i < soak; ++i) {
        WindowRun run(start, 2);
        if (WaitUntil([&] { return FindStatusWindow() != nullptr; }, 10000)) ++opened;
        run.End();
        if (i + 1 == warmAt) warm = MeasureUsage();
    }
    if (soak > 0) {
        last = MeasureUsage();
        std::printf("soak_opens %d of %d\n", opened, soak);
        std::printf("handle_probe_growth %lld\n",
                    static_cast<long long>(last.handleProbe) - static_cast<long long>(warm.handleProbe));
        std::printf("commit_growth_kb %lld\n",
                    (static_cast<long long>(last.commitBytes) - static_cast<long long>(warm.commitBytes)) / 1024);
    }

    CRegKey(HKEY_CURRENT_USER, kRunKey, true).DeleteValue(kPrinter.c_str());
    RemoveTargetKey(target);
    test::DeleteSamplePrinter(kPrinter);
    ::DeleteFileW(scenario.c_str());
    return 0;
}
