// The communication wrapper driving the printer simulator through the real binding: the library
// file named by the sample driver (ZVBDAPI3.DLL in its install folder, a copy of the simulator),
// channel selection, the process caches, two-step calls, faults and user counting.
#include "comm/bdapi.h"
#include "comm/bdapi_base.h"
#include "comm/bdapi_channel.h"
#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/simulator_test_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

using zev::CBdApi;
using zev::CBdApiBase;
using zev::CBdApiChannel;

bool SameFile(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    const DWORD len = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, len);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Two printers: the sample printer with a status channel list whose first 0x00000004 record lacks
// the status bit, and a second printer with a list of its own.
const char kTwoPrinters[] = R"(
[printer four]
name = ORVIK ZV-4100
port = LPT1:
device_id = MFG:ORVIK;CMD:BDC;MDL:ZV-4100;
channel = 0x00000004 0x0003
channel = 0x00000004 0x0004
channel = 0x10000005 0x0007
channel = 0x02000001 0x0004

[printer other]
name = ZV wrapper other
device_id = MFG:ORVIK;MDL:OTHER;
channel = 0x10010003 0x0004

[step four]
hex = 40 42 44 43 20 53 54 32 0D 0A 03 00 01 02
)";

class BdApiWrapperTest : public zev::test::SimulatorTestBase {
protected:
    BdApiWrapperTest() : SimulatorTestBase(L"zev_comm_wrap_") {}

    void TearDown() override {
        for (const std::wstring& file : m_created) ::DeleteFileW(file.c_str());
        SimulatorTestBase::TearDown();
    }

    void UseScenario(const std::string& text) { WriteScenario(text); }

    // The base reads the library name from the sample driver of the four-ink printer.
    void Identify(CBdApiBase& base) {
        base.SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                m_printer.printerName.c_str());
    }

    bool CopyFileTo(const std::wstring& from, const std::wstring& to) {
        if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) return false;
        m_created.push_back(to);
        return true;
    }

    std::vector<std::wstring> m_created;
};

TEST_F(BdApiWrapperTest, DriverLibraryIsLoadedByFullPathAndInitialisedOnce) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    ASSERT_EQ(base.Initialize(), 1);
    EXPECT_TRUE(SameFile(base.LibraryPath(), m_driverDir + L"\\ZVBDAPI3.DLL"))
        << zev::ToUtf8(base.LibraryPath());
    EXPECT_EQ(base.InitializeResult(), 0);
    EXPECT_EQ(base.Initialize(), 1);
    EXPECT_EQ(Calls("BDInitialize").size(), 1u);
}

TEST_F(BdApiWrapperTest, FirstRecordWithTheWantedIdDecidesTheSelection) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    const std::wstring& printer = m_printer.printerName;
    struct Case {
        DWORD channel;
        WORD mask;
        int selected;
        WORD mode;
    };
    const Case cases[] = {
        {0x00000004, 4, 0, 0},           // first 0x00000004 record has mode 3: a later one with 4 is not used
        {0x00000004, 3, 1, 0x0003},
        {0x10000005, 3, 1, 0x0007},
        {0x10000005, 4, 1, 0x0007},
        {0x02000001, 3, 0, 0},           // status only: no command bits
        {0x10010003, 4, 0, 0},           // not listed for this printer
    };
    for (const Case& c : cases) {
        CBdApiChannel channel(zev::kBdKindPrinter, printer.c_str(), 0, 0, base);
        EXPECT_EQ(channel.SelectChannel(c.channel, c.mask), c.selected) << std::hex << c.channel << " mask " << c.mask;
        EXPECT_EQ(channel.IsSelected(), c.selected == 1);
        EXPECT_EQ(channel.SelectedChannelId(), c.selected == 1 ? c.channel : 0u);
        EXPECT_EQ(channel.SelectedMode(), c.mode);
    }
    // Status channel candidates in order: 0x00000004 is refused by its first record, 0x10000005 taken.
    CBdApiChannel status(zev::kBdKindPrinter, printer.c_str(), 0, 0, base);
    EXPECT_EQ(status.SelectStatusChannel(), 1);
    EXPECT_EQ(status.SelectedChannelId(), 0x10000005u);
    // A wanted channel given at construction is selected at once.
    CBdApiChannel command(zev::kBdKindPrinter, printer.c_str(), zev::kBdChannelCommand, zev::kBdModeCommandMask, base);
    EXPECT_TRUE(command.IsSelected());
    EXPECT_EQ(CBdApiChannel::EnumStatusChannel(0), 0x00000004u);
    EXPECT_EQ(CBdApiChannel::EnumStatusChannel(4), 0x02000001u);
    EXPECT_EQ(CBdApiChannel::EnumStatusChannel(5), 0u);
    EXPECT_EQ(CBdApiChannel::EnumStatusChannel(-1), 0u);
}

TEST_F(BdApiWrapperTest, ChannelListAndDeviceIdAreCachedForTheProcess) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    CBdApiChannel first(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0, 0, base);
    ASSERT_EQ(first.BDGetAvailableChannel(), 1);
    ASSERT_EQ(first.ChannelList().size(), 4u);
    EXPECT_EQ(first.GetDeviceID(), "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;");

    // Another printer of the same process gets the first printer's answers.
    CBdApiChannel other(zev::kBdKindPrinter, L"ZV wrapper other", 0, 0, base);
    ASSERT_EQ(other.BDGetAvailableChannel(), 1);
    ASSERT_EQ(other.ChannelList().size(), 4u);
    EXPECT_EQ(other.ChannelList()[0].dwChannelId, 0x00000004u);
    EXPECT_EQ(other.SelectChannel(0x10010003, 4), 0);
    EXPECT_EQ(other.GetDeviceID(), "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;");

    // One two-step pair per query reached the library.
    const std::vector<std::string> lists = Calls("BDGetAvailableChannel");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_NE(lists[0].find("buffer=null"), std::string::npos) << lists[0];
    EXPECT_NE(lists[0].find("= -4 size=32"), std::string::npos) << lists[0];
    EXPECT_NE(lists[1].find("buffer=set, size=33"), std::string::npos) << lists[1];
    EXPECT_EQ(Calls("BDGetDeviceID").size(), 2u);
}

TEST_F(BdApiWrapperTest, ConcurrentQueriesReachTheLibraryOnce) {
    // The first query hangs inside the library while the other threads ask too: they wait for it
    // and are answered from the cache.
    UseScenario(std::string(kTwoPrinters) + R"(
[inject]
call = BDGetAvailableChannel
nth = 1
hang = 300

[inject]
call = BDGetDeviceID
nth = 1
hang = 300
)");
    CBdApiBase base;
    Identify(base);
    ASSERT_EQ(base.Initialize(), 1);
    std::vector<int> counts(6, 0);
    std::vector<std::string> ids(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < counts.size(); ++i) {
        threads.emplace_back([&, i] {
            CBdApiChannel channel(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0, 0, base);
            counts[i] = channel.BDGetAvailableChannel() == 1 ? static_cast<int>(channel.ChannelList().size()) : 0;
            ids[i] = channel.GetDeviceID();
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < counts.size(); ++i) {
        EXPECT_EQ(counts[i], 4) << i;
        EXPECT_EQ(ids[i], "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;") << i;
    }
    EXPECT_EQ(Calls("BDGetAvailableChannel").size(), 2u);
    EXPECT_EQ(Calls("BDGetDeviceID").size(), 2u);
}

TEST_F(BdApiWrapperTest, OpenChannelReadsStatusInTwoStepsAndClosesOnDestruction) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    {
        CBdApiChannel channel(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0, 0, base);
        std::vector<uint8_t> reply;
        EXPECT_EQ(channel.ReadStatus(reply), zev::kBdErrChannelNotOpen);
        EXPECT_EQ(channel.OpenChannel(), -1) << "nothing selected yet";
        ASSERT_EQ(channel.SelectStatusChannel(), 1);
        const zev::BdHandle handle = channel.OpenChannel();
        ASSERT_GT(handle, 0);
        EXPECT_TRUE(channel.IsOpen());
        EXPECT_EQ(channel.OpenChannel(), handle);
        EXPECT_EQ(channel.SelectChannel(0x10000005, 4), -1) << "no selection while a channel is open";

        ASSERT_EQ(channel.ReadStatus(reply), 14);
        const std::vector<uint8_t> expected = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54,
                                               0x32, 0x0D, 0x0A, 0x03, 0x00, 0x01, 0x02};
        EXPECT_EQ(reply, expected);
        const std::vector<std::string> polls = Calls("BDGetStatus");
        ASSERT_EQ(polls.size(), 2u);
        EXPECT_NE(polls[0].find("buffer=null"), std::string::npos) << polls[0];
        EXPECT_NE(polls[1].find("buffer=set, size=15"), std::string::npos) << polls[1];
    }
    const std::vector<std::string> closes = Calls("BDCloseChannel");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].rfind("BDCloseChannel(handle=1)", 0), 0u) << closes[0];
}

TEST_F(BdApiWrapperTest, UnusableChannelsRefuseWithoutCallingTheLibrary) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    for (int kind : {-1, 2}) {
        CBdApiChannel channel(kind, m_printer.printerName.c_str(), 0x10000005, 3, base);
        EXPECT_FALSE(channel.IsChannelUsable());
        EXPECT_EQ(channel.SelectChannel(0x10000005, 3), -1);
        EXPECT_EQ(channel.OpenChannel(), -1);
        EXPECT_EQ(channel.GetDeviceID(), "");
    }
    CBdApiChannel nameless(zev::kBdKindPrinter, L"", 0, 0, base);
    EXPECT_EQ(nameless.SelectStatusChannel(), -1);
    EXPECT_TRUE(Calls("BDGetAvailableChannel").empty());
    EXPECT_TRUE(Calls("BDGetDeviceID").empty());
    EXPECT_EQ(base.BDOpenChannel(zev::kBdKindPrinter, nullptr, 4), -1);
}

// A handle of 0 is no open channel, here as everywhere: nothing is sent on it or closed.
TEST_F(BdApiWrapperTest, AHandleOfZeroIsNoOpenChannel) {
    UseScenario(std::string(kTwoPrinters) + R"(
[inject]
call = BDOpenChannel
nth = 1
result = 0
)");
    CBdApiBase base;
    Identify(base);
    {
        CBdApiChannel channel(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0x10000005, 4, base);
        EXPECT_EQ(channel.OpenChannel(), 0);
        EXPECT_FALSE(channel.IsOpen());
        const BYTE command[] = {'s', 't'};
        EXPECT_EQ(channel.Send(command, sizeof command), zev::kBdErrChannelNotOpen);
        std::vector<uint8_t> reply;
        EXPECT_EQ(channel.ReadStatus(reply), zev::kBdErrChannelNotOpen);
        // The next open gets a real handle.
        EXPECT_GT(channel.OpenChannel(), 0);
        EXPECT_TRUE(channel.IsOpen());
    }
    EXPECT_TRUE(Calls("BDSend").empty());
    EXPECT_EQ(Calls("BDGetStatus").size(), 0u);
    EXPECT_EQ(Calls("BDCloseChannel").size(), 1u);
}

TEST_F(BdApiWrapperTest, FaultsInsideTheLibraryGiveMinus99AndTheProcessCarriesOn) {
    UseScenario(std::string(kTwoPrinters) + R"(
[inject]
call = BDInitialize
nth = 1
fault = access_violation

[inject]
call = BDGetAvailableChannel
nth = 1
fault = access_violation

[inject]
call = BDGetDeviceID
nth = 2
fault = access_violation

[inject]
call = BDGetStatus
nth = 1
fault = access_violation

[inject]
call = BDCloseChannel
fault = access_violation
)");
    CBdApiBase base;
    Identify(base);
    // A fault in BDInitialize leaves the binding off; the next user asks again.
    EXPECT_EQ(base.Initialize(), 0);
    EXPECT_EQ(base.InitializeResult(), zev::kBdErrFault);
    EXPECT_EQ(base.Initialize(), 1);

    const wchar_t* printer = m_printer.printerName.c_str();
    EXPECT_EQ(base.BDGetAvailableChannel(zev::kBdKindPrinter, printer), zev::kBdErrFault);
    EXPECT_EQ(base.BDGetAvailableChannel(zev::kBdKindPrinter, printer), 4);

    // A fault in the second step keeps nothing of the half-filled buffer.
    EXPECT_EQ(base.BDGetDeviceID(zev::kBdKindPrinter, printer), "");
    EXPECT_EQ(base.LastDeviceIdResult(), zev::kBdErrFault);
    EXPECT_EQ(base.BDGetDeviceID(zev::kBdKindPrinter, printer), "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;");

    {
        CBdApiChannel channel(zev::kBdKindPrinter, printer, 0x10000005, 4, base);
        ASSERT_GT(channel.OpenChannel(), 0);
        std::vector<uint8_t> reply;
        EXPECT_EQ(channel.ReadStatus(reply), zev::kBdErrFault);
        EXPECT_TRUE(reply.empty());
        EXPECT_EQ(channel.ReadStatus(reply), 14);
        EXPECT_EQ(channel.BDCloseChannel(channel.Handle()), zev::kBdErrFault);
    }  // closing on destruction faults too and is survived
    EXPECT_EQ(Calls("BDCloseChannel").size(), 2u);
}

TEST_F(BdApiWrapperTest, LastUserReleasesAndUnloadsAndTheNextBindsAgain) {
    UseScenario(kTwoPrinters);
    CBdApiBase base;
    Identify(base);
    std::wstring path;
    {
        auto first = std::make_unique<CBdApi>(base);
        ASSERT_TRUE(first->IsUsable());
        path = base.LibraryPath();
        CBdApiChannel channel(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0, 0, base);
        EXPECT_EQ(base.UserCount(), 2);
        EXPECT_EQ(channel.GetDeviceID(), "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;");
        first.reset();
        EXPECT_EQ(base.UserCount(), 1);
        EXPECT_TRUE(base.IsEnabled());
        EXPECT_TRUE(Calls("BDRelease").empty());
    }
    EXPECT_EQ(base.UserCount(), 0);
    EXPECT_FALSE(base.IsEnabled());
    EXPECT_TRUE(base.LibraryPath().empty());
    EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr) << "the library stayed loaded";
    ASSERT_EQ(Calls("BDRelease").size(), 1u);
    EXPECT_NE(Calls("BDRelease")[0].find("= 0"), std::string::npos);

    // A hold keeps the binding like a user; releasing more than was held never goes below 0.
    CBdApi::HoldBinding(base);
    EXPECT_EQ(base.HoldCount(), 1);
    EXPECT_EQ(base.UserCount(), 0);
    EXPECT_TRUE(base.IsEnabled());
    EXPECT_EQ(Calls("BDInitialize").size(), 2u);
    // The device ID survived the release: it is answered without asking the library.
    EXPECT_EQ(base.BDGetDeviceID(zev::kBdKindPrinter, L"ZV wrapper other"), "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;");
    EXPECT_EQ(Calls("BDGetDeviceID").size(), 2u);
    CBdApi::ReleaseBinding(base);
    CBdApi::ReleaseBinding(base);
    EXPECT_EQ(base.HoldCount(), 0);
    EXPECT_FALSE(base.IsEnabled());
    EXPECT_EQ(Calls("BDRelease").size(), 2u);

    // Releases without holds (an end of monitoring without its start) never take the binding
    // from a live user and its channel.
    {
        CBdApi user(base);
        ASSERT_TRUE(user.IsUsable());
        CBdApi::HoldBinding(base);
        CBdApi::ReleaseBinding(base);
        CBdApi::ReleaseBinding(base);
        CBdApi::ReleaseBinding(base);
        EXPECT_EQ(base.UserCount(), 1);
        EXPECT_TRUE(user.IsUsable());
        EXPECT_EQ(Calls("BDRelease").size(), 2u);
    }
    EXPECT_EQ(Calls("BDRelease").size(), 3u);

    // Calls on a handle without a binding.
    CBdApiBase unbound;
    CBdApi loose(unbound);
    EXPECT_FALSE(loose.IsUsable());
    EXPECT_EQ(loose.BDGetStatus(1, nullptr, nullptr), zev::kBdErrNoEntryPoint);
    EXPECT_EQ(loose.BDCloseChannel(1), zev::kBdErrNoEntryPoint);
}

TEST_F(BdApiWrapperTest, DefaultLibraryComesFromTheSystemFolderNeverTheCurrentFolder) {
    UseScenario(kTwoPrinters);
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(CopyFileTo(BinFolder() + L"bdapi.dll", m_folder + L"\\BDAPI.DLL"));
    ASSERT_TRUE(::SetCurrentDirectoryW(m_folder.c_str()));
    {
        // No driver identity: only the default library may be used, and there is none in the
        // system folder.
        CBdApiBase base;
        EXPECT_EQ(base.Initialize(), 0);
        EXPECT_TRUE(base.LibraryPath().empty());
        EXPECT_EQ(::GetModuleHandleW(L"BDAPI.DLL"), nullptr);
    }
    wchar_t system[MAX_PATH] = {};
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::wstring systemCopy = std::wstring(system) + L"\\BDAPI.DLL";
    ASSERT_FALSE(zev::test::FileExists(systemCopy)) << "a BDAPI.DLL is already in the system folder";
    ASSERT_TRUE(CopyFileTo(BinFolder() + L"bdapi.dll", systemCopy));
    {
        CBdApiBase base;
        EXPECT_EQ(base.Initialize(), 1);
        EXPECT_TRUE(SameFile(base.LibraryPath(), systemCopy)) << zev::ToUtf8(base.LibraryPath());
        base.Destroy();
    }
    ::SetCurrentDirectoryW(previous);
}

}  // namespace
