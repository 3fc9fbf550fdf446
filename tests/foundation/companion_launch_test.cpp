// The launcher against real programs: the companion stand-in of the sample package, started
// through CreateProcessW, reports the command line and the command file bytes it received.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "foundation/command_file.h"
#include "foundation/named_mark.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/text_util.h"
#include "support/companion_log.h"
#include "support/hex_text.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "zevcore.h"

namespace zev {
namespace {

// Environment settings of the stand-in for one test; the started programs inherit them.
class CompanionEnv {
public:
    // The process id keeps the log apart from other test processes; the old log is deleted so
    // WaitForEnd cannot see a stale "end" line.
    CompanionEnv() : m_log(test::TempPath((L"zev_companion_" + std::to_wstring(::GetCurrentProcessId()) +
                                           L".log").c_str())) {
        ::DeleteFileW(m_log.c_str());
        // The started programs inherit this variable and write their log there.
        Set(L"ZEV_COMPANION_LOG", m_log);
    }
    // All six variables are cleared, so a later test in this process starts no program with this
    // test's settings.
    ~CompanionEnv() {
        for (const wchar_t* name : {L"ZEV_COMPANION_LOG", L"ZEV_COMPANION_MUTEX", L"ZEV_COMPANION_HOLD_MS",
                                    L"ZEV_COMPANION_CALL", L"ZEV_COMPANION_ARGS", L"ZEV_COMPANION_EXIT"}) {
            ::SetEnvironmentVariableW(name, nullptr);
        }
        ::DeleteFileW(m_log.c_str());
    }
    static void Set(const wchar_t* name, const std::wstring& value) { ::SetEnvironmentVariableW(name, value.c_str()); }

    // The log once the stand-in wrote its last line (or what there is after the limit).
    std::string WaitForEnd() const {
        std::string log;
        // Polls up to 600 times at 50 ms, about 30 seconds; on timeout the partial log is
        // returned, so the expectations that follow fail on its content.
        for (int i = 0; i < 600; ++i) {
            log = test::ReadAll(m_log);
            if (log.find("\r\nend ") != std::string::npos) break;
            ::Sleep(50);
        }
        return log;
    }

private:
    std::wstring m_log;
};

std::wstring Package(const wchar_t* name) {
    return test::SamplePackageDir() + L"\\" + name;
}

bool WaitFor(bool expected, const std::wstring& mark) {
    // Polls up to 600 times at 20 ms, about 12 seconds, until the mark's presence equals expected.
    for (int i = 0; i < 600; ++i) {
        if (NamedMarkExists(mark) == expected) return true;
        ::Sleep(20);
    }
    return false;
}

TEST(CompanionLaunch, TheStartedProgramGetsTheExactCommandLineAndFileBytes) {
    CompanionEnv env;
    const std::wstring program = Package(L"ZVRUN.EXE");
    ASSERT_TRUE(test::FileExists(program));
    // The quotes and slash in the name travel only in the file: the expected command line below
    // holds nothing but the program and /FU.
    const ParamText text = TrayEntryDialogText(u"ORVIK \"ZV\" /4100");
    ASSERT_TRUE(StartWithParamFile(program, text));

    const std::string log = env.WaitForEnd();
    EXPECT_EQ(test::LineOf(log, "program"), "ZVRUN.EXE");
    const std::string commandLine = test::LineOf(log, "cmdline");
    // Each byte of the narrow log line becomes one UTF-16 unit before the file path is taken from
    // the command.
    const std::wstring file =
        WideText(CommandFileOfStartupCommand(std::u16string(commandLine.begin(), commandLine.end())));
    EXPECT_TRUE(IsOwnCommandFile(file)) << commandLine;
    std::string expected = "\"";
    // The exact form expected: quoted program path, then /FU and the quoted file path.
    expected.append(ToUtf8(program)).append("\" /FU \"").append(ToUtf8(file)).append("\"");
    EXPECT_EQ(commandLine, expected);
    const std::string bytes = EncodeParamFile(text.text);
    std::string hex = test::HexText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    hex.pop_back();  // no blank after the last byte
    EXPECT_EQ(test::LineOf(log, "file"), hex);
    EXPECT_FALSE(test::FileExists(file));  // the program owned it and removed it
}

TEST(CompanionLaunch, AStartThatFailsDeletesTheFileItWrote) {
    CompanionEnv env;
    // Counting ZV_*.tmp files before and after shows that the file written for the failed start
    // was removed.
    const size_t before = test::CountFiles(TempFolder() + L"\\ZV_*.tmp");
    EXPECT_FALSE(StartWithParamFile(Package(L"ZVMISSING.EXE"), TrayEntryDialogText(u"ORVIK ZV-4100")));
    EXPECT_EQ(test::CountFiles(TempFolder() + L"\\ZV_*.tmp"), before);
}

TEST(CompanionLaunch, TheProgramHoldsItsMarkAndEndsWithItsCode) {
    CompanionEnv env;
    // The process id keeps the mark name apart from other test processes.
    const std::wstring mark = L"\\\\server\\ORVIK ZV-4100" + std::to_wstring(::GetCurrentProcessId()) + L"02";
    CompanionEnv::Set(L"ZEV_COMPANION_MUTEX", mark);
    // The program holds the mark for 4000 ms, long enough for WaitFor to see it.
    CompanionEnv::Set(L"ZEV_COMPANION_HOLD_MS", L"4000");
    CompanionEnv::Set(L"ZEV_COMPANION_EXIT", L"3");
    ScopedHandle process;
    // StartProgram hands the process handle to the ScopedHandle, so the test can wait for the
    // program and read its exit code.
    ASSERT_TRUE(StartProgram(Package(L"ZVINKMON.EXE"), L"/PPOP", &process));
    EXPECT_TRUE(WaitFor(true, mark));
    // Once the program has ended, its mark must be gone.
    EXPECT_EQ(::WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
    EXPECT_FALSE(NamedMarkExists(mark));
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeProcess(process.Get(), &code));
    EXPECT_EQ(code, 3u);
    const std::string log = env.WaitForEnd();
    EXPECT_EQ(test::LineOf(log, "holding"), ToUtf8(mark));
    EXPECT_EQ(test::LineOf(log, "file"), "none");
}

TEST(CompanionLaunch, TheProgramCallsTheCoreLibraryWithTheFileValues) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    int network = 0;  // as the stand-in's own outputs start
    int interval = 0;
    const ScopedLibrary core(::LoadLibraryW(Package(L"zevcore.dll").c_str()));
    ASSERT_TRUE(core);
    const auto timer = reinterpret_cast<PFN_PrGetZevMonitorTimer>(::GetProcAddress(core.Get(), "PrGetZevMonitorTimer"));
    ASSERT_NE(timer, nullptr);
    // The expected result comes from calling the library directly.
    const int expected = timer(L"ORVIK ZV-4100", &network, &interval);
    int unused = 0;
    // A result that differed for another name is needed, or the test could not show that the P
    // value reached the call.
    ASSERT_NE(timer(L"ORVIK not installed", &unused, &unused), expected);  // the name makes the difference

    CompanionEnv env;
    CompanionEnv::Set(L"ZEV_COMPANION_CALL", L"PrGetZevMonitorTimer");
    // As the expected log line shows, the first argument is the P value from the file and the
    // other two come back as out values.
    CompanionEnv::Set(L"ZEV_COMPANION_ARGS", L"P,*,*");
    ParamValues values;
    values.Set(ParamSwitch::P, u"ORVIK ZV-4100");
    values.Set(ParamSwitch::M, u"ZV4100");
    ASSERT_TRUE(StartWithParamFile(Package(L"ZVORDER.EXE"), WriteParamText(values)));
    const std::string log = env.WaitForEnd();
    EXPECT_EQ(test::LineOf(log, "program"), "ZVORDER.EXE");
    EXPECT_EQ(test::LineOf(log, "call"), "PrGetZevMonitorTimer = " + std::to_string(expected) + " out " +
                                       std::to_string(network) + " " + std::to_string(interval));
}

}  // namespace
}  // namespace zev
