// Generation judgement, the sharing and monitoring switches read from the registry, and the
// agent control object driving the agent control stand-in (agentctl.dll).
#include "comm/check_bid.h"
#include "comm/sagent_control.h"
#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using zev::CSAgentControl;
using zev::RouterKeyOffersSharing;

// A nonzero version decides alone: 1 to 3 give themselves, and 4 or more (9 here) give 4. With
// version 0 the name is searched case-sensitively anywhere in the string. A name holding BDAPI4
// gives 4, else BDAPI3 gives 3, else BDAPI2 gives 2. Any other name, an empty name or null gives
// 1.
TEST(BdApiGeneration, JudgedFromVersionThenLibraryName) {
    struct Case {
        DWORD version;
        const wchar_t* name;
        int generation;
    };
    const Case cases[] = {
        {0, L"BDAPI3.DLL", 3},
        {0, L"ZVBDAPI4.DLL", 4},
        {0, L"BDAPI2.DLL", 2},
        {0, L"bdapi4.dll", 1},          // case-sensitive
        {0, L"BDAPI.DLL", 1},
        {0, L"", 1},
        {0, nullptr, 1},
        {0, L"BDAPI2BDAPI3.DLL", 3},    // BDAPI3 is tested before BDAPI2
        {0, L"BDAPI3BDAPI4.DLL", 4},
        {4, L"BDAPI2.DLL", 4},          // the version wins over the name
        {9, L"", 4},
        {3, L"BDAPI4.DLL", 3},
        {2, L"", 2},
        {1, L"BDAPI4.DLL", 1},
    };
    for (const Case& c : cases) {
        // A null name is printed as "null" so the failure message never converts a null pointer.
        EXPECT_EQ(zev::JudgeBdApiGeneration(c.version, c.name), c.generation)
            << c.version << " " << (c.name != nullptr ? zev::ToUtf8(c.name) : "null");
    }
}

// CCheckBid takes the driver name first and the printer name second. An empty driver or a null
// printer leaves it at generation 1, even for the installed printers that otherwise judge as 3.
TEST(BdApiGeneration, SampleDriversAndMissingNames) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // ZV-4100: no version, library ZVBDAPI3.DLL; ZV-6200: version 3.
    const zev::test::SamplePrinter& four = installed.fourInk;
    const zev::test::SamplePrinter& six = installed.sixInk;
    EXPECT_EQ(zev::CCheckBid(four.driverName.c_str(), four.printerName.c_str()).Generation(), 3);
    EXPECT_EQ(zev::CCheckBid(six.driverName.c_str(), six.printerName.c_str()).Generation(), 3);
    EXPECT_EQ(zev::CCheckBid(L"", installed.fourInk.printerName.c_str()).Generation(), 1);
    EXPECT_EQ(zev::CCheckBid(installed.fourInk.driverName.c_str(), nullptr).Generation(), 1);
}

// HKEY_LOCAL_MACHINE keys of the switches, removed after each test.
class SharingSwitchTest : public ::testing::Test {
protected:
    // RegDeleteTreeW removes each key with all its values and subkeys, so no switch carries over
    // into the next test.
    void TearDown() override {
        for (const wchar_t* key : {L"Software\\ORVIK\\BDPrinter", L"Software\\ORVIK\\BDPrinter4"})
            ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
    }
    // Opens the key or creates it if needed. key.Put() receives the handle, which the ScopedKey
    // closes when it goes out of scope.
    static bool Create(const wchar_t* path, zev::ScopedKey& key) {
        return ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(),
                                 nullptr) == ERROR_SUCCESS;
    }
    // Creates the key with no values, for switches that depend only on the key being present.
    static void CreateKey(const wchar_t* path) {
        zev::ScopedKey key;
        ASSERT_TRUE(Create(path, key));
    }
    static void SetString(const wchar_t* path, const wchar_t* name, const wchar_t* text) {
        zev::ScopedKey key;
        ASSERT_TRUE(Create(path, key));
        // The size counts the terminating null, as REG_SZ data should: "SHARE" gives (5 + 1) * 2 =
        // 12 bytes.
        const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
        ASSERT_EQ(::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes),
                  ERROR_SUCCESS);
    }
    static void SetDword(const wchar_t* path, const wchar_t* name, DWORD value) {
        zev::ScopedKey key;
        ASSERT_TRUE(Create(path, key));
        ASSERT_EQ(::RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof(value)),
                  ERROR_SUCCESS);
    }
};

// The table expects a value name of BDP followed by exactly two digits and the text SHARE, both
// matched without regard to case. One matching value is enough, and non-matching or overlong names
// are passed over.
TEST_F(SharingSwitchTest, RequestRouterEntryOffersSharingToTheFirstGenerations) {
    struct Case {
        std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
        int shared;
    };
    const Case cases[] = {
        {{{L"BDP01", L"SHARE"}}, 1},
        {{{L"bdp07", L"share"}}, 1},
        {{{L"BDP1", L"SHARE"}}, 0},
        {{{L"BDP001", L"SHARE"}}, 0},
        {{{L"BDPx1", L"SHARE"}}, 0},
        {{{L"BDP01", L"SHARED"}}, 0},
        {{{L"XDP01", L"SHARE"}}, 0},
        {{{L"BDP01", L"LOCAL"}, {L"BDP02", L"Share"}}, 1},
        {{{L"A value name longer than fifteen", L"SHARE"}, {L"BDP03", L"SHARE"}}, 1},
    };
    for (const Case& c : cases) {
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, zev::kRequestRouterKey);
        CreateKey(zev::kRequestRouterKey);
        for (const auto& [name, text] : c.values) SetString(zev::kRequestRouterKey, name, text);
        EXPECT_EQ(zev::IsShareEnabledForGeneration(1), c.shared) << zev::ToUtf8(c.values[0].first);
        // Generations 1 and 2 read the same router key, so they must agree.
        EXPECT_EQ(zev::IsShareEnabledForGeneration(2), c.shared);
    }
    // A number is no router entry; without the key nothing is shared.
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, zev::kRequestRouterKey);
    // A REG_DWORD with a well-formed name still does not count; only string data is read as an
    // entry.
    SetDword(zev::kRequestRouterKey, L"BDP09", 1);
    EXPECT_EQ(zev::IsShareEnabledForGeneration(1), 0);
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, zev::kRequestRouterKey);
    EXPECT_EQ(zev::IsShareEnabledForGeneration(2), 0);
}

// A registry that fails on every value (access refused, a key gone meanwhile) ends the walk of
// the request router values instead of asking forever; values too long to be entries are passed.
struct EnumerationScript {
    // failure is the status returned for every index after the long first value, and calls counts
    // every call of the enumerator.
    LSTATUS failure = ERROR_ACCESS_DENIED;
    int calls = 0;
};
EnumerationScript g_enumeration;

// Has the shape of RegEnumValueW. Index 0 reports ERROR_MORE_DATA, as for a value too long for the
// walk's buffers. Index 1 either gives a BDP01 = SHARE entry or the scripted failure.
LSTATUS FailingEnumerator(HKEY, DWORD index, wchar_t* name, DWORD* nameChars, DWORD* type, BYTE* data,
                          DWORD* dataBytes) {
    ++g_enumeration.calls;
    // The cap ends a looping walk with "no more items" so the test fails on the count instead of
    // hanging.
    if (g_enumeration.calls > 100) return ERROR_NO_MORE_ITEMS;  // only a looping walk gets here
    if (index == 0) return ERROR_MORE_DATA;                     // a long value first
    if (index == 1 && g_enumeration.failure == ERROR_SUCCESS) {
        wcscpy(name, L"BDP01");
        *nameChars = 5;
        *type = REG_SZ;
        // 12 bytes are the five wide characters of SHARE plus the null terminator.
        std::memcpy(data, L"SHARE", 12);
        *dataBytes = 12;
        return ERROR_SUCCESS;
    }
    return g_enumeration.failure;
}

// For each failure the walk makes exactly two calls: it passes over index 0, then index 1 fails
// and ends the walk with false. With success at index 1 the entry is found after the same two
// calls, and index 2 is never asked.
TEST(RequestRouter, AFailingEnumerationEndsTheWalk) {
    for (const LSTATUS failure : {static_cast<LSTATUS>(ERROR_ACCESS_DENIED), static_cast<LSTATUS>(ERROR_KEY_DELETED),
                                  static_cast<LSTATUS>(ERROR_INVALID_HANDLE)}) {
        SCOPED_TRACE(failure);
        g_enumeration = {failure, 0};
        // The null key is never used, because the enumerator ignores its HKEY.
        EXPECT_FALSE(RouterKeyOffersSharing(nullptr, &FailingEnumerator));
        EXPECT_EQ(g_enumeration.calls, 2);
    }
    g_enumeration = {ERROR_SUCCESS, 0};
    EXPECT_TRUE(RouterKeyOffersSharing(nullptr, &FailingEnumerator));
    EXPECT_EQ(g_enumeration.calls, 2);
}

TEST_F(SharingSwitchTest, SwitchesOfEachGeneration) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    // ZV-4100 has no sharing agent, so generation 4 falls back to the AllowMonitoring value.
    const wchar_t* driver = installed.fourInk.driverName.c_str();
    const wchar_t* printer = installed.fourInk.printerName.c_str();
    // With none of the keys present, every generation has both switches off.
    for (int generation = 1; generation <= 4; ++generation) {
        EXPECT_EQ(zev::IsShareEnabledForGeneration(generation), 0) << generation;
        EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(generation, driver, printer), 0) << generation;
    }
    // These values turn on both switches for generations 1, 2 and 4. An AllowMonitoring of 7
    // counts as on just as 1 does.
    CreateKey(zev::kShare4Key);
    SetString(zev::kRequestRouterKey, L"BDP01", L"SHARE");
    SetDword(zev::kSAgent2Key, zev::kAllowMonitoringValue, 1);
    SetDword(zev::kSAgent4Key, zev::kAllowMonitoringValue, 7);
    CreateKey(zev::kSAgentKey);
    for (int generation : {1, 2, 4}) {
        EXPECT_EQ(zev::IsShareEnabledForGeneration(generation), 1) << generation;
        EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(generation, driver, printer), 1) << generation;
    }
    // Generation 3 offers neither, whatever the registry holds.
    EXPECT_EQ(zev::IsShareEnabledForGeneration(3), 0);
    EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(3, driver, printer), 0);
    // The four-ink driver judges as generation 3, so its CCheckBid reports both switches off as
    // well.
    const zev::CCheckBid check(driver, printer);
    ASSERT_EQ(check.Generation(), 3);
    EXPECT_EQ(check.IsShareEnabled(), 0);
    EXPECT_EQ(check.IsMonitoringAllowed(), 0);

    // With both AllowMonitoring values at 0, monitoring of generations 2 and 4 goes off even
    // though the keys still exist.
    SetDword(zev::kSAgent2Key, zev::kAllowMonitoringValue, 0);
    SetDword(zev::kSAgent4Key, zev::kAllowMonitoringValue, 0);
    EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(2, driver, printer), 0);
    EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(4, driver, printer), 0);
}

// The ZV-6200 driver names an agent control library in its folder; the stand-in is put there when
// the package does not carry it yet.
class AgentControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        const zev::test::SampleInstall& installed = zev::test::InstallSamplePrinters();
        ASSERT_TRUE(installed.ok) << zev::ToUtf8(installed.error);
        m_agent = installed.sixInk;
        m_plain = installed.fourInk;
        // The library name follows the pointer size, so a 64-bit process looks for the 64-bit
        // name.
        m_library = installed.driverDir + (sizeof(void*) == 8 ? L"\\ZVAGNT64.DLL" : L"\\ZVAGNT32.DLL");
        if (!zev::test::FileExists(m_library)) {
            wchar_t path[MAX_PATH];
            const DWORD len = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
            std::wstring bin(path, len);
            bin = bin.substr(0, bin.find_last_of(L"\\/") + 1);
            // The copy uses fail-if-exists, and m_placed records it so TearDown deletes only a
            // file this fixture put there.
            ASSERT_TRUE(::CopyFileW((bin + L"agentctl.dll").c_str(), m_library.c_str(), TRUE));
            m_placed = true;
        }
        // The log name holds the process id, and ZEV_SAGENT_LOG tells the loaded library where to
        // write the call lines that Calls reads back.
        m_log = zev::test::TempPath((L"zev_comm_agent_" + std::to_wstring(::GetCurrentProcessId()) + L".log").c_str());
        ::DeleteFileW(m_log.c_str());
        ::SetEnvironmentVariableW(L"ZEV_SAGENT_LOG", m_log.c_str());
    }
    void TearDown() override {
        // All four variables are cleared so that one test's scripted state, result or fault never
        // reaches the next.
        for (const wchar_t* name :
             {L"ZEV_SAGENT_LOG", L"ZEV_SAGENT_STATE", L"ZEV_SAGENT_RESULT", L"ZEV_SAGENT_FAULT"})
            ::SetEnvironmentVariableW(name, nullptr);
        ::DeleteFileW(m_log.c_str());
        if (m_placed) ::DeleteFileW(m_library.c_str());
    }
    // Splits the log at CRLF and steps over the two separator characters; a last line without CRLF
    // is still taken.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        const std::string text = zev::test::ReadAll(m_log);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    zev::test::SamplePrinter m_agent;
    zev::test::SamplePrinter m_plain;
    std::wstring m_library;
    std::wstring m_log;
    bool m_placed = false;
};

TEST_F(AgentControlTest, DriverWithoutAgentLeavesTheObjectUnready) {
    CSAgentControl agent;
    // The four-ink driver names no agent library, so Prepare gives 0. Each action then returns -1
    // without loading anything, as the empty log shows.
    EXPECT_EQ(agent.Prepare(m_plain.driverName.c_str(), m_plain.printerName.c_str()), 0);
    int state = 5;
    EXPECT_EQ(agent.CheckSAgent(&state), -1);
    EXPECT_EQ(agent.InstallSAgent(), -1);
    EXPECT_EQ(agent.RunAction(zev::kSAgentActionInstall, nullptr, 0), -1);
    EXPECT_EQ(agent.Prepare(nullptr, m_plain.printerName.c_str()), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AgentControlTest, InstallAndStartStartsOnlyAStoppedAgent) {
    CSAgentControl agent;
    ASSERT_EQ(agent.Prepare(m_agent.driverName.c_str(), m_agent.printerName.c_str()), 1);
    // Log lines begin with the function name and the printer name in quotes.
    const std::string quoted = "(\"" + zev::ToUtf8(m_agent.printerName) + "\"";

    ::SetEnvironmentVariableW(L"ZEV_SAGENT_STATE", L"1");
    // With state 1 the install-and-start action installs, checks, finds the agent running and
    // starts nothing, which leaves two log lines.
    EXPECT_EQ(agent.DoAction(zev::kSAgentActionInstallAndStart), 0);
    std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "InstallSAgent" + quoted + ") = 0");
    EXPECT_EQ(calls[1], "CheckSAgent" + quoted + ") = 0 state=1");

    ::SetEnvironmentVariableW(L"ZEV_SAGENT_STATE", nullptr);
    EXPECT_EQ(agent.RunAction(zev::kSAgentActionInstallAndStart, nullptr, 0), 1);
    calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[3], "CheckSAgent" + quoted + ") = 0 state=0");
    EXPECT_EQ(calls[4], "StartSAgent" + quoted + ", 1) = 0");
    int state = 0;
    EXPECT_EQ(agent.CheckSAgent(&state), 0);
    EXPECT_EQ(state, 1);

    ::SetEnvironmentVariableW(L"ZEV_SAGENT_RESULT", L"5");
    // Uninstall passes the library's result of 5 through, while Install still returns 0. Action 4
    // is outside the known actions and gives -1.
    EXPECT_EQ(agent.DoAction(zev::kSAgentActionUninstall), 5);
    EXPECT_EQ(agent.DoAction(zev::kSAgentActionInstall), 0);
    EXPECT_EQ(agent.RunAction(4, nullptr, 0), -1);
}

TEST_F(AgentControlTest, ActionOnAWorkerPostsActionAndResult) {
    CSAgentControl agent;
    ASSERT_EQ(agent.Prepare(m_agent.driverName.c_str(), m_agent.printerName.c_str()), 1);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    constexpr UINT kDone = WM_APP + 17;
    ::SetEnvironmentVariableW(L"ZEV_SAGENT_RESULT", L"3");
    // With a window, RunAction returns 0 at once and a worker runs the action. WaitForWorker must
    // come before PeekMessage because the worker does the post.
    ASSERT_EQ(agent.RunAction(zev::kSAgentActionUninstall, window, kDone), 0);
    agent.WaitForWorker();
    MSG msg = {};
    ASSERT_TRUE(::PeekMessageW(&msg, window, kDone, kDone, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(zev::kSAgentActionUninstall));
    // The message carries the action in wParam and the library's result in lParam.
    EXPECT_EQ(msg.lParam, 3);
    ::DestroyWindow(window);
}

TEST_F(AgentControlTest, MonitoringOfGenerationFourFollowsTheAgentState) {
    struct Case {
        const wchar_t* state;
        int allowed;
    };
    // The table expects generation 4 monitoring to be allowed for agent states 1 and 2, and not
    // for 0 or 3.
    for (const Case& c : {Case{L"0", 0}, Case{L"1", 1}, Case{L"2", 1}, Case{L"3", 0}}) {
        ::SetEnvironmentVariableW(L"ZEV_SAGENT_STATE", c.state);
        EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(4, m_agent.driverName.c_str(), m_agent.printerName.c_str()),
                  c.allowed)
            << zev::ToUtf8(c.state);
    }
}

TEST_F(AgentControlTest, FaultInsideTheAgentLibraryIsSurvived) {
    CSAgentControl agent;
    ASSERT_EQ(agent.Prepare(m_agent.driverName.c_str(), m_agent.printerName.c_str()), 1);
    ::SetEnvironmentVariableW(L"ZEV_SAGENT_FAULT", L"CheckSAgent");
    int state = 9;
    // A fault in the library gives -99 and sets the state to 0, overwriting the 9. Generation 4
    // monitoring is then refused even with state 2.
    EXPECT_EQ(agent.CheckSAgent(&state), -99);
    EXPECT_EQ(state, 0);
    ::SetEnvironmentVariableW(L"ZEV_SAGENT_STATE", L"2");
    EXPECT_EQ(zev::IsMonitoringAllowedForGeneration(4, m_agent.driverName.c_str(), m_agent.printerName.c_str()), 0);
    ::SetEnvironmentVariableW(L"ZEV_SAGENT_FAULT", nullptr);
    // Once the fault is cleared, the same object calls the library again and reads state 2.
    EXPECT_EQ(agent.CheckSAgent(&state), 0);
    EXPECT_EQ(state, 2);
}

}  // namespace
