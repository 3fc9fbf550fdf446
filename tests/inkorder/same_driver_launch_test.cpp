// The menu launch for every printer of a driver, in this process through the program-start seam:
// the exact command lines, and a printer whose name cannot be quoted safely skipped.
#include "inkorder/same_driver_launch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "foundation/text_util.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

TEST(SameDriverLaunch, OneStartPerPrinterOfTheDriverAndQuotesRefused) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring quoted = L"ZV inkorder \"quoted\"";
    const bool haveQuoted = test::AddSamplePrinter(quoted, installed.sixInk, L"LPT3:");
    test::RecordingProgramStarter starter;
    ScopedSeam<ProgramStarter> use(starter);
    const test::SamplePrinter& six = installed.sixInk;
    EXPECT_EQ(ExecuteInkOrderWithSameDrivers(six.driverName.c_str(), six.modelId.c_str(), L"MENU"), 1);
    if (haveQuoted) test::DeleteSamplePrinter(quoted);

    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    ASSERT_EQ(starter.Starts().size(), 1u);  // the quoted printer is skipped
    EXPECT_EQ(starter.Starts()[0].application, self);
    // The driver names a smart-ordering library that exists: /ASMRT.
    EXPECT_EQ(starter.Starts()[0].commandLine, L"\"" + std::wstring(self) + L"\" /ASMRT /T \"MENU\" /P \"" +
                                                   six.printerName + L"\" /O\"" + six.portName + L"\" /D \"" +
                                                   six.driverName + L"\" /M \"" + six.modelId + L"\"");
    EXPECT_EQ(ExecuteInkOrderWithSameDrivers(six.driverName.c_str(), six.modelId.c_str(), L"menu"), 0);
    EXPECT_EQ(ExecuteInkOrderWithSameDrivers(L"ZV no such driver", L"X", L"MENU"), 1);
    EXPECT_EQ(starter.Starts().size(), 1u);
}

}  // namespace
}  // namespace zev
