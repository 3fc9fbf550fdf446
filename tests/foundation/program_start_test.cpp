// Program starts through the seam: the command line, the command file it names, refusals, and the
// file deleted when a start fails.
#include "foundation/program_start.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "foundation/command_file.h"
#include "foundation/param_texts.h"
#include "foundation/text_util.h"
#include "support/recording_seams.h"
#include "support/test_files.h"

namespace zev {
namespace {

// A full path with a drive and a root, the form the partial-path refusals require.
const std::wstring kProgram = L"C:\\Drivers\\ZV\\ZVRUN.EXE";

// The command file named by a recorded "\"program\" /FU \"file\"" command line.
std::wstring FileOf(const ProgramStartRequest& start) {
    // Converts to UTF-16 to use CommandFileOfStartupCommand, then back; the result is empty when
    // the line holds no /FU.
    return WideText(CommandFileOfStartupCommand(U16Text(start.commandLine)));
}

// Number of ZV_*.tmp files in the temporary folder.
size_t CommandFileCount() {
    // Compared before and after a test to show that refused starts left no command file behind.
    return test::CountFiles(TempFolder() + L"\\ZV_*.tmp");
}

class ProgramStartTest : public ::testing::Test {
protected:
    test::RecordingProgramStarter starter;
    // Members are built in order, so use installs the starter after it exists and is destroyed
    // first, restoring the earlier seam while the double is still alive.
    ScopedSeam<ProgramStarter> use{starter};
};

TEST_F(ProgramStartTest, StartsTheProgramWithItsCommandFile) {
    const ParamText text = TrayEntryDialogText(u"ORVIK ZV-4100");
    ASSERT_TRUE(StartWithParamFile(kProgram, text));
    ASSERT_EQ(starter.Starts().size(), 1u);
    const ProgramStartRequest start = starter.Starts()[0];
    const std::wstring file = FileOf(start);
    EXPECT_EQ(start.application, kProgram);
    EXPECT_EQ(start.commandLine, L"\"" + kProgram + L"\" /FU \"" + file + L"\"");
    EXPECT_TRUE(IsOwnCommandFile(file));
    // On success the file stays, holding exactly the encoded text, so the test deletes it itself.
    EXPECT_EQ(test::ReadAll(file), EncodeParamFile(text.text));  // left for the program
    ::DeleteFileW(file.c_str());
}

TEST_F(ProgramStartTest, AFailedStartDeletesItsFile) {
    // A failing double still records the start, so the file name can be recovered and checked as
    // already gone.
    starter.succeed = false;
    EXPECT_FALSE(StartWithParamFile(kProgram, TrayEntryDialogText(u"ORVIK ZV-4100")));
    ASSERT_EQ(starter.Starts().size(), 1u);
    const std::wstring file = FileOf(starter.Starts()[0]);
    EXPECT_FALSE(file.empty());
    EXPECT_FALSE(test::FileExists(file));
}

TEST_F(ProgramStartTest, RefusedValuesAndPartialPathsStartNothingAndLeaveNoFile) {
    const size_t before = CommandFileCount();
    EXPECT_FALSE(StartWithParamFile(kProgram, StartupEntryText(u"P", u"O", u"M\" /R \"")));
    // Bare, dot-relative, drive-relative, root-relative, empty and folder paths are each refused
    // by both start functions before any file is written.
    const wchar_t* partial[] = {L"ZVRUN.EXE", L".\\ZVRUN.EXE", L"C:ZVRUN.EXE", L"\\ZVRUN.EXE", L"", L"C:\\Drv\\"};
    for (const wchar_t* program : partial) {
        EXPECT_FALSE(StartWithParamFile(program, TrayEntryDialogText(u"P"))) << program;
        EXPECT_FALSE(StartProgram(program, L"")) << program;
    }
    EXPECT_TRUE(starter.Starts().empty());
    EXPECT_EQ(CommandFileCount(), before);
}

TEST_F(ProgramStartTest, ProgramsWithArgumentsAndAHandleToWaitFor) {
    ScopedHandle process;
    // A UNC path counts as full, and the arguments follow the quoted program unchanged.
    ASSERT_TRUE(StartProgram(L"\\\\server\\share\\TOOL.EXE", L"/x 1", &process));
    ASSERT_EQ(starter.Starts().size(), 1u);
    EXPECT_EQ(starter.Starts()[0].commandLine, L"\"\\\\server\\share\\TOOL.EXE\" /x 1");
    // The handle passed back is expected to be signaled within ten seconds.
    EXPECT_EQ(::WaitForSingleObject(process.Get(), 10000), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace zev
