// Cost of one PrGetStatus of the loaded zevcore.dll (after PrMonitoringStart and PrGetChannel)
// beside its floors: the bare two-step BDGetStatus on a channel of the same simulator opened here,
// and that read plus the three mailbox writes ("Status", "Channel", "ComStatus") into the
// printer's registration key, which a status query must make.
//
// Then one poll of the status window's polling thread (polls back to back for --poll-seconds, 2 by
// default) beside the same floor: a poll reads the printer and stores the reply in the mailbox.
//
//   zevbench_getstatus.exe [--iterations N] [--poll-seconds N]
//
// The loops read the same looping reply of the printer simulator (no call log). Prints the mean
// time of each in microseconds and the ratios as plain "key value" lines. Exit code 0 when all
// loops ran, 1 when the set-up failed.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "comm/bdapi_base.h"
#include "comm/bdapi_binding.h"
#include "comm/detail_bd_status.h"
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

// Mean time of one poll of the polling thread: polls with no pause between them for the given
// time. 0 when the thread does not start.
double PollMeanMicroseconds(int seconds, uint64_t* polls) {
    const test::SamplePrinter& model = test::SampleFourInk();
    CBdApiBase::Process().SetPrinterIdentity(model.driverName.c_str(), model.modelId.c_str(), kPrinter);
    CDetailBdStatus poller(kBdKindPrinter, kPrinter, CBdApiBase::Process(), StatusPollTiming{0, 0});
    poller.Initialize(kPrinter, L"LPT1:", model.modelId.c_str(), kPrinter);
    poller.SetPollInterval(1, 1);
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    if (poller.StartStatusThread(nullptr, nullptr, 0) != 1) return 0;
    ::Sleep(static_cast<DWORD>(seconds) * 1000);
    poller.EndStatusThread(1);
    ::QueryPerformanceCounter(&t1);
    *polls = poller.PollCount();
    return *polls > 0 ? Seconds(t0, t1) * 1e6 / static_cast<double>(*polls) : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int iterations = 2000;
    int pollSeconds = 2;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::wcscmp(argv[i], L"--iterations") == 0) iterations = std::max(1, _wtoi(argv[++i]));
        else if (std::wcscmp(argv[i], L"--poll-seconds") == 0) pollSeconds = std::max(1, _wtoi(argv[++i]));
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
            LARGE_INTEGER t0, t1, t2, t3;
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
            // The floor with the mailbox: the same read, then the three values written through a
            // key opened once, as the query must leave them.
            wchar_t target[kMaxText] = {};
            HKEY key = nullptr;
            int written = 0;
            if (FindTargetKey(kPrinter, false, target, kMaxText) == 0 &&
                ::RegOpenKeyExW(HKEY_CURRENT_USER, target, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                for (int i = 0; i < iterations; ++i) {
                    DWORD size = 0;
                    if (bdStatus(handle, nullptr, &size) != kBdErrMoreData) continue;
                    buffer.assign(size, 0);
                    const int length = bdStatus(handle, buffer.data(), &size);
                    if (length <= 0) continue;
                    const DWORD comStatus = 1;
                    written += ::RegSetValueExW(key, L"Status", 0, REG_BINARY, buffer.data(),
                                                static_cast<DWORD>(length)) == ERROR_SUCCESS &&
                                       ::RegSetValueExW(key, L"Channel", 0, REG_DWORD,
                                                        reinterpret_cast<const BYTE*>(&channel),
                                                        sizeof channel) == ERROR_SUCCESS &&
                                       ::RegSetValueExW(key, L"ComStatus", 0, REG_DWORD,
                                                        reinterpret_cast<const BYTE*>(&comStatus),
                                                        sizeof comStatus) == ERROR_SUCCESS
                                   ? 1
                                   : 0;
                }
                ::RegCloseKey(key);
            }
            ::QueryPerformanceCounter(&t3);
            close(handle);
            const double query = Seconds(t0, t1) * 1e6 / iterations;
            const double bare = Seconds(t1, t2) * 1e6 / iterations;
            const double floor = Seconds(t2, t3) * 1e6 / iterations;
            std::printf("iterations %d\nstatus_number %d\nprgetstatus_done %d\nbdgetstatus_read %d\n"
                        "mailbox_written %d\n",
                        iterations, real, done, read, written);
            std::printf("prgetstatus_mean_us %.2f\nbdgetstatus_mean_us %.2f\nfloor_with_mailbox_mean_us %.2f\n", query,
                        bare, floor);
            std::printf("ratio_to_bdgetstatus %.1f\nratio_to_floor %.2f\n", bare > 0 ? query / bare : 0.0,
                        floor > 0 ? query / floor : 0.0);
            uint64_t polls = 0;
            const double poll = PollMeanMicroseconds(pollSeconds, &polls);
            std::printf("polls %llu\npoll_mean_us %.2f\npoll_ratio_to_floor %.2f\n",
                        static_cast<unsigned long long>(polls), poll, floor > 0 ? poll / floor : 0.0);
            rc = done == iterations && read == iterations && written == iterations && polls > 0 ? 0 : 1;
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
