// What the tray menu's extension items hand to the shell and to program starts (through the
// recording seams), for the installed sample driver: programs named by a bare file name come
// from the driver's install folder or the system folder, never through the current folder.
#include "tray/tray_launch.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/driver_files.h"
#include "foundation/seam.h"
#include "support/recording_seams.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

class TrayLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const test::SampleInstall& installed = test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
        const test::SamplePrinter& p = installed.fourInk;
        m_printer = {p.printerName, p.driverName, p.portName, p.modelId};
        m_driverDir = installed.driverDir;
    }

    TrayPrinter m_printer;
    std::wstring m_driverDir;
    test::RecordingShellOpener m_shell;
    test::RecordingProgramStarter m_starter;
    ScopedSeam<ShellOpener> m_useShell{m_shell};
    ScopedSeam<ProgramStarter> m_useStarter{m_starter};
};

TEST_F(TrayLaunchTest, ShellItemsOpenProgramsOnlyFromTheDriverOrSystemFolder) {
    const std::wstring notepad = SystemFolderFile(L"notepad.exe");
    ASSERT_TRUE(FileExists(notepad.c_str()));
    struct Case {
        int id;
        std::wstring value;
        std::wstring program;  // empty: refused, nothing opened
        std::wstring parameters;
    };
    const Case cases[] = {
        {960, L"notepad.exe|readme.txt", notepad, L"readme.txt"},
        {950, L"ZVRUN.EXE /SPL", m_driverDir + L"\\ZVRUN.EXE", L"/SPL"},
        {951, L"C:\\Tools\\tool.exe|/a", L"C:\\Tools\\tool.exe", L"/a"},
        {952, L"NOSUCHTOOL.EXE|x", L"", L""},           // in neither folder
        {953, L"..\\ZVRUN.EXE|x", L"", L""},            // a folder part that is not a full path
        {954, L"sample\\ZVRUN.EXE|x", L"", L""},
        // The driver update item: the program of the filled value, here without a folder.
        {925, L"ZVUPDATE.EXE /CHECK", m_driverDir + L"\\ZVUPDATE.EXE", L"/CHECK"},
    };
    size_t opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        EXPECT_EQ(LaunchMenuValue(m_printer, c.id, c.value), !c.program.empty());
        const auto opens = m_shell.Opens();
        if (c.program.empty()) {
            EXPECT_EQ(opens.size(), opened);
            continue;
        }
        ASSERT_EQ(opens.size(), ++opened);
        EXPECT_EQ(opens.back().file, c.program);
        EXPECT_EQ(opens.back().parameters, c.parameters);
    }
}

TEST_F(TrayLaunchTest, ProgramItemsStartBareNamesFromTheDriverFolderOnly) {
    EXPECT_TRUE(LaunchMenuValue(m_printer, 935, L"ZVORDER.EXE"));
    EXPECT_FALSE(LaunchMenuValue(m_printer, 936, L"NOSUCHTOOL.EXE"));
    EXPECT_FALSE(LaunchMenuValue(m_printer, 937, L"NOSUCHTOOL.EXE /x 1"));
    const auto starts = m_starter.Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].application, m_driverDir + L"\\ZVORDER.EXE");
}

}  // namespace
}  // namespace zev
