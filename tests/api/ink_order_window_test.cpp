// Ink ordering end to end: the status window opened through PrStartView follows a printing side
// played by the test; its ink running low and out lead to one order notice per level through
// the sample's ordering program and to one ink monitor start per ink, as the companion
// stand-in's log shows them (program, exact command line, command file bytes), with the order
// levels, the last levels and the per-ink records in the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/zevcore_host.h"
#include "comm/status_mailbox.h"
#include "foundation/command_file.h"
#include "foundation/param_file.h"
#include "foundation/param_texts.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "status_encoder.h"
#include "support/companion_log.h"
#include "support/hex_text.h"
#include "support/scoped_env.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace zev::test {
namespace {

const std::wstring kPrinter = L"ZV ink order window";
constexpr UINT kProgressStatus = WM_USER + 0x1E;  // WM_PROGRESSIF_STATUS

// A four-ink reply: black 80, cyan, magenta, yellow 40.
std::vector<uint8_t> Reply(uint8_t cyan, uint8_t error = 0, std::vector<uint8_t> warnings = {}, uint8_t magenta = 60) {
    PrinterFields f;
    f.status = error != 0 ? 0x00 : 0x04;
    f.error = error;
    f.warnings = std::move(warnings);
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, cyan, std::nullopt},
              {0x04, 0x02, magenta, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    f.maintenance = {40};
    return EncodeBinaryStatus(f);
}

std::string Hex(const std::u16string& text) {
    const std::string bytes = EncodeParamFile(text);
    std::string hex = HexText(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    hex.pop_back();
    return hex;
}

class InkOrderWindowTest : public SimulatorTestBase {
protected:
    InkOrderWindowTest() : SimulatorTestBase(L"zevio") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AddSamplePrinter(kPrinter, SampleFourInk()));
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        WriteScenario("[printer v]\nname = " + ToUtf8(kPrinter) +
                      "\nport = LPT1:\ndevice_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n[step v]\nstatus = 4\n");
        // The registration exists before the window looks for it.
        wchar_t key[kMaxText] = {};
        ASSERT_EQ(GetOrRegisterTarget(kPrinter.c_str(), L"", SampleFourInk().modelId.c_str(), nullptr, key, kMaxText,
                                      nullptr),
                  0);
        m_target = key;
        // No tray icon entry: the status window program would be started too.
        CRegKey(HKEY_CURRENT_USER, m_target.c_str(), false, KEY_ALL_ACCESS).WriteDword(L"TrayIconEnable", 0);
        m_log = m_folder + L"\\companion.log";
        m_env = std::make_unique<ScopedEnv>(L"ZEV_COMPANION_LOG", m_log);
    }

    void TearDown() override {
        if (m_thread.joinable()) {
            for (HWND w : Windows()) ::PostMessageW(w, WM_CLOSE, 0, 0);
            WaitFor([&] { return m_done.load(); }, 15000);
            m_thread.join();
        }
        m_host.Unload();
        if (!m_target.empty()) RemoveTargetKey(m_target.c_str());
        DeleteSamplePrinter(kPrinter);
        m_env.reset();
        SimulatorTestBase::TearDown();
    }

    HWND Open() {
        m_thread = std::thread([this] {
            const SamplePrinter& m = SampleFourInk();
            m_host->PrStartView(ZEV_VIEW_DETAIL, kPrinter.c_str(), m.driverName.c_str(), m.portName.c_str(),
                                m.modelId.c_str(), L"", L"", nullptr, 0);
            m_done = true;
        });
        HWND window = nullptr;
        WaitFor([&] {
            const auto windows = Windows();
            window = windows.empty() ? nullptr : windows.front();
            return window != nullptr;
        });
        return window;
    }

    // Status windows of this process whose caption names the printer.
    static std::vector<HWND> Windows() {
        std::vector<HWND> found;
        ::EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                DWORD process = 0;
                ::GetWindowThreadProcessId(hwnd, &process);
                wchar_t caption[256] = {};
                ::GetWindowTextW(hwnd, caption, 256);
                if (process == ::GetCurrentProcessId() && std::wstring(caption).find(kPrinter) != std::wstring::npos) {
                    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    DWORD TargetDword(const std::wstring& subkey, const wchar_t* name, DWORD absent = 0xDEADBEEF) const {
        const std::wstring path = subkey.empty() ? m_target : m_target + L"\\" + subkey;
        return CRegKey(HKEY_CURRENT_USER, path.c_str()).ReadDword(name, absent);
    }
    void SetOrderLevels(DWORD level) const {
        CRegKey key(HKEY_CURRENT_USER, m_target.c_str(), false, KEY_ALL_ACCESS);
        for (int i = 1; i <= 8; ++i) key.WriteDword((L"InkOrderLevel_" + std::to_wstring(i)).c_str(), level);
    }
    // The starts in the log once count of them wrote their last line.
    std::vector<CompanionStart> WaitStarts(size_t count) const {
        std::vector<CompanionStart> starts;
        WaitFor([&] {
            starts = CompanionStarts(m_log);
            const std::string log = ReadAll(m_log);
            size_t ends = 0;
            for (size_t at = log.find("\nend "); at != std::string::npos; at = log.find("\nend ", at + 1)) ++ends;
            return starts.size() >= count && ends >= starts.size();
        }, 20000);
        return starts;
    }

    // The order file of the window's printer for the cyan level.
    std::u16string OrderText(const char16_t* type, const char16_t* levels) const {
        return std::u16string(u" /A\n /T \"") + type + u"\"\n /P \"" + U16Text(kPrinter) +
               u"\"\n /D \"ORVIK ZV-4100 Series\"\n /M \"ZV4100\"\n /O \"LPT1:\"\n/L \"" + levels +
               u"\"\n/N \"01020304\"\n/IC \"01030405\"\n";
    }
    std::u16string MonitorText(const char16_t* kind, const char16_t* slot) const {
        return u"/PPOP\n /p\"" + U16Text(kPrinter) + u"\"\n /d\"ORVIK ZV-4100 Series\"\n /o\"LPT1:\"\n /m\"ZV4100\"\n /PS \"" +
               kind + u"\"\n /X \"" + slot + u"\"\n";
    }
    // The command line of a start of program with its command file, one of ours (from the log).
    static std::string CommandLine(const CompanionStart& start, const std::wstring& program) {
        const std::wstring file = WideText(CommandFileOfStartupCommand(U16Text(FromUtf8(start.cmdline))));
        EXPECT_TRUE(IsOwnCommandFile(file)) << start.cmdline;
        return "\"" + ToUtf8(program) + "\" /FU \"" + ToUtf8(file) + "\"";
    }

    ZevCoreHost m_host;
    std::wstring m_target;
    std::wstring m_log;
    std::unique_ptr<ScopedEnv> m_env;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
};

TEST_F(InkOrderWindowTest, OneOrderNoticePerLevelAndOneInkMonitorStartPerInk) {
    const std::wstring driverDir = InstallSamplePrinters().driverDir;
    const std::wstring order = driverDir + L"\\ZVORDER.EXE";
    const std::wstring monitor = driverDir + L"\\ZVINKMON.EXE";
    // The printing side owns the channel and hands each status over once through the mailbox.
    const ScopedHandle printingSide(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                                         MonitorMapFileName(kPrinter).c_str()));
    ASSERT_TRUE(printingSide.Valid());
    CMailboxKey mailbox(kPrinter.c_str(), L"");
    const auto post = [&](const std::vector<uint8_t>& reply) {
        ASSERT_TRUE(mailbox.WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1));
    };
    // A window of a registration that was never checked: the order levels are set up at once.
    post(Reply(50));
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return TargetDword(L"", L"InkOrderLast_2") == 50; }));
    EXPECT_EQ(TargetDword(L"", L"InkOrderLevel_1"), 20u);
    EXPECT_EQ(TargetDword(L"", L"InkOrderDisable", 0), 0u);

    // Cyan below the first border: the order notice for it.
    post(Reply(19));
    std::vector<CompanionStart> starts = WaitStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, "ZVORDER.EXE");
    EXPECT_EQ(starts[0].cmdline, CommandLine(starts[0], order));
    EXPECT_EQ(starts[0].file, Hex(OrderText(u"AUTO20", u"50133C28")));

    // The user chose "remind me later": the next notice waits for the second border.
    SetOrderLevels(10);
    post(Reply(12));
    ASSERT_TRUE(WaitFor([&] { return TargetDword(L"", L"InkOrderLast_2") == 12; }));
    // Cyan out: the run-out notice once for this status, then the ink monitor on the progress
    // pass for the empty cyan (its low warning is held back behind the end notice).
    post(Reply(0, 0x05, {0x11}));
    starts = WaitStarts(2);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].program, "ZVORDER.EXE");
    EXPECT_EQ(starts[1].file, Hex(OrderText(u"AUTO00", u"50003C28")));
    EXPECT_EQ(TargetDword(L"", L"InkOrderLast_2"), 0u);
    ::SendMessageW(window, kProgressStatus, 0, 0);
    ::SendMessageW(window, kProgressStatus, 0, 0);  // every notice of this status was shown
    starts = WaitStarts(3);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].program, "ZVINKMON.EXE");
    EXPECT_EQ(starts[2].cmdline, CommandLine(starts[2], monitor));
    EXPECT_EQ(starts[2].file, Hex(MonitorText(u"E", u"01")));
    EXPECT_EQ(TargetDword(L"IC_JP\\PopupInk01", L"Popup"), 2u);
    EXPECT_EQ(TargetDword(L"IC_JP\\PopupInk01", L"InkRemain"), 0u);
    EXPECT_EQ(TargetDword(L"IC_JP\\PopupInk00", L"InkRemain"), 80u);

    // The user cancelled the order notice; magenta runs low too: one start for magenta only.
    CRegKey(HKEY_CURRENT_USER, m_target.c_str(), false, KEY_ALL_ACCESS).WriteDword(L"InkOrderDisable", 1);
    post(Reply(0, 0x05, {0x11, 0x12}, 19));
    ASSERT_TRUE(WaitFor([&] { return TargetDword(L"", L"InkOrderLast_3") == 19; }));
    ::SendMessageW(window, kProgressStatus, 0, 0);
    starts = WaitStarts(4);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[3].program, "ZVINKMON.EXE");
    EXPECT_EQ(starts[3].file, Hex(MonitorText(u"L", u"02")));
    EXPECT_EQ(TargetDword(L"IC_JP\\PopupInk02", L"Popup"), 1u);
    EXPECT_EQ(CompanionStarts(m_log).size(), 4u);

    // A new window clears the cancelled state.
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return m_done.load(); }, 15000));
    m_thread.join();
    m_done = false;
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return TargetDword(L"", L"InkOrderDisable", 0) == 0; }));
}

}  // namespace
}  // namespace zev::test
