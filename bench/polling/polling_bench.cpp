// Long run of the status window's polling thread against the printer simulator, to show that the
// handle count and the private memory stay flat.
//
//   zevbench_polling.exe [--seconds N] [--step-ms MS] [--phase-ms MS] [--warmup-seconds N]
//
// A CDetailBdStatus polls at every step (shortened to --step-ms) and posts its results to a
// message-only window pumped here. The run alternates every --phase-ms between printing (the
// program holds the monitor map file and hands over a new status through the registry mailbox
// before each poll) and not printing (the thread fetches from the simulator and writes the
// mailbox itself). The handle count, a handle probe, the private and commit bytes are printed
// after the warm-up and at the end, with the number of polls seen, as plain "key value" lines.
// Exit code 0 when the run completed, 1 when it could not start or no poll happened in a phase.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cwchar>
#include <string>

#include "comm/bdapi_base.h"
#include "comm/detail_bd_status.h"
#include "comm/status_mailbox.h"
#include "comm/status_notify.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace {

using namespace zev;

constexpr wchar_t kPrinter[] = L"ZevBench Polling Printer";

const char kScenario[] = R"(
[printer bench]
name = ZevBench Polling Printer
port = ZEVBENCH1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV4100;
channel = 0x10000005 0x0007
loop = yes

[step bench]
calls = 3
status = 4
ink = 0x01 0x00 80
ink = 0x03 0x01 55
ink = 0x04 0x02 30
ink = 0x05 0x03 10

[step bench]
calls = 1
result = 0

[step bench]
calls = 2
status = 1
error = 0x10
)";

struct Options {
    DWORD seconds = 600;
    DWORD stepMs = 20;
    DWORD phaseMs = 2000;
    DWORD warmupSeconds = 10;
};

bool ParseOptions(int argc, wchar_t** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        DWORD* target = nullptr;
        if (std::wcscmp(argv[i], L"--seconds") == 0) target = &options.seconds;
        else if (std::wcscmp(argv[i], L"--step-ms") == 0) target = &options.stepMs;
        else if (std::wcscmp(argv[i], L"--phase-ms") == 0) target = &options.phaseMs;
        else if (std::wcscmp(argv[i], L"--warmup-seconds") == 0) target = &options.warmupSeconds;
        if (target == nullptr || i + 1 >= argc) return false;
        wchar_t* end = nullptr;
        const unsigned long value = std::wcstoul(argv[++i], &end, 10);
        if (end == argv[i] || *end != L'\0' || value == 0 || value > 86400000ul) return false;
        *target = static_cast<DWORD>(value);
    }
    return options.seconds > options.warmupSeconds;
}

struct Usage {
    DWORD handles = 0;
    uintptr_t handleProbe = 0;  // value of a handle opened now; climbs when handles leak
    SIZE_T privateBytes = 0;
    SIZE_T pagefileBytes = 0;
    SIZE_T workingSetBytes = 0;
};

// Wine answers GetProcessHandleCount with 0 and leaves PrivateUsage at 0; the handle probe and
// the commit charge (PagefileUsage) show the same trends there.
Usage MeasureUsage() {
    Usage usage;
    if (!::GetProcessHandleCount(::GetCurrentProcess(), &usage.handles)) usage.handles = 0;
    {
        ScopedHandle probe(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        usage.handleProbe = reinterpret_cast<uintptr_t>(probe.Get());
    }
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                               sizeof(counters))) {
        usage.privateBytes = counters.PrivateUsage;
        usage.pagefileBytes = counters.PagefileUsage;
        usage.workingSetBytes = counters.WorkingSetSize;
    }
    return usage;
}

struct Counts {
    unsigned long long status = 0;    // WM_RESULT_BDSTATUS
    unsigned long long statusOk = 0;  // ... with result 1
    unsigned long long deviceId = 0;  // WM_RESULT_BDDEVICEID
    unsigned long long channel = 0;   // WM_RESULT_BDSTCHANNEL
    unsigned long long Polls() const { return status + deviceId + channel; }
};

// Pumps the window's messages for up to ms, counting the results.
void Pump(HWND window, DWORD ms, Counts& counts) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            const auto result = static_cast<INT_PTR>(msg.wParam);
            if (msg.message == WM_RESULT_BDSTATUS) {
                ++counts.status;
                if (result == 1) ++counts.statusOk;
            } else if (msg.message == WM_RESULT_BDDEVICEID) {
                ++counts.deviceId;
            } else if (msg.message == WM_RESULT_BDSTCHANNEL) {
                ++counts.channel;
            }
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

void PrintUsage(const char* when, const Usage& usage, const Counts& counts) {
    std::printf("%s_handles %lu\n", when, static_cast<unsigned long>(usage.handles));
    std::printf("%s_handle_probe %llu\n", when, static_cast<unsigned long long>(usage.handleProbe));
    std::printf("%s_private_bytes %llu\n", when, static_cast<unsigned long long>(usage.privateBytes));
    std::printf("%s_pagefile_bytes %llu\n", when, static_cast<unsigned long long>(usage.pagefileBytes));
    std::printf("%s_working_set_bytes %llu\n", when, static_cast<unsigned long long>(usage.workingSetBytes));
    std::printf("%s_polls %llu\n", when, counts.Polls());
}

int Run(const Options& options) {
    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) {
        std::fprintf(stderr, "sample package not installed: %s\n", ToUtf8(installed.error).c_str());
        return 1;
    }
    const std::wstring scenario = test::TempPath(L"zevbench_polling.scenario");
    if (!test::WriteRaw(scenario, kScenario)) return 1;
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", scenario.c_str());

    const bool hadData = CRegKey(HKEY_CURRENT_USER, kZevDataKey).IsOpen();
    wchar_t target[kMaxText] = {};
    if (CreateTargetKey(kPrinter, false, target, kMaxText) != 0) {
        std::fprintf(stderr, "registration not created\n");
        return 1;
    }
    const test::SamplePrinter& model = installed.fourInk;
    CBdApiBase base;
    base.SetPrinterIdentity(model.driverName.c_str(), model.modelId.c_str(), model.printerName.c_str());

    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const std::wstring mapName = MonitorMapFileName(kPrinter);
    const BYTE handed[] = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54, 0x32, 0x0D, 0x0A, 0x01, 0x00, 0x04};

    Counts counts;
    Counts printingCounts;
    Counts idleCounts;
    Usage warm;
    Usage last;
    Counts warmCounts;
    bool warmedUp = false;
    bool everyPhasePolled = true;
    {
        CDetailBdStatus poller(kBdKindPrinter, kPrinter, base, StatusPollTiming{options.stepMs, options.stepMs});
        poller.Initialize(kPrinter, L"", model.modelId.c_str(), kPrinter);
        poller.SetPollInterval(1, 1);
        if (window == nullptr || poller.StartStatusThread(window, nullptr, 0) != 1) {
            std::fprintf(stderr, "polling thread not started\n");
            RemoveTargetKey(target);
            return 1;
        }
        const ULONGLONG start = ::GetTickCount64();
        const ULONGLONG end = start + options.seconds * 1000ull;
        bool printing = false;
        while (::GetTickCount64() < end) {
            printing = !printing;
            ScopedHandle map;
            if (printing) {
                map.Reset(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, mapName.c_str()));
            }
            const unsigned long long before = counts.Polls();
            const ULONGLONG phaseEnd = ::GetTickCount64() + options.phaseMs;
            while (::GetTickCount64() < phaseEnd) {
                if (printing) {
                    // A new status before every poll, as a busy printing side would hand it over.
                    CRegKey key(HKEY_CURRENT_USER, target, false, KEY_SET_VALUE);
                    key.WriteBinary(kMailboxStatus, handed, sizeof handed);
                    key.WriteDword(kMailboxChannel, 0x10000005);
                    key.WriteDword(kMailboxComStatus, 1);
                }
                Counts& phaseCounts = printing ? printingCounts : idleCounts;
                const Counts seen = counts;
                Pump(window, options.stepMs, counts);
                phaseCounts.status += counts.status - seen.status;
                phaseCounts.statusOk += counts.statusOk - seen.statusOk;
                phaseCounts.deviceId += counts.deviceId - seen.deviceId;
                phaseCounts.channel += counts.channel - seen.channel;
            }
            // The first phase includes the thread's first wait and the channel opening.
            if (counts.Polls() == before && ::GetTickCount64() - start > options.phaseMs * 2ull) {
                everyPhasePolled = false;
            }
            if (!warmedUp && ::GetTickCount64() - start >= options.warmupSeconds * 1000ull) {
                warmedUp = true;
                warm = MeasureUsage();
                warmCounts = counts;
                PrintUsage("warmup", warm, warmCounts);
                std::fflush(stdout);
            }
        }
        // Measured while the thread still runs, like the warm-up figures.
        last = MeasureUsage();
        poller.EndStatusThread(1);
        Pump(window, 0, counts);
    }
    PrintUsage("end", last, counts);
    std::printf("seconds %lu\n", static_cast<unsigned long>(options.seconds));
    std::printf("step_ms %lu\n", static_cast<unsigned long>(options.stepMs));
    std::printf("status_posts %llu\n", counts.status);
    std::printf("status_posts_ok %llu\n", counts.statusOk);
    std::printf("printing_status_posts %llu\n", printingCounts.status);
    std::printf("idle_status_posts %llu\n", idleCounts.status);
    std::printf("deviceid_posts %llu\n", counts.deviceId);
    std::printf("channel_posts %llu\n", counts.channel);
    std::printf("handle_growth %ld\n", static_cast<long>(last.handles) - static_cast<long>(warm.handles));
    std::printf("handle_probe_growth %lld\n",
                static_cast<long long>(last.handleProbe) - static_cast<long long>(warm.handleProbe));
    std::printf("private_bytes_growth %lld\n",
                static_cast<long long>(last.privateBytes) - static_cast<long long>(warm.privateBytes));
    std::printf("pagefile_bytes_growth %lld\n",
                static_cast<long long>(last.pagefileBytes) - static_cast<long long>(warm.pagefileBytes));
    // The one figure to compare: the commit charge at the end against the one after the warm-up
    // (goal: 1.00, nothing kept per poll).
    std::printf("ratio_commit_end_to_warmup %.3f\n",
                warm.pagefileBytes > 0 ? static_cast<double>(last.pagefileBytes) / static_cast<double>(warm.pagefileBytes) : 0.0);

    ::DestroyWindow(window);
    RemoveTargetKey(target);
    if (!hadData) DeleteKeyTree(kZevDataKey);
    ::DeleteFileW(scenario.c_str());
    return everyPhasePolled ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: zevbench_polling [--seconds N] [--step-ms MS] [--phase-ms MS] [--warmup-seconds N]\n");
        return 1;
    }
    return Run(options);
}
