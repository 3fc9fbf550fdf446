// Cost of one PrGetStatus of the loaded zevcore.dll (after PrMonitoringStart and PrGetChannel)
// beside the floor: the bare two-step BDGetStatus on a channel of the same simulator opened here.
//
//   zevbench_getstatus.exe [--iterations N]
//
// Both loops read the same looping reply of the printer simulator (no call log). Prints the mean
// time of each in microseconds and their ratio as plain "key value" lines. Exit code 0 when both
// loops ran, 1 when the set-up failed.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "comm/bdapi_binding.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "zevcore.h"

namespace {

using namespace zev;

constexpr wchar_t kPrinter[] = L"ZevBench GetStatus Printer";

const char kScenario[] = R"(
[printer bench]
name = ZevBench GetStatus Printer
port = LPT1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV4100;
channel = 0x10000005 0x0007

[step bench]
status = 4
ink = 0x01 0x00 80
ink = 0x03 0x01 55
ink = 0x04 0x02 30
ink = 0x05 0x03 10
)";

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

int Fail(const char* what) {
    std::fprintf(stderr, "setup failed: %s\n", what);
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int iterations = 2000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], L"--iterations") == 0) iterations = std::max(1, _wtoi(argv[++i]));
    }

    const test::SampleInstall& installed = test::InstallSamplePrinters();
    if (!installed.ok) return Fail("sample package");
    if (!test::AddSamplePrinter(kPrinter, test::SampleFourInk())) return Fail("printer");
    const std::wstring scenario = test::TempPath(L"zevbench_getstatus.scenario");
    if (!test::WriteRaw(scenario, kScenario)) return Fail("scenario");
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", scenario.c_str());
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", nullptr);

    int rc = 1;
    HMODULE core = ::LoadLibraryW((installed.driverDir + L"\\zevcore.dll").c_str());
    const auto start = Bind<PFN_PrMonitoringStart>(core, "PrMonitoringStart");
    const auto getChannel = Bind<PFN_PrGetChannel>(core, "PrGetChannel");
    const auto getStatus = Bind<PFN_PrGetStatus>(core, "PrGetStatus");
    const auto end = Bind<PFN_PrMonitoringEnd>(core, "PrMonitoringEnd");
    DWORD channel = 0;
    if (core == nullptr || !start || !getChannel || !getStatus || !end) {
        Fail("zevcore.dll");
    } else if (start(nullptr, kPrinter, test::SampleFourInk().driverName.c_str(), L"LPT1:",
                     test::SampleFourInk().modelId.c_str(), L"", L"", nullptr) != ZEV_OK ||
               getChannel(&channel) != ZEV_OK) {
        Fail("monitoring");
    } else {
        // The simulator zevcore.dll bound; a channel of our own on it for the floor.
        HMODULE sim = ::GetModuleHandleW((installed.driverDir + L"\\" + test::SampleFileNames().bdapi).c_str());
        const auto open = Bind<PfnBDOpenChannel>(sim, kBdExportOpenChannel);
        const auto bdStatus = Bind<PfnBDGetStatus>(sim, kBdExportGetStatus);
        const auto close = Bind<PfnBDCloseChannel>(sim, kBdExportCloseChannel);
        const BdHandle handle = open != nullptr ? open(kBdKindPrinter, "ZevBench GetStatus Printer", channel) : -1;
        if (handle <= 0 || bdStatus == nullptr || close == nullptr) {
            Fail("simulator channel");
        } else {
            int popup = 0, sound = 0, printing = 0, real = 0, simple = 0;
            LARGE_INTEGER t0, t1, t2;
            ::QueryPerformanceCounter(&t0);
            int done = 0;
            for (int i = 0; i < iterations; ++i) {
                done += getStatus(0, &popup, &sound, &printing, &real, &simple) == ZEV_STATUS_DONE ? 1 : 0;
            }
            ::QueryPerformanceCounter(&t1);
            std::vector<BYTE> buffer;
            int read = 0;
            for (int i = 0; i < iterations; ++i) {
                DWORD size = 0;
                if (bdStatus(handle, nullptr, &size) != kBdErrMoreData) continue;
                buffer.assign(size, 0);
                read += bdStatus(handle, buffer.data(), &size) > 0 ? 1 : 0;
            }
            ::QueryPerformanceCounter(&t2);
            close(handle);
            const double query = Seconds(t0, t1) * 1e6 / iterations;
            const double floor = Seconds(t1, t2) * 1e6 / iterations;
            std::printf("iterations %d\nstatus_number %d\nprgetstatus_done %d\nbdgetstatus_read %d\n", iterations,
                        real, done, read);
            std::printf("prgetstatus_mean_us %.2f\nbdgetstatus_mean_us %.2f\nratio %.1f\n", query, floor,
                        floor > 0 ? query / floor : 0.0);
            rc = done == iterations && read == iterations ? 0 : 1;
        }
        end();
    }
    if (core != nullptr) ::FreeLibrary(core);
    wchar_t key[kMaxText] = {};
    if (FindTargetKey(kPrinter, false, key, kMaxText) == 0) RemoveTargetKey(key);
    test::DeleteSamplePrinter(kPrinter);
    ::DeleteFileW(scenario.c_str());
    return rc;
}
