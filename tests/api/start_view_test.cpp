// The status window as a printer driver opens it: PrStartView of the loaded zevcore.dll runs on a
// worker thread, against the printer simulator and a printing side played by the test (the
// monitor map file held, the registry mailbox written), and the window is watched from outside:
// its caption, texts, visibility, the registry values it writes, and when it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/zevcore_host.h"
#include "comm/status_mailbox.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "status_encoder.h"
#include "support/hex_text.h"
#include "support/simulator_test_base.h"
#include "support/test_driver.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace zev::test {
namespace {

const std::wstring kPrinter = L"ZV api start view";
constexpr int kStatusTitle = 384;
constexpr int kStatusText = 212;

// Texts of the sample's English module for the states the window shows.
const std::wstring kCaption = L"Printer Status : " + kPrinter;

std::vector<uint8_t> ReadyReply() {
    PrinterFields f;
    f.status = 0x04;
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 60, std::nullopt},
              {0x04, 0x02, 50, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    f.maintenance = {40};
    return EncodeBinaryStatus(f);
}

std::vector<uint8_t> PaperOutReply() {
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x06;
    f.inks = {{0x01, 0x00, 80, std::nullopt}, {0x03, 0x01, 60, std::nullopt},
              {0x04, 0x02, 50, std::nullopt}, {0x05, 0x03, 40, std::nullopt}};
    return EncodeBinaryStatus(f);
}

std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    if (hwnd) ::GetWindowTextW(hwnd, text, 512);
    return text;
}

// Status windows of this process whose caption names the printer.
std::vector<HWND> StatusWindows(const std::wstring& printer) {
    struct State {
        const std::wstring* printer;
        std::vector<HWND> found;
    } state{&printer, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<State*>(param);
            DWORD process = 0;
            ::GetWindowThreadProcessId(hwnd, &process);
            wchar_t cls[16] = {};
            ::GetClassNameW(hwnd, cls, 16);
            if (process == ::GetCurrentProcessId() && std::wstring(cls) == L"#32770" &&
                TextOf(hwnd).find(*s->printer) != std::wstring::npos) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&state));
    return state.found;
}

// The printing side of one printer: it owns the channel (the monitor map file) and hands statuses
// to the window through the mailbox of the printer's registration.
class PrintingSide {
public:
    explicit PrintingSide(const std::wstring& printer)
        : m_map(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                     MonitorMapFileName(printer).c_str())),
          m_mailbox(printer.c_str(), L"") {}
    bool Holding() const { return m_map.Valid(); }
    // A new status: "Status", "Channel" and then "ComStatus" = 1.
    bool Post(const std::vector<uint8_t>& reply) {
        return m_mailbox.WriteStatus(reply.data(), static_cast<DWORD>(reply.size()), 0x10000005, 1);
    }
    bool SetComStatus(DWORD value) { return m_mailbox.WriteComStatus(value); }

private:
    ScopedHandle m_map;
    CMailboxKey m_mailbox;
};

class StartViewTest : public SimulatorTestBase {
protected:
    StartViewTest() : SimulatorTestBase(L"zevsv") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AddSamplePrinter(kPrinter, SampleFourInk()));
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
        WritePrinter("[step v]\nstatus = 4\nink = 0x01 0x00 80\n");
        // The registration exists before the window looks for it.
        wchar_t key[kMaxText] = {};
        ASSERT_EQ(GetOrRegisterTarget(kPrinter.c_str(), L"", SampleFourInk().modelId.c_str(), nullptr, key, kMaxText,
                                      nullptr),
                  0);
        m_target = key;
    }

    void TearDown() override {
        for (auto& run : m_runs) CloseAndJoin(*run);
        m_host.Unload();
        if (!m_target.empty()) RemoveTargetKey(m_target.c_str());
        SetPrinterWorkOffline(kPrinter, false);
        DeleteSamplePrinter(kPrinter);
        SimulatorTestBase::TearDown();
    }

    void WritePrinter(const std::string& steps, const std::string& extra = "") {
        WriteScenario("[printer v]\nname = " + std::string(kPrinter.begin(), kPrinter.end()) +
                      "\nport = LPT1:\ndevice_id = MDL:ZV4100;\nchannel = 0x10000005 0x0007\n" + steps + extra);
    }

    struct Run {
        std::thread thread;
        std::atomic<bool> done{false};
        std::atomic<int> result{-1};
    };

    // PrStartView on a thread of its own, as a driver's user interface calls it.
    Run& Open(int view, std::vector<uint8_t> request = {}) {
        m_runs.push_back(std::make_unique<Run>());
        Run& run = *m_runs.back();
        run.thread = std::thread([this, &run, view, request] {
            const SamplePrinter& m = SampleFourInk();
            run.result = m_host->PrStartView(view, kPrinter.c_str(), m.driverName.c_str(), m.portName.c_str(),
                                             m.modelId.c_str(), L"", L"", request.empty() ? nullptr : request.data(),
                                             static_cast<DWORD>(request.size()));
            run.done = true;
        });
        return run;
    }

    HWND WaitWindow(DWORD limitMs = 10000) {
        HWND found = nullptr;
        WaitFor(
            [&] {
                const auto windows = StatusWindows(kPrinter);
                found = windows.empty() ? nullptr : windows.front();
                return found != nullptr;
            },
            limitMs);
        return found;
    }

    static bool WaitEnded(Run& run, DWORD limitMs) {
        if (!WaitFor([&] { return run.done.load(); }, limitMs)) return false;
        if (run.thread.joinable()) run.thread.join();
        return true;
    }

    // Ends a window that is still open, the way a user would not be refused.
    static void CloseAndJoin(Run& run) {
        if (!run.done) {
            for (HWND w : StatusWindows(kPrinter)) ::PostMessageW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
        }
        WaitEnded(run, 15000);
        if (run.thread.joinable()) run.thread.join();
    }

    static bool WaitText(HWND window, int id, const std::wstring& expected, DWORD limitMs = 10000) {
        return WaitFor([&] { return TextOf(::GetDlgItem(window, id)) == expected; }, limitMs);
    }

    DWORD TargetDword(const wchar_t* name, DWORD fallback = 0xDEADBEEF) const {
        CRegKey key(HKEY_CURRENT_USER, m_target.c_str());
        return key.ReadDword(name, fallback);
    }

    ZevCoreHost m_host;
    std::wstring m_target;
    std::vector<std::unique_ptr<Run>> m_runs;
};

// The detail view that the user opened follows the printing side's statuses, with every text it
// owns from the resource module, and writes its poll interval; WM_CLOSE ends it and the export
// returns 0.
TEST_F(StartViewTest, DetailViewFollowsTheStatesAndEndsOnClose) {
    PrintingSide side(kPrinter);
    ASSERT_TRUE(side.Holding());
    ASSERT_TRUE(side.SetComStatus(2));  // nothing new yet: the window searches
    Run& run = Open(2);
    HWND window = WaitWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(window), kCaption);
    const std::wstring searching = TextOf(::GetDlgItem(window, kStatusText));
    EXPECT_FALSE(searching.empty());
    EXPECT_EQ(TargetDword(L"Timer"), 10u) << "the driver's local monitoring interval";

    struct Step {
        const char* what;
        std::function<void()> act;
        std::wstring title;
    };
    std::vector<std::wstring> seen{searching};
    const Step steps[] = {
        {"ready", [&] { ASSERT_TRUE(side.Post(ReadyReply())); }, L""},
        {"out of paper", [&] { ASSERT_TRUE(side.Post(PaperOutReply())); }, L""},
        {"mailbox error", [&] { ASSERT_TRUE(side.SetComStatus(3)); }, L""},
        {"offline", [&] {
             ASSERT_TRUE(SetPrinterWorkOffline(kPrinter, true));
             ASSERT_TRUE(side.SetComStatus(0));
         }, L""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::wstring before = TextOf(::GetDlgItem(window, kStatusText));
        step.act();
        ASSERT_TRUE(WaitFor([&] { return TextOf(::GetDlgItem(window, kStatusText)) != before; }, 8000));
        const std::wstring now = TextOf(::GetDlgItem(window, kStatusText));
        for (const std::wstring& earlier : seen) EXPECT_NE(now, earlier);
        seen.push_back(now);
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_EQ(TextOf(window), kCaption);
    }
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitEnded(run, 8000));
    EXPECT_EQ(run.result, ZEV_VIEW_CLOSED);
    EXPECT_TRUE(StatusWindows(kPrinter).empty());
}

}  // namespace
}  // namespace zev::test
