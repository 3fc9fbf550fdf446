// The status window's polling channel against the printer simulator, with the registry mailbox of
// a registration made for the test and a message-only window whose messages the test pumps. Steps
// are shortened to a few milliseconds; poll rates are checked against the thread's own step count.
#include "comm/detail_bd_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/bdapi_base.h"
#include "comm/status_mailbox.h"
#include "comm/status_notify.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"

namespace zev {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kPrinter[] = L"ZevCommTest Poll\\Printer";
constexpr wchar_t kPort[] = L"ZevCommTestPollPort_10.4.4.4";

// One simulated printer known by kPrinter and by kPort; {DEVICE} and {MODE} are filled per test.
const char kScenarioTemplate[] = R"(
[printer poll]
name = ZevCommTest Poll\Printer
port = ZevCommTestPollPort_10.4.4.4
device_id = {DEVICE}
channel = 0x00000004 0x0003
channel = 0x10000005 {MODE}

[step poll]
hex = 40 42 44 43 20 53 54 32 0D 0A 03 00 01 02
)";
const std::vector<uint8_t> kSimulatorReply = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54,
                                              0x32, 0x0D, 0x0A, 0x03, 0x00, 0x01, 0x02};
const std::vector<uint8_t> kHandedReply = {0x40, 0x42, 0x44, 0x43, 0x00, 0x11, 0x22};
constexpr char kMatchingDevice[] = "MFG:ORVIK;CMD:BDC;MDL:ZV4100;";

std::string Scenario(const std::string& device = kMatchingDevice, const std::string& mode = "0x0007",
                     const std::string& extra = "") {
    std::string text = kScenarioTemplate;
    text.replace(text.find("{DEVICE}"), 8, device);
    text.replace(text.find("{MODE}"), 6, mode);
    return text + extra;
}

struct Posted {
    UINT message;
    INT_PTR result;
};

constexpr StatusPollTiming kFast{10, 20};

class DetailBdStatusTest : public test::SimulatorTestBase {
protected:
    DetailBdStatusTest() : SimulatorTestBase(L"zev_comm_poll_") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        m_hadData = CRegKey(HKEY_CURRENT_USER, kZevDataKey).IsOpen();
        ASSERT_EQ(CreateTargetKey(kPrinter, false, m_target, kMaxText), 0);
        m_window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        m_poller.reset();
        m_base.reset();
        if (m_window != nullptr) ::DestroyWindow(m_window);
        RemoveTargetKey(m_target);
        wchar_t network[kMaxText];
        if (FindTargetKey(kPort, true, network, kMaxText) == 0) RemoveTargetKey(network);
        if (!m_hadData) DeleteKeyTree(kZevDataKey);
        SimulatorTestBase::TearDown();
    }

    // A fresh binding (the simulator reads the scenario again) and a poller by printer name, or
    // by port name when byPort.
    CDetailBdStatus& MakePoller(const std::string& scenario, bool byPort = false) {
        m_poller.reset();
        m_base.reset();
        WriteScenario(scenario);
        m_base = std::make_unique<CBdApiBase>();
        m_base->SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                   m_printer.printerName.c_str());
        m_poller = std::make_unique<CDetailBdStatus>(byPort ? kBdKindPort : kBdKindPrinter, byPort ? kPort : kPrinter,
                                                     *m_base, kFast);
        EXPECT_EQ(m_poller->Initialize(byPort ? L"" : kPrinter, kPort, m_printer.modelId.c_str(),
                                       byPort ? kPort : kPrinter),
                  1);
        return *m_poller;
    }

    void Start(CDetailBdStatus& poller) { ASSERT_EQ(poller.StartStatusThread(m_window, nullptr, 0), 1); }

    // Moves the window's queued results into m_posts.
    void Drain() {
        MSG msg;
        while (::PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE)) {
            m_posts.push_back({msg.message, static_cast<INT_PTR>(msg.wParam)});
        }
    }
    // Pumps until count results have arrived; false when they did not within the limit.
    bool WaitPosts(size_t count, std::chrono::milliseconds limit = 20s) {
        const auto end = Clock::now() + limit;
        for (;;) {
            Drain();
            if (m_posts.size() >= count) return true;
            if (Clock::now() > end) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    // Waits until the thread has begun at least polls polls.
    static bool WaitPolls(const CDetailBdStatus& poller, uint64_t polls, std::chrono::milliseconds limit = 20s) {
        const auto end = Clock::now() + limit;
        while (poller.PollCount() < polls) {
            if (Clock::now() > end) return false;
            ::Sleep(5);
        }
        return true;
    }

    void SetMailbox(const wchar_t* name, std::optional<DWORD> value) {
        CRegKey key(HKEY_CURRENT_USER, m_target, false, KEY_SET_VALUE | KEY_QUERY_VALUE);
        ASSERT_TRUE(key.IsOpen());
        if (value) {
            ASSERT_TRUE(key.WriteDword(name, *value));
        } else {
            key.DeleteValue(name);
        }
    }
    void HandOver(const std::vector<uint8_t>& status) {
        CRegKey key(HKEY_CURRENT_USER, m_target, false, KEY_SET_VALUE);
        ASSERT_TRUE(key.WriteBinary(kMailboxStatus, status.data(), static_cast<DWORD>(status.size())));
    }
    std::vector<uint8_t> MailboxStatus(const wchar_t* target = nullptr) const {
        CRegKey key(HKEY_CURRENT_USER, target != nullptr ? target : m_target);
        DWORD size = 0;
        DWORD type = 0;
        if (::RegQueryValueExW(key.Handle(), kMailboxStatus, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
        std::vector<uint8_t> data(size);
        ::RegQueryValueExW(key.Handle(), kMailboxStatus, nullptr, &type, data.data(), &size);
        return data;
    }
    DWORD Mailbox(const wchar_t* name, DWORD missing = 0xFFFFFFFF) const {
        return CRegKey(HKEY_CURRENT_USER, m_target).ReadDword(name, missing);
    }

    ScopedHandle HoldMap(const wchar_t* suffix = kPrinter) {
        return ScopedHandle(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64,
                                                 MonitorMapFileName(suffix).c_str()));
    }

    bool m_hadData = false;
    wchar_t m_target[kMaxText] = {};
    HWND m_window = nullptr;
    std::unique_ptr<CBdApiBase> m_base;
    std::unique_ptr<CDetailBdStatus> m_poller;
    std::vector<Posted> m_posts;
};

TEST_F(DetailBdStatusTest, InitializeAndIntervalSettings) {
    CDetailBdStatus& poller = MakePoller(Scenario());
    EXPECT_EQ(poller.MapFileName(), L"ZV_MONS_ZevCommTest Poll/Printer");
    EXPECT_EQ(poller.NormalInterval(), 5u);
    EXPECT_EQ(poller.SlowInterval(), 30u);
    poller.SetPollInterval(0, 0);
    EXPECT_EQ(poller.NormalInterval(), 5u);
    EXPECT_EQ(poller.SlowInterval(), 30u);
    poller.SetPollInterval(0, 12);
    EXPECT_EQ(poller.NormalInterval(), 5u);
    EXPECT_EQ(poller.SlowInterval(), 12u);

    // A text that does not fit is refused and leaves the stored one; null texts are not stored.
    const std::wstring tooLong(kMaxText, L'x');
    EXPECT_EQ(poller.Initialize(tooLong.c_str(), nullptr, nullptr, L"Other\\Name"), 0);
    EXPECT_EQ(poller.MapFileName(), L"ZV_MONS_Other/Name");
    Start(poller);
    EXPECT_EQ(poller.Initialize(L"Changed", L"Changed", L"Changed", L"Changed"), 0) << "refused while running";
    ASSERT_TRUE(WaitPosts(1));
    EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(m_posts[0].result, 1);
    poller.EndStatusThread(1);
    // The stored names were still those of kPrinter: the reply went into its mailbox.
    EXPECT_EQ(MailboxStatus(), kSimulatorReply);
}

TEST_F(DetailBdStatusTest, MailboxStatesWhilePrinting) {
    struct Case {
        std::optional<DWORD> comStatus;
        std::optional<Posted> posted;  // the first result, or none after several polls
        DWORD comStatusAfter;
    };
    const Case kCases[] = {
        {0, Posted{WM_RESULT_BDDEVICEID, -1}, 0},
        {1, Posted{WM_RESULT_BDSTATUS, 1}, 2},
        {2, std::nullopt, 2},
        {3, Posted{WM_RESULT_BDDEVICEID, -2}, 3},
        {4, Posted{WM_RESULT_BDDEVICEID, -3}, 4},
        {5, Posted{WM_RESULT_BDDEVICEID, -4}, 5},
        {9, std::nullopt, 9},
        {std::nullopt, std::nullopt, 0xFFFFFFFF},
    };
    ScopedHandle map = HoldMap();
    ASSERT_TRUE(map.Valid());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.comStatus ? std::to_string(*c.comStatus) : std::string("missing"));
        HandOver(kHandedReply);
        SetMailbox(kMailboxComStatus, c.comStatus);
        m_posts.clear();
        CDetailBdStatus& poller = MakePoller(Scenario());
        Start(poller);
        if (c.posted) {
            ASSERT_TRUE(WaitPosts(1));
            EXPECT_EQ(m_posts[0].message, c.posted->message);
            EXPECT_EQ(m_posts[0].result, c.posted->result);
        } else {
            ASSERT_TRUE(WaitPolls(poller, 4));
        }
        EXPECT_TRUE(poller.IsPrinting());
        poller.EndStatusThread(1);
        Drain();
        if (!c.posted) {
            EXPECT_TRUE(m_posts.empty()) << m_posts.front().message;
        }
        EXPECT_EQ(Mailbox(kMailboxComStatus), c.comStatusAfter);
        // While the printing side owns the printer the reply comes from the mailbox only.
        EXPECT_TRUE(Calls("BDGetStatus").empty());
        EXPECT_EQ(MailboxStatus(), kHandedReply);
    }
}

TEST_F(DetailBdStatusTest, NotPrintingFetchesFromThePrinterAndFillsTheMailbox) {
    SetMailbox(kMailboxComStatus, 3);  // ignored without the map file
    CDetailBdStatus& poller = MakePoller(Scenario());
    Start(poller);
    ASSERT_TRUE(WaitPosts(1));
    poller.EndStatusThread(1);
    EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(m_posts[0].result, 1);
    EXPECT_FALSE(poller.IsPrinting());
    EXPECT_EQ(MailboxStatus(), kSimulatorReply) << "the reply bytes only, without the added zero";
    EXPECT_EQ(Mailbox(kMailboxChannel), 0x10000005u) << "the first 0x00000004 record lacks the status bit";
    EXPECT_EQ(Mailbox(kMailboxComStatus), 3u) << "the mailbox state is the printing side's";
    const std::vector<std::string> polls = Calls("BDGetStatus");
    ASSERT_GE(polls.size(), 2u);
    EXPECT_NE(polls[0].find("buffer=null"), std::string::npos) << polls[0];
    EXPECT_NE(polls[1].find("size=15)"), std::string::npos) << "one byte more than the reply: " << polls[1];
}

TEST_F(DetailBdStatusTest, FetchResultsFromThePrinter) {
    struct Case {
        const char* what;
        const char* extra;
        INT_PTR result;
    };
    const Case kCases[] = {
        {"no reply now", "[inject]\ncall = BDGetStatus\nresult = 0\n", 0},
        {"none obtainable", "[inject]\ncall = BDGetStatus\nresult = -17\n", -2},
        {"other failure", "[inject]\ncall = BDGetStatus\nresult = -5\n", -1},
        {"failure after the probe", "[inject]\ncall = BDGetStatus\nnth = 2\nresult = -7\n", -1},
        {"nothing after the probe", "[inject]\ncall = BDGetStatus\nnth = 2\nresult = 0\n", 0},
        {"fault", "[inject]\ncall = BDGetStatus\nfault = access_violation\n", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CRegKey(HKEY_CURRENT_USER, m_target, false, KEY_SET_VALUE).DeleteValue(kMailboxStatus);
        m_posts.clear();
        CDetailBdStatus& poller = MakePoller(Scenario(kMatchingDevice, "0x0007", c.extra));
        Start(poller);
        ASSERT_TRUE(WaitPosts(1));
        poller.EndStatusThread(1);
        EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
        EXPECT_EQ(m_posts[0].result, c.result);
        EXPECT_TRUE(MailboxStatus().empty()) << "nothing is stored";
    }
}

TEST_F(DetailBdStatusTest, PortOnlyPrinterUsesItsNetworkRegistration) {
    // Not registered: registering fails (no printer, so no core library fills the defaults).
    CDetailBdStatus& first = MakePoller(Scenario(), true);
    Start(first);
    ASSERT_TRUE(WaitPosts(1));
    first.EndStatusThread(1);
    EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(m_posts[0].result, 0);

    // Registered: the reply is written into the network registration, not the local one.
    wchar_t network[kMaxText];
    if (FindTargetKey(kPort, true, network, kMaxText) != 0) {
        ASSERT_EQ(CreateTargetKey(kPort, true, network, kMaxText), 0);
    }
    CRegKey(HKEY_CURRENT_USER, network, false, KEY_SET_VALUE).DeleteValue(kMailboxStatus);
    m_posts.clear();
    CDetailBdStatus& second = MakePoller(Scenario(), true);
    Start(second);
    ASSERT_TRUE(WaitPosts(1));
    second.EndStatusThread(1);
    EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(m_posts[0].result, 1);
    EXPECT_EQ(MailboxStatus(network), kSimulatorReply);
    EXPECT_TRUE(MailboxStatus().empty());
    // The device ID was asked for by port name.
    const std::vector<std::string> ids = Calls("BDGetDeviceID");
    ASSERT_FALSE(ids.empty());
    EXPECT_NE(ids[0].find("kind=0"), std::string::npos) << ids[0];
}

TEST_F(DetailBdStatusTest, ModelCheckIsRepeatedUntilItMatches) {
    struct Case {
        const char* device;
        Posted first;
    };
    const Case kCases[] = {
        {"MFG:ORVIK;CMD:BDC;", {WM_RESULT_BDDEVICEID, -1}},
        {"MFG:ORVIK;MDL:ZV4100", {WM_RESULT_BDDEVICEID, -1}},  // no ';' after the model
        {"MFG:ORVIK;MDL:ZV9999;", {WM_RESULT_BDDEVICEID, -2}},
        {"MFG:ORVIK;MDL:zv4100;", {WM_RESULT_BDSTATUS, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.device);
        m_posts.clear();
        CDetailBdStatus& poller = MakePoller(Scenario(c.device));
        poller.SetPollInterval(1, 1);
        Start(poller);
        ASSERT_TRUE(WaitPosts(3));
        poller.EndStatusThread(1);
        // Every poll checks again while the model does not match; a match is not checked again.
        for (const Posted& posted : m_posts) {
            EXPECT_EQ(posted.message, c.first.message);
            EXPECT_EQ(posted.result, c.first.result);
        }
        if (c.first.message == WM_RESULT_BDDEVICEID) {
            EXPECT_TRUE(Calls("BDGetStatus").empty());
        }
    }
}

TEST_F(DetailBdStatusTest, NewStatusFromThePrintingSideConfirmsTheModelForGood) {
    // The printer on the port is another model, but the printing side already talks to it.
    const std::wstring stopName = L"ZevCommTestPollStop_" + std::to_wstring(::GetCurrentProcessId());
    ScopedHandle stop(::CreateEventW(nullptr, TRUE, FALSE, stopName.c_str()));
    ASSERT_TRUE(stop.Valid());
    const std::wstring exe = test::TestBinDir() + L"\\zevprintside.exe";
    std::wstring command = L"\"" + exe + L"\" --printer \"" + kPrinter +
                           L"\" --status-hex 4042444300112233 --channel 4 --comstatus 1 --until-event " + stopName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &info));
    ::CloseHandle(info.hThread);
    ScopedHandle process(info.hProcess);
    const std::wstring map = MonitorMapFileName(kPrinter);
    const auto end = Clock::now() + 20s;
    while (CheckMonitorMapFile(map) == 0 && Clock::now() < end) ::Sleep(10);
    ASSERT_EQ(CheckMonitorMapFile(map), 1);

    CDetailBdStatus& poller = MakePoller(Scenario("MFG:ORVIK;MDL:ZV9999;"));
    poller.SetPollInterval(1, 1);
    Start(poller);
    ASSERT_TRUE(WaitPosts(1));
    EXPECT_EQ(m_posts[0].message, WM_RESULT_BDSTATUS);
    EXPECT_EQ(m_posts[0].result, 1);
    EXPECT_EQ(Mailbox(kMailboxComStatus), 2u) << "marked as taken";
    EXPECT_EQ(MailboxStatus(), (std::vector<uint8_t>{0x40, 0x42, 0x44, 0x43, 0x00, 0x11, 0x22, 0x33}));

    // The printing side lets go: the thread asks the printer itself from now on, and the other
    // model is never reported.
    ::SetEvent(stop.Get());
    ASSERT_EQ(::WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0);
    ASSERT_TRUE(WaitPosts(3));
    const auto endFetch = Clock::now() + 20s;
    while (MailboxStatus() != kSimulatorReply && Clock::now() < endFetch) WaitPosts(m_posts.size() + 1, 1s);
    poller.EndStatusThread(1);
    Drain();
    EXPECT_EQ(MailboxStatus(), kSimulatorReply);
    EXPECT_FALSE(poller.IsPrinting());
    for (const Posted& posted : m_posts) EXPECT_NE(posted.message, WM_RESULT_BDDEVICEID) << posted.result;
    EXPECT_FALSE(Calls("BDGetStatus").empty());
}

TEST_F(DetailBdStatusTest, ChannelThatCannotBeHadIsReported) {
    struct Case {
        const char* what;
        std::string scenario;
        INT_PTR result;
    };
    const Case kCases[] = {
        // No candidate has the status bit: none selectable.
        {"no status channel", Scenario(kMatchingDevice, "0x0003"), -1},
        // Selected, but the library will not open it: the poll's own result.
        {"not opened", Scenario(kMatchingDevice, "0x0007", "[inject]\ncall = BDOpenChannel\nresult = -5\n"), 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_posts.clear();
        CDetailBdStatus& poller = MakePoller(c.scenario);
        poller.SetPollInterval(1, 1);
        Start(poller);
        ASSERT_TRUE(WaitPosts(2));
        poller.EndStatusThread(1);
        for (const Posted& posted : m_posts) {
            EXPECT_EQ(posted.message, WM_RESULT_BDSTCHANNEL);
            EXPECT_EQ(posted.result, c.result);
        }
        EXPECT_FALSE(poller.IsOpen());
    }
}

TEST_F(DetailBdStatusTest, PollIntervalFollowsTheChannelAndThePrintingSide) {
    struct Case {
        const char* what;
        const char* mode;
        bool printing;
        DWORD interval;
    };
    const Case kCases[] = {
        {"normal", "0x0007", false, 3},
        {"remote channel: slow", "0x8007", false, 7},
        {"printing: every step", "0x8007", true, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ScopedHandle map;
        if (c.printing) {
            map = HoldMap();
            ASSERT_TRUE(map.Valid());
            SetMailbox(kMailboxComStatus, 2);
        }
        CDetailBdStatus& poller = MakePoller(Scenario(kMatchingDevice, c.mode));
        poller.SetPollInterval(3, 7);
        Start(poller);
        const auto end = Clock::now() + 30s;
        while (poller.StepCount() < 45 && Clock::now() < end) ::Sleep(10);
        const uint64_t stepsBefore = poller.StepCount();
        const uint64_t polls = poller.PollCount();
        const uint64_t stepsAfter = poller.StepCount();
        ASSERT_GE(stepsBefore, 45u);
        EXPECT_EQ(poller.NextInterval(), c.interval);
        // One poll at once, then one every interval steps.
        EXPECT_GE(polls, stepsBefore / c.interval) << "steps " << stepsBefore;
        EXPECT_LE(polls, stepsAfter / c.interval + 1) << "steps " << stepsAfter;
        poller.EndStatusThread(1);
    }
}

TEST_F(DetailBdStatusTest, StopsDuringAHangingFetchWithoutReporting) {
    CDetailBdStatus& poller = MakePoller(
        Scenario(kMatchingDevice, "0x0007", "[inject]\ncall = BDGetStatus\nnth = 1\nhang = 1500\n"));
    Start(poller);
    ASSERT_TRUE(WaitForLog("inject:")) << "the fetch hangs";
    poller.EndStatusThread(1);  // waits for the library call to come back
    EXPECT_FALSE(poller.IsRunning());
    EXPECT_EQ(poller.PollCount(), 1u);
    // The thread has ended after the hung call came back with its result.
    const std::vector<std::string> fetches = Calls("BDGetStatus");
    ASSERT_FALSE(fetches.empty());
    EXPECT_NE(fetches.front().find("[hung 1500 ms]"), std::string::npos) << fetches.front();
    Drain();
    EXPECT_TRUE(m_posts.empty()) << "a result that came back after the stop is not reported";
}

TEST_F(DetailBdStatusTest, DestructorEndsARunningThread) {
    CDetailBdStatus& poller = MakePoller(Scenario());
    poller.SetPollInterval(1, 1);
    Start(poller);
    ASSERT_TRUE(WaitPosts(2));
    m_poller.reset();  // must join before its members go away
    Drain();
    const size_t seen = m_posts.size();
    // A second poller of the same pace that tells no window: once it has slept five steps, a
    // thread of the first one would have polled and posted again.
    CDetailBdStatus pace(kBdKindPrinter, kPrinter, *m_base, kFast);
    ASSERT_EQ(pace.Initialize(kPrinter, kPort, m_printer.modelId.c_str(), kPrinter), 1);
    pace.SetPollInterval(1, 1);
    ASSERT_EQ(pace.StartStatusThread(nullptr, nullptr, 0), 1);
    const auto end = Clock::now() + 20s;
    while (pace.StepCount() < 5 && Clock::now() < end) ::Sleep(5);
    pace.EndStatusThread(1);
    EXPECT_GE(pace.StepCount(), 5u);
    Drain();
    EXPECT_EQ(m_posts.size(), seen);
}

TEST_F(DetailBdStatusTest, EndingThePollerCutsItsStepShort) {
    // Steps of a minute: the first poll comes at once, the next one a minute later. Ending the
    // thread between them must not wait for the step to pass (the status window's close waits
    // for this join).
    MakePoller(Scenario());  // the scenario and a fresh binding; its own poller stays idle
    CDetailBdStatus poller(kBdKindPrinter, kPrinter, *m_base, StatusPollTiming{0, 60000});
    ASSERT_EQ(poller.Initialize(kPrinter, kPort, m_printer.modelId.c_str(), kPrinter), 1);
    poller.SetPollInterval(1, 1);
    ASSERT_EQ(poller.StartStatusThread(nullptr, nullptr, 0), 1);
    const auto end = Clock::now() + 20s;
    while (Calls("BDGetStatus").empty() && Clock::now() < end) ::Sleep(5);
    ASSERT_FALSE(Calls("BDGetStatus").empty()) << "the first poll";
    const auto start = Clock::now();
    poller.EndStatusThread(1);
    EXPECT_LT(Clock::now() - start, 10s) << "the join waited for the step";
    EXPECT_EQ(poller.StepCount(), 0u);
}

}  // namespace
}  // namespace zev
