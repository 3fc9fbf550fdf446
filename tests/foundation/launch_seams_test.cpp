// The launch seams: calls reach an installed double, installers nest, and the checks made before
// a call (web addresses, empty names, missing modules) hold whatever is installed.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/recording_seams.h"

namespace zev {
namespace {

TEST(LaunchSeams, OnlyHttpAndHttpsAddressesAreOpened) {
    test::RecordingShellOpener shell;
    ScopedSeam<ShellOpener> use(shell);
    // The near misses matter: httpx and http:/ each differ from an accepted form by one character,
    // and the empty string must be refused as well.
    const wchar_t* refused[] = {L"file:///C:/x.exe", L"C:\\Windows\\notepad.exe", L"javascript:alert(1)",
                                L"httpx://a", L"http:/a", L"", L"ftp://a"};
    for (const wchar_t* address : refused) EXPECT_FALSE(OpenWebAddress(nullptr, address)) << address;
    // Refusal happens before the seam is called, so the double has recorded nothing yet.
    EXPECT_TRUE(shell.Opens().empty());
    // Upper-case HTTPS is accepted and passed on unchanged, as the recorded file shows.
    EXPECT_TRUE(OpenWebAddress(nullptr, L"HTTPS://support.example/zv?p=1"));
    EXPECT_TRUE(OpenWebAddress(nullptr, L"http://a"));
    ASSERT_EQ(shell.Opens().size(), 2u);
    EXPECT_EQ(shell.Opens()[0].verb, L"open");
    EXPECT_EQ(shell.Opens()[0].file, L"HTTPS://support.example/zv?p=1");

    // The double keeps one list for all opens, so this third call lands at index 2, after the two
    // web addresses.
    EXPECT_TRUE(ShellOpen(nullptr, L"open", L"notepad.exe", L"readme.txt"));
    EXPECT_EQ(shell.Opens()[2].parameters, L"readme.txt");
    // With succeed cleared the double reports failure and ShellOpen is expected to return false;
    // this call also leaves out the parameters argument.
    shell.succeed = false;
    EXPECT_FALSE(ShellOpen(nullptr, L"", L"C:\\doc.pdf"));
}

TEST(LaunchSeams, InstallersNestAndRestoreThePreviousDouble) {
    test::RecordingMessageBox outer;
    test::RecordingMessageBox inner;
    outer.answer = IDYES;
    inner.answer = IDNO;
    ScopedSeam<MessageBoxSeam> useOuter(outer);
    {
        ScopedSeam<MessageBoxSeam> useInner(inner);
        // The inner double answers IDNO, showing it has replaced the outer one while it is in
        // scope.
        EXPECT_EQ(ShowMessageBox(nullptr, L"Insufficient memory.", L"ORVIK Zeva", MB_OK), IDNO);
    }
    // Once the inner installer is destroyed, calls reach the outer double again, so an installer
    // restores what was installed before it.
    EXPECT_EQ(ShowMessageBox(nullptr, L"t", L"c", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(inner.Calls().size(), 1u);
    EXPECT_EQ(inner.Calls()[0].caption, L"ORVIK Zeva");
    ASSERT_EQ(outer.Calls().size(), 1u);
    EXPECT_EQ(outer.Calls()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // The address comparison shows CurrentSeam hands back the installed object itself.
    EXPECT_EQ(&CurrentSeam<MessageBoxSeam>(), &outer);
}

TEST(LaunchSeams, QueueSoundAndHelpCallsAreRecordedAndEmptyRequestsRefused) {
    test::RecordingPrinterQueue queue;
    test::RecordingSoundPlayer sound;
    test::RecordingHelpViewer help;
    ScopedSeam<PrinterQueueOpener> useQueue(queue);
    ScopedSeam<SoundPlayer> useSound(sound);
    ScopedSeam<HelpViewer> useHelp(help);

    // An empty printer name is refused without being recorded, so only the named printer appears.
    EXPECT_FALSE(OpenPrinterQueue(nullptr, L""));
    EXPECT_TRUE(OpenPrinterQueue(nullptr, L"ORVIK ZV-4100"));
    ASSERT_EQ(queue.Opens().size(), 1u);
    EXPECT_EQ(queue.Opens()[0].printer, L"ORVIK ZV-4100");

    const HMODULE module = ::GetModuleHandleW(nullptr);
    // A null module is refused before the double, so only the play and the stop are recorded.
    EXPECT_FALSE(PlayModuleSound(nullptr, 5));
    EXPECT_TRUE(PlayModuleSound(module, 5));
    StopSounds();
    ASSERT_EQ(sound.Calls().size(), 2u);
    EXPECT_EQ(sound.Calls()[0].soundId, 5u);
    EXPECT_TRUE(sound.Calls()[1].stop);

    EXPECT_TRUE(IsCompiledHelpFile(L"C:\\Drv\\ZV.CHM"));
    EXPECT_FALSE(IsCompiledHelpFile(L"C:\\Drv\\ZV.HLP"));
    // An empty help file gives a null window and no recorded call; the next call's result is not
    // checked.
    EXPECT_EQ(OpenHtmlHelp(nullptr, L"", HH_HELP_CONTEXT, 1), nullptr);
    OpenHtmlHelp(nullptr, L"C:\\Drv\\ZV.CHM", HH_HELP_CONTEXT, 0x3000);
    EXPECT_TRUE(OpenWinHelp(nullptr, L"C:\\Drv\\ZV.HLP", HELP_CONTEXT, 0x3001));
    ASSERT_EQ(help.Calls().size(), 2u);
    EXPECT_TRUE(help.Calls()[0].html);
    EXPECT_EQ(help.Calls()[1].data, 0x3001u);
}

}  // namespace
}  // namespace zev
