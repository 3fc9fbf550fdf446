/*
 * Tests the trace log. Tracing switches on only when a registry switch under the ZEVA key holds a
 * non-zero four-byte value. Each call then appends one line with the process id in hex, the tick
 * count as minutes, seconds and milliseconds, and the text. A fake tick source fixes the time
 * field. Every test turns tracing off and deletes the log in TearDown, so no state reaches the
 * next test.
 */
#include "foundation/trace_log.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/scoped_handle.h"
#include "foundation/tick_source.h"
#include "support/registry_value_guard.h"
#include "support/test_files.h"

namespace {

using zev::test::FileExists;
using zev::test::ReadAll;
using zev::test::TempPath;

constexpr wchar_t kKey[] = L"SOFTWARE\\ORVIK\\ZEVA";
constexpr wchar_t kParentKey[] = L"SOFTWARE\\ORVIK";
constexpr wchar_t kTestSwitch[] = L"ZevTraceLogTest_Switch";

// At least four upper-case hex digits of the process id plus the separator, as every log line
// starts.
std::string ProcessField() {
    char field[16];
    std::snprintf(field, sizeof field, "%04X;", static_cast<unsigned>(::GetCurrentProcessId()));
    return field;
}

// 3723004 ms is 62 minutes 3.004 seconds, the time field that Line expects.
DWORD g_tick = 3723004;
DWORD WINAPI TestTick() {
    return g_tick;
}

class TraceLog : public ::testing::Test {
protected:
    void SetUp() override {
        g_tick = 3723004;
        zev::SetTickCountSource(&TestTick);
        ::DeleteFileW(m_path.c_str());
    }
    void TearDown() override {
        zev::TraceInit(nullptr, nullptr);  // tracing off again for the tests that follow
        zev::SetTickCountSource(nullptr);
        ::DeleteFileW(m_path.c_str());
    }
    std::string Line(const std::string& body) const { return ProcessField() + "   62:03.004; " + body + "\r\n"; }

    std::wstring m_path = TempPath(L"zev_trace_log_test.log");
    // The switch value the tests set or delete before calling TraceInit.
    zev::test::RegistryValueGuard m_switch{kParentKey, kKey, kTestSwitch};
};

TEST_F(TraceLog, SwitchStatesThatLeaveTracingOff) {
    const DWORD zero = 0;
    const BYTE eightBytes[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const wchar_t longText[] = L"enabled";
    struct Case {
        const char* what;
        DWORD type;
        const void* data;
        DWORD size;
    };
    // A zero DWORD, an eight-byte value and a text each fail the non-zero four-byte test, so every
    // call returns 0 and no file is made.
    const Case cases[] = {
        {"absent", REG_NONE, nullptr, 0},
        {"zero", REG_DWORD, &zero, sizeof zero},
        {"QWORD", REG_QWORD, eightBytes, sizeof eightBytes},
        {"long text", REG_SZ, longText, sizeof longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.data != nullptr) {
            ASSERT_TRUE(m_switch.Set(c.type, c.data, c.size));
        } else {
            m_switch.Delete();
        }
        EXPECT_EQ(zev::TraceInit(m_path.c_str(), kTestSwitch), 0);
        EXPECT_EQ(zev::TraceOut(L"line"), 0);
        EXPECT_EQ(zev::TraceOutText(L"label", L"text"), 0);
        EXPECT_EQ(zev::TraceOutNumber(L"label", 7), 0);
        EXPECT_FALSE(FileExists(m_path));
    }
}

TEST_F(TraceLog, AnyNonZeroFourByteValueSwitchesOn) {
    const BYTE binary[4] = {0, 0, 0, 1};
    ASSERT_TRUE(m_switch.Set(REG_BINARY, binary, sizeof binary));  // the value type is not checked
    EXPECT_EQ(zev::TraceInit(m_path.c_str(), kTestSwitch), 1);
    EXPECT_EQ(zev::TraceOut(L"on"), 1);
    EXPECT_TRUE(FileExists(m_path));
}

TEST_F(TraceLog, WritesPrefixedLinesWithCrLfAndReportsEachResult) {
    ASSERT_TRUE(m_switch.SetDword(1));
    ASSERT_EQ(zev::TraceInit(m_path.c_str(), kTestSwitch), 1);

    EXPECT_EQ(zev::TraceOut(L"***** LOG START ******"), 1);
    EXPECT_EQ(zev::TraceOutText(L"Printer", L"ZEVA 40"), 1);
    EXPECT_EQ(zev::TraceOutNumber(L"Result", -12), 1);
    // Missing arguments write nothing.
    EXPECT_EQ(zev::TraceOut(nullptr), 0);
    EXPECT_EQ(zev::TraceOutText(L"label", nullptr), 0);
    EXPECT_EQ(zev::TraceOutText(nullptr, L"text"), 0);
    EXPECT_EQ(zev::TraceOutNumber(nullptr, 1), 0);
    EXPECT_EQ(zev::TraceClose(), 1);

    EXPECT_EQ(ReadAll(m_path),
              Line("***** LOG START ******") + Line("Printer : ZEVA 40") + Line("Result : -12"));
    // The file is closed after every line: the user can delete it at any time.
    EXPECT_TRUE(::DeleteFileW(m_path.c_str()));
    // Tracing stays on after TraceClose, and the next line creates the deleted file anew.
    EXPECT_EQ(zev::TraceOut(L"again"), 1);
    EXPECT_EQ(ReadAll(m_path), Line("again"));
}

TEST_F(TraceLog, TimeFieldKeepsMinutesPastAnHour) {
    ASSERT_TRUE(m_switch.SetDword(1));
    ASSERT_EQ(zev::TraceInit(m_path.c_str(), kTestSwitch), 1);
    struct Case {
        DWORD tick;
        const char* field;
    };
    // Minutes are never wrapped into hours: 4294967295 ms is 71582 minutes 47.295 seconds, and
    // smaller minute counts are padded to the same five characters.
    const Case cases[] = {
        {0, "    0:00.000; "},
        {59999, "    0:59.999; "},
        {3723004, "   62:03.004; "},
        {0xFFFFFFFFu, "71582:47.295; "},
    };
    std::string expected;
    for (const Case& c : cases) {
        g_tick = c.tick;
        ASSERT_EQ(zev::TraceOut(L"t"), 1);
        expected += ProcessField() + c.field + "t\r\n";
    }
    EXPECT_EQ(ReadAll(m_path), expected);
}

TEST_F(TraceLog, PathsThatCannotBeUsedLeaveTracingOff) {
    ASSERT_TRUE(m_switch.SetDword(1));
    // The 260-character name alone exceeds MAX_PATH, so this path is refused.
    const std::wstring tooLong = L"C:\\" + std::wstring(260, L'a') + L".log";
    EXPECT_EQ(zev::TraceInit(nullptr, kTestSwitch), 0);
    EXPECT_EQ(zev::TraceInit(L"", kTestSwitch), 0);
    EXPECT_EQ(zev::TraceInit(tooLong.c_str(), kTestSwitch), 0);
    EXPECT_EQ(zev::TraceOut(L"line"), 0);

    // A folder that does not exist is not created; the line is lost.
    const std::wstring folder = TempPath(L"zev_trace_log_missing");
    const std::wstring inMissingFolder = folder + L"\\trace.log";
    ::RemoveDirectoryW(folder.c_str());
    // TraceInit accepts the path; only the write fails.
    EXPECT_EQ(zev::TraceInit(inMissingFolder.c_str(), kTestSwitch), 1);
    EXPECT_EQ(zev::TraceOut(L"line"), 0);
    EXPECT_FALSE(FileExists(folder));
}

TEST_F(TraceLog, LongTextsAreCutNotOverflowed) {
    ASSERT_TRUE(m_switch.SetDword(1));
    ASSERT_EQ(zev::TraceInit(m_path.c_str(), kTestSwitch), 1);
    // Three times the limit for both label and text; each is cut to kTraceTextLimit characters on
    // its own.
    const std::wstring huge(3 * zev::kTraceTextLimit, L'x');
    EXPECT_EQ(zev::TraceOutText(huge.c_str(), huge.c_str()), 1);
    const std::string cut(zev::kTraceTextLimit, 'x');
    EXPECT_EQ(ReadAll(m_path), Line(cut + " : " + cut));
}

// The tray agent's log in the common application data folder, switched by "ZV_IC".
TEST(TrayTrace, StartAndEndLinesInTheCommonDataFolder) {
    wchar_t common[MAX_PATH] = {};
    ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, FALSE));
    const std::wstring orvik = std::wstring(common) + L"\\ORVIK";
    const std::wstring zeva = orvik + L"\\ZEVA";
    const std::wstring expectedPath = zeva + L"\\ZV_40IC.LOG";
    wchar_t path[zev::kMaxText];
    ASSERT_TRUE(zev::BuildTrayTracePath(path));
    EXPECT_EQ(std::wstring(path), expectedPath);

    ASSERT_FALSE(FileExists(expectedPath)) << "a tray log is already there; not touching it";
    // Records whether the folders existed before, so that after the log is deleted only folders
    // this test created are removed.
    struct Cleanup {
        const std::wstring& orvik;
        const std::wstring& zeva;
        const std::wstring& log;
        bool hadOrvik, hadZeva;
        ~Cleanup() {
            zev::TraceInit(nullptr, nullptr);
            zev::SetTickCountSource(nullptr);
            ::DeleteFileW(log.c_str());
            if (!hadZeva) ::RemoveDirectoryW(zeva.c_str());
            if (!hadOrvik) ::RemoveDirectoryW(orvik.c_str());
        }
    } cleanup{orvik, zeva, expectedPath, FileExists(orvik), FileExists(zeva)};
    zev::test::RegistryValueGuard traySwitch(kParentKey, kKey, L"ZV_IC");
    zev::SetTickCountSource(&TestTick);
    g_tick = 3723004;

    // Switch absent: nothing is written.
    ::CreateDirectoryW(orvik.c_str(), nullptr);
    ::CreateDirectoryW(zeva.c_str(), nullptr);
    // Without the ZV_IC switch both calls give 0, even though the folders exist.
    EXPECT_EQ(zev::TrayTraceStart(), 0);
    EXPECT_EQ(zev::TrayTraceEnd(), 0);
    EXPECT_FALSE(FileExists(expectedPath));

    ASSERT_TRUE(traySwitch.SetDword(1));
    EXPECT_EQ(zev::TrayTraceStart(), 1);
    EXPECT_EQ(zev::TrayTraceEnd(), 1);
    const std::string prefix = ProcessField() + "   62:03.004; ";
    EXPECT_EQ(ReadAll(expectedPath),
              prefix + "***** LOG START ******\r\n" + prefix + "***** LOG END ******\r\n");
}

}  // namespace
