// The support button through the message box and shell seams: a page asks first when the model
// wants it, a file never asks, and a failure is reported with the kind of the source.
#include "window/support_button.h"

#include <gtest/gtest.h>

#include "foundation/seam.h"
#include "support/recording_seams.h"
#include "window/status_dialog_host.h"

namespace zev::test {
namespace {

TEST(SupportButton, AsksForPagesOpensAndReportsFailures) {
    RecordingMessageBox box;
    ScopedSeam<MessageBoxSeam> useBox(box);
    RecordingShellOpener shell;
    ScopedSeam<ShellOpener> useShell(shell);
    const HMODULE texts = LoadSampleModules().english;
    const SupportSource page{kSupportUrl, L"https://support.example.com/zv"};
    const SupportSource file{kSupportFile, L"C:\\Drv\\solver.htm"};

    box.answer = IDNO;
    EXPECT_FALSE(OpenSupport(nullptr, page, true, texts));
    EXPECT_TRUE(shell.Opens().empty());
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(box.Calls()[0].caption, L"Support");
    EXPECT_EQ(box.Calls()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    box.answer = IDYES;
    EXPECT_TRUE(OpenSupport(nullptr, page, true, texts));
    ASSERT_EQ(shell.Opens().size(), 1u);
    EXPECT_EQ(shell.Opens()[0].file, page.target);

    // A file opens without asking, even when the model wants a question.
    EXPECT_TRUE(OpenSupport(nullptr, file, true, texts));
    EXPECT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(shell.Opens().back().file, file.target);

    // The shell fails: the user is told, with the kind of the source.
    shell.succeed = false;
    EXPECT_FALSE(OpenSupport(nullptr, file, false, texts));
    EXPECT_EQ(box.Calls().back().text, L"The support page could not be opened. Error 3");
    EXPECT_FALSE(OpenSupport(nullptr, page, false, texts));
    EXPECT_EQ(box.Calls().back().text, L"The support page could not be opened. Error 4");

    // An address from the registry that is not a web address is never handed to the shell.
    shell.succeed = true;
    const size_t opened = shell.Opens().size();
    EXPECT_FALSE(OpenSupport(nullptr, SupportSource{kSupportUrl, L"file:///C:/Windows/evil.exe"}, false, texts));
    EXPECT_EQ(shell.Opens().size(), opened);
}

}  // namespace
}  // namespace zev::test
