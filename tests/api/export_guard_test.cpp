// No C++ exception leaves an export: a body that throws gives the export's documented failure
// result. The exports are called as linked into this program, with the boundary's test hook
// throwing at the start of each body.
#include "api/export_guard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "zevcore.h"

namespace zev {
namespace {

// Chooses what Throw throws: 0 a std::bad_alloc, 1 a std::runtime_error, anything else an int.
// This checks the guard against standard, derived and non-standard exceptions.
int g_throwKind = 0;
// Name of the export whose body last reached the hook. It is cleared before each call so a stale
// name cannot pass.
std::wstring g_lastExport;

void Throw(const wchar_t* exportName) {
    g_lastExport = exportName;
    switch (g_throwKind) {
        case 0: throw std::bad_alloc();
        case 1: throw std::runtime_error("thrown inside an export");
        default: throw 42;  // not even a standard exception
    }
}

// Installs Throw as the export test hook for its scope and removes it at the end, so later tests
// run unhooked bodies.
class ScopedThrowingBodies {
public:
    ScopedThrowingBodies() { detail::SetExportTestHook(&Throw); }
    ~ScopedThrowingBodies() { detail::SetExportTestHook(nullptr); }
};

TEST(ExportGuard, EveryExportGivesItsFailureResultWhenItsBodyThrows) {
    int popup = 7, sound = 7, printing = 7, real = 7, simple = 7, network = 7, interval = 7;
    DWORD channel = 7;
    // Starts null and is checked after all calls: no failing PrGetPrinterStatus or
    // PrGetPrinterStatus2 may hand out a reply buffer.
    BYTE* reply = nullptr;
    DWORD support = 0;
    DWORD size = sizeof(ZEV_SPEC);
    ZEV_SPEC facts{};
    wchar_t name[8] = {};
    ZEV_GENUINE_RESULT pair{};
    ZEV_GENUINE_DETAIL detail{};
    BYTE genuine = 0;
    struct Case {
        const wchar_t* name;
        std::function<int()> call;
        int failure;
    };
    // Each case pairs an export with the failure result its guard must give.
    // PrReleasePrinterStatus returns nothing, so its lambda returns 0 and 0 is expected.
    const Case cases[] = {
        {L"PrMonitoringStart",
         [] { return PrMonitoringStart(nullptr, L"P", L"D", L"", L"M", L"", L"", nullptr); }, ZEV_FAILED},
        {L"PrGetChannel", [&] { return PrGetChannel(&channel); }, ZEV_FAILED},
        {L"PrCheckModelID", [] { return PrCheckModelID(); }, ZEV_MODEL_UNKNOWN},
        {L"PrMonitoringEnd", [] { return PrMonitoringEnd(); }, ZEV_FAILED},
        {L"PrGetTimerValue", [&] { return PrGetTimerValue(0, &network); }, -1},
        {L"PrGetZevMonitorTimer", [&] { return PrGetZevMonitorTimer(L"P", &network, &interval); }, ZEV_ERR_FAULT},
        {L"PrSetRegDefaultValue", [] { return PrSetRegDefaultValue(L"P", L"D", L"", L"M", nullptr); }, ZEV_FAILED},
        {L"PrReleaseRegistry", [] { return PrReleaseRegistry(L"P", L"D", L"", L"M"); }, ZEV_FAILED},
        {L"PrGetStatus", [&] { return PrGetStatus(0, &popup, &sound, &printing, &real, &simple); },
         ZEV_STATUS_REFUSED},
        {L"PrGetPrinterStatus", [&] { return PrGetPrinterStatus("P", &reply); }, ZEV_ERR_FAULT},
        {L"PrReleasePrinterStatus", [] { PrReleasePrinterStatus(nullptr); return 0; }, 0},
        {L"PrGetInkStatus", [&] { return PrGetInkStatus(L"P", 1, &support, &facts, &size); }, ZEV_INK_ERR_NO_MEMORY},
        {L"PrGetInkStatusEx", [&] { return PrGetInkStatusEx(L"P", 1, &support, &facts, &size); },
         ZEV_INK_ERR_NO_MEMORY},
        {L"PrGetStaticInkInfo", [&] { return PrGetStaticInkInfo(L"P", 1, &support, &facts, &size); },
         ZEV_INK_ERR_NO_MEMORY},
        {L"PrGetInkName", [&] { return PrGetInkName(L"P", 1, name, &size); }, ZEV_INK_ERR_NO_MEMORY},
        {L"PrGetZevSpec", [&] { return PrGetZevSpec(L"P", 1, &support, &facts, &size); }, ZEV_INK_ERR_NO_MEMORY},
        // Genuine cartridge check and the status with genuine check.
        {L"PrCheckGenuineCartridgeW", [&] { return PrCheckGenuineCartridgeW(L"P", &pair, &detail, &size); },
         ZEV_ERR_FAULT},
        {L"PrCheckGenuineCartridgeA", [&] { return PrCheckGenuineCartridgeA("P", &pair, &detail, &size); },
         ZEV_ERR_FAULT},
        {L"PrGetPrinterStatus2", [&] { return PrGetPrinterStatus2(L"P", &reply, &genuine); }, ZEV_ERR_FAULT},
        // Launches.
        {L"PrStartView", [] { return PrStartView(2, L"P", L"D", L"", L"M", L"", L"", nullptr, 0); },
         ZEV_VIEW_NOT_OPENED},
        {L"PrDocumentProperties", [] { return PrDocumentProperties(L"P"); }, ZEV_PROPERTIES_ALREADY_OPEN},
        {L"PrDisplaySpoolJob", [] { return PrDisplaySpoolJob(L"P", nullptr); }, ZEV_SPOOL_NO_PRINTER},
    };
    const ScopedThrowingBodies throwing;
    // Every export is run once with each of the three throw kinds, giving 66 calls.
    for (int kind = 0; kind < 3; ++kind) {
        g_throwKind = kind;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " " << std::string(c.name, c.name + wcslen(c.name)));
            g_lastExport.clear();
            // 12345 is no expected result, so a call that never assigns result fails the
            // comparison below.
            int result = 12345;
            EXPECT_NO_THROW(result = c.call());
            EXPECT_EQ(result, c.failure);
            // The hook must have run with this export's own name, proving the failure came from
            // the thrown body and not from a check before it.
            EXPECT_EQ(g_lastExport, c.name);  // the body was entered, and threw
        }
    }
    EXPECT_EQ(reply, nullptr);
}

TEST(ExportGuard, ABodyThatDoesNotThrowGivesItsOwnResult) {
    // With no hook set, GuardExport returns the body's value 3 rather than the failure value -5,
    // and the void overload runs its body exactly once.
    EXPECT_EQ(GuardExport(L"test", -5, [] { return 3; }), 3);
    int ran = 0;
    GuardExport(L"test", [&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace zev
