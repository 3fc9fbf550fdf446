// The genuine cartridge check exports and PrGetPrinterStatus2 through the loaded zevcore.dll, as a
// driver reaches them with GetProcAddress, against the simulator's nine-ink printer: the size
// protocol, accepted and rejected chips with the warning answered through the dialog, the regional
// variant, the chip reading when the status carries no logo result, and a monitored printer that
// keeps its identity. The status fetch's time limit is shown on the piece linked in directly.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/printer_status2.h"
#include "api/zevcore_host.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "support/dialog_answerer.h"
#include "support/registry_value_guard.h"
#include "support/simulator_test_base.h"

namespace zev::test {
namespace {

// Control IDs of the warning dialog: CheckAnswering reads them through GetDlgItem, and kWarnOk is
// also the control that DialogAnswerer waits for before it presses its button.
constexpr int kWarnOk = 32102;
constexpr int kWarnFirstText = 32110;
// The cartridge name labels have consecutive IDs, kWarnFirstName + 0 to kWarnFirstName + 8, one
// for each of the nine slots.
constexpr int kWarnFirstName = 32900;
constexpr int kWarnHowToBuy = 32104;

// Ink code and colour code per slot of the nine-ink printer.
constexpr int kInks[9][2] = {{0x07, 0x05}, {0x0F, 0x0C}, {0x0B, 0x00}, {0x0A, 0x08}, {0x06, 0x04},
                             {0x03, 0x01}, {0x04, 0x02}, {0x01, 0x00}, {0x05, 0x03}};

// The nine-ink printer with one status step (extra lines: chip fields) and a chip for every slot;
// the slot rejectSlot (if any) carries another logo.
std::string NineInkPrinter(const std::string& statusExtra, int rejectSlot = -1) {
    // Builds one scenario: the printer section, one status step with status 4 and one ink line per
    // slot, the caller's extra status lines in that same step, and then nine chip sections.
    std::string text =
        "[printer nine]\nname = ORVIK ZV-9900\nport = COM1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n"
        "channel = 0x10000005 0x0007\n\n[step nine]\nstatus = 4\n";
    for (const auto& ink : kInks) {
        // Each line carries the slot's ink and colour codes from kInks; the last two values are
        // the same for every slot.
        text += "ink = " + std::to_string(ink[0]) + " " + std::to_string(ink[1]) + " 60 0x50\n";
    }
    // The extra lines go before the first chip section, so their data fields belong to the status
    // step.
    text += statusExtra + "\n";
    for (int slot = 0; slot < 9; ++slot) {
        // ic1 differs per slot, so slot 3 gets 0x9903 = 39171. With the default rejectSlot of -1
        // no slot matches, so every chip carries ORVIK.
        text += "\n[chip nine]\nslot = " + std::to_string(slot) + "\nyear = 0x25\nmonth = 3\nic1 = " +
                std::to_string(0x9900 + slot) + "\nic2 = 1\nlogo = " + (slot == rejectSlot ? "OTHER" : "ORVIK") + "\n";
    }
    return text;
}

// The buffer is zero-filled, so a missing control gives an empty string. Longer texts are cut to
// 511 characters plus the terminator.
std::wstring DlgText(HWND dialog, int id) {
    wchar_t text[512] = {};
    ::GetDlgItemTextW(dialog, id, text, 512);
    return text;
}

// What the test saw of a warning.
struct SeenWarning {
    // Text of the first text control, captured while the dialog is open.
    std::wstring mainText;
    // Only labels that are visible are collected, so the count equals the number of slots the
    // dialog names.
    std::vector<std::wstring> names;  // visible cartridge name labels
    // True only when the how-to-buy control exists and is visible.
    bool howToBuy = false;
};

// SetUp installs the sample printers, takes the nine-ink printer's name, guards the Debug_Nation
// registry value, sets it to 244 and loads the installed core. TearDown unloads the core before it
// drops the guard.
class GenuineCheckTest : public SimulatorTestBase {
protected:
    GenuineCheckTest() : SimulatorTestBase(L"zevgen") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        // If the base setup failed there is no simulator to install printers into, so stop here.
        if (HasFatalFailure()) return;
        m_nine = InstallSamplePrinters().nineInk.printerName;
        // Kept in a unique_ptr so that TearDown can destroy it at a chosen point, after
        // m_host.Unload().
        m_nation = std::make_unique<RegistryValueGuard>(L"Software\\ORVIK\\ZEVA", L"Software\\ORVIK\\ZEVA\\Debug",
                                                        L"Debug_Nation");
        // Every test starts from nation 244 unless it changes the value itself.
        SetNation(L"244");
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    }
    void TearDown() override {
        m_host.Unload();
        m_nation.reset();
        SimulatorTestBase::TearDown();
    }

    void SetNation(const std::wstring& nation) {
        // The size counts the terminator: "244" gives (3 + 1) * 2 = 8 bytes.
        ASSERT_TRUE(m_nation->Set(REG_SZ, nation.c_str(), static_cast<DWORD>((nation.size() + 1) * sizeof(wchar_t))));
    }

    // Every W check in this fixture asks about the nine-ink printer.
    int CheckW(ZEV_GENUINE_RESULT* pair, ZEV_GENUINE_DETAIL* detail, DWORD* size) {
        return m_host->PrCheckGenuineCartridgeW(m_nine.c_str(), pair, detail, size);
    }

    // Runs the W check while a helper answers the warning with button, if one shows.
    int CheckAnswering(int button, ZEV_GENUINE_RESULT& pair, ZEV_GENUINE_DETAIL& detail, SeenWarning& seen,
                       bool& shown) {
        // Starts at the full record size so the size protocol lets the check run.
        DWORD size = sizeof(detail);
        // The answerer watches the calling thread, which is where the check shows its dialog. The
        // callback records what the dialog shows, and the answerer then presses button.
        DialogAnswerer answer(::GetCurrentThreadId(), kWarnOk, button, [&](HWND dlg) {
            seen.mainText = DlgText(dlg, kWarnFirstText);
            for (int i = 0; i < 9; ++i) {
                HWND label = ::GetDlgItem(dlg, kWarnFirstName + i);
                if (label && ::IsWindowVisible(label)) seen.names.push_back(DlgText(dlg, kWarnFirstName + i));
            }
            HWND buy = ::GetDlgItem(dlg, kWarnHowToBuy);
            seen.howToBuy = buy != nullptr && ::IsWindowVisible(buy);
        });
        const int result = CheckW(&pair, &detail, &size);
        // Answered() is true only if the dialog appeared. A check that shows no warning therefore
        // reports shown as false.
        shown = answer.Answered();
        // A successful check must write the record's own size back.
        if (result == 0) EXPECT_EQ(size, sizeof(ZEV_GENUINE_DETAIL));
        return result;
    }

    ZevCoreHost m_host;
    std::wstring m_nine;
    std::unique_ptr<RegistryValueGuard> m_nation;
};

TEST_F(GenuineCheckTest, ArgumentsAndSizeProtocol) {
    WriteScenario(NineInkPrinter("data24 = 0\ndata0E = 0"));
    // Both fields start at 7, so any write made by a failing call can be seen.
    ZEV_GENUINE_RESULT pair{7, 7};
    ZEV_GENUINE_DETAIL detail{};
    // 300 characters is longer than the 259 that the case name allows.
    const std::string tooLong(300, 'Z');
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    DWORD size = sizeof(detail);
    // Each call runs while the array is built. None of them gives a printer name the check can
    // use, or a size, so none reaches the printer.
    const Case cases[] = {
        {"no name", m_host->PrCheckGenuineCartridgeW(nullptr, &pair, &detail, &size), ZEV_GENUINE_ERR_NO_PRINTER},
        {"empty name", m_host->PrCheckGenuineCartridgeW(L"", &pair, &detail, &size), ZEV_GENUINE_ERR_NO_PRINTER},
        {"no size", CheckW(&pair, &detail, nullptr), ZEV_GENUINE_ERR_NO_SIZE},
        {"ANSI no name", m_host->PrCheckGenuineCartridgeA(nullptr, &pair, &detail, &size), ZEV_GENUINE_ERR_NO_PRINTER},
        {"ANSI name over 259 characters", m_host->PrCheckGenuineCartridgeA(tooLong.c_str(), &pair, &detail, &size),
         ZEV_GENUINE_ERR_NO_PRINTER},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

    // Below the record of the build, or no result or detail: the size needed comes back.
    for (DWORD below : {DWORD{0}, DWORD{79}, DWORD{80}, DWORD{sizeof(ZEV_GENUINE_DETAIL) - 1}}) {
        // Skips any listed value that is not below the record size. For example, if the record
        // were 80 bytes, the 80 case would be dropped.
        if (below >= sizeof(ZEV_GENUINE_DETAIL)) continue;
        size = below;
        EXPECT_EQ(CheckW(&pair, &detail, &size), ZEV_GENUINE_ERR_SIZE) << below;
        EXPECT_EQ(size, sizeof(ZEV_GENUINE_DETAIL)) << below;
    }
    size = sizeof(detail);
    // A null pair fails with the size error even when the size is full.
    EXPECT_EQ(CheckW(nullptr, &detail, &size), ZEV_GENUINE_ERR_SIZE);
    size = sizeof(detail);
    EXPECT_EQ(CheckW(&pair, nullptr, &size), ZEV_GENUINE_ERR_SIZE);
    // pair still holds the 7 written at its declaration, after every failing call above.
    EXPECT_EQ(pair.dwLogoError, 7u) << "nothing written on a failure";
    // Each failure so far returned before asking the printer for its status.
    EXPECT_TRUE(Calls("BDGetStatus").empty()) << "no printer was asked";

    // At and above the record's size: the check runs and the size written back is the record's.
    for (DWORD at : {DWORD{sizeof(ZEV_GENUINE_DETAIL)}, DWORD{sizeof(ZEV_GENUINE_DETAIL) + 40}}) {
        // The buffer is filled with 0xCC, so any byte written beyond the record shows up.
        std::vector<BYTE> buffer(at, 0xCC);
        auto* big = reinterpret_cast<ZEV_GENUINE_DETAIL*>(buffer.data());
        size = at;
        ASSERT_EQ(CheckW(&pair, big, &size), 0) << at;
        EXPECT_EQ(size, sizeof(ZEV_GENUINE_DETAIL));
        EXPECT_EQ(big->dwCount, 9u);
        // pItems must point into the record's own aItems array, wherever the record sits.
        EXPECT_EQ(big->pItems, big->aItems);
        for (size_t i = sizeof(ZEV_GENUINE_DETAIL); i < at; ++i) EXPECT_EQ(buffer[i], 0xCC) << "written past the record";
    }
}

TEST_F(GenuineCheckTest, AllAcceptedShowsNothing) {
    WriteScenario(NineInkPrinter("data24 = 0\ndata0E = 0"));
    ZEV_GENUINE_RESULT pair{};
    ZEV_GENUINE_DETAIL detail{};
    SeenWarning seen;
    // Starts as true so the test proves that CheckAnswering cleared it.
    bool shown = true;
    // IDCANCEL would have given answer 2 if a dialog had shown. Answer 1 with nothing shown means
    // the warning was skipped.
    ASSERT_EQ(CheckAnswering(IDCANCEL, pair, detail, seen, shown), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(pair.dwLogoError, 0u);
    EXPECT_EQ(pair.dwAnswer, 1u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(detail.aItems[i].byInkCode, kInks[i][0]) << i;
        EXPECT_EQ(detail.aItems[i].byColorCode, kInks[i][1]) << i;
        EXPECT_EQ(detail.aItems[i].dwLogoError, 0u) << i;
    }
    // data24 = 0 is a logo result, so no chip had to be read.
    EXPECT_TRUE(Calls("BDSend").empty()) << "the logo result decided: no chip was asked";
}

TEST_F(GenuineCheckTest, RejectedChipIsAnsweredThroughTheWarning) {
    // The printer's logo check rejects slot 4 (bit 4).
    WriteScenario(NineInkPrinter("data24 = 0x00000010\ndata0E = 0"));
    struct Case {
        const wchar_t* nation;
        int button;
        DWORD answer;
        bool howToBuy;
    };
    // The two 244 cases share one text. 45 adds the how-to-buy control, and 1 falls back to the
    // default dialog.
    const Case cases[] = {
        {L"244", kWarnOk, 1, false},  // variant 1
        {L"244", IDCANCEL, 2, false},
        {L"45", kWarnOk, 1, true},    // variant 3: where to buy
        {L"1", IDCANCEL, 2, false},   // no region: the default dialog
    };
    std::wstring mainTexts[4];
    int index = 0;
    for (const Case& c : cases) {
        // Narrows the nation by copying each wide character, which is enough for these digit
        // strings.
        SCOPED_TRACE(testing::Message() << "nation " << std::string(c.nation, c.nation + wcslen(c.nation)));
        // The core is not reloaded between cases, so the value must be read at each check.
        SetNation(c.nation);
        ZEV_GENUINE_RESULT pair{};
        ZEV_GENUINE_DETAIL detail{};
        SeenWarning seen;
        bool shown = false;
        ASSERT_EQ(CheckAnswering(c.button, pair, detail, seen, shown), 0);
        EXPECT_TRUE(shown);
        EXPECT_EQ(pair.dwLogoError, 1u);
        EXPECT_EQ(pair.dwAnswer, c.answer);
        // Only slot 4, the bit set in data24, is flagged.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(detail.aItems[i].dwLogoError, i == 4 ? 1u : 0u) << i;
        ASSERT_EQ(seen.names.size(), 1u) << "one label per rejected slot";
        EXPECT_FALSE(seen.names[0].empty());
        EXPECT_EQ(seen.howToBuy, c.howToBuy);
        EXPECT_FALSE(seen.mainText.empty());
        mainTexts[index++] = seen.mainText;
    }
    // OK and Cancel under the same nation show the same text.
    EXPECT_EQ(mainTexts[0], mainTexts[1]);
    EXPECT_NE(mainTexts[0], mainTexts[2]) << "the regional variants have texts of their own";
    EXPECT_NE(mainTexts[0], mainTexts[3]);
}

TEST_F(GenuineCheckTest, ChipsAreReadWhenTheStatusHasNoLogoResult) {
    // No logo result: every slot named by the RC code is asked; slot 2's chip has another logo.
    WriteScenario(NineInkPrinter("data0E = 0x005", 2));
    ZEV_GENUINE_RESULT pair{};
    ZEV_GENUINE_DETAIL detail{};
    DWORD size = sizeof(detail);
    // No callback is given: the warning is only answered with OK.
    DialogAnswerer answer(::GetCurrentThreadId(), kWarnOk, kWarnOk);
    // The ANSI entry takes the printer's narrow display name rather than m_nine.
    ASSERT_EQ(m_host->PrCheckGenuineCartridgeA("ORVIK ZV-9900", &pair, &detail, &size), 0);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(pair.dwLogoError, 1u);
    EXPECT_EQ(pair.dwAnswer, 1u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(detail.aItems[i].dwLogoError, i == 2 ? 1u : 0u) << i;
    // Slots 0 and 2 only, in that order.
    const std::vector<std::string> sends = Calls("BDSend");
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_NE(sends[0].find("69 69 02 00 01 01"), std::string::npos) << sends[0];
    EXPECT_NE(sends[1].find("69 69 02 00 01 03"), std::string::npos) << sends[1];
}

TEST_F(GenuineCheckTest, NoSlotToCheck) {
    // This status names no slot that can be checked. The call fails without writing pair, which
    // keeps its 5.
    WriteScenario(NineInkPrinter("data24 = 0x00000001\ndata0E = 0x200"));
    ZEV_GENUINE_RESULT pair{5, 5};
    ZEV_GENUINE_DETAIL detail{};
    DWORD size = sizeof(detail);
    EXPECT_EQ(CheckW(&pair, &detail, &size), ZEV_GENUINE_ERR_NO_SLOT);
    EXPECT_EQ(pair.dwLogoError, 5u);
    // A failed status query is reported with its own code. The same size variable is still the
    // full record size.
    WriteScenario(NineInkPrinter("result = -17"));
    EXPECT_EQ(CheckW(&pair, &detail, &size), ZEV_GENUINE_ERR_STATUS);
}

TEST_F(GenuineCheckTest, AMonitoredPrinterKeepsItsIdentity) {
    // The four-ink printer is monitored; the driver asks about the nine-ink printer.
    WriteScenario("[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\ndevice_id = MFG:ORVIK;CMD:BDC;MDL:ZV4100;\n"
                  "channel = 0x10000005 0x0007\n\n" +
                  NineInkPrinter("data24 = 0\ndata0E = 0"));
    // Records whether the four-ink target key already existed, so that only a key created by this
    // test is removed at the end.
    wchar_t key[260] = {};
    const bool registered = FindTargetKey(m_printer.printerName.c_str(), false, key, 260) == 0;
    // Monitoring starts on m_printer, the four-ink printer, not on the nine-ink printer checked
    // below.
    ASSERT_EQ(ZEV_OK, m_host->PrMonitoringStart(nullptr, m_printer.printerName.c_str(), m_printer.driverName.c_str(),
                                                m_printer.portName.c_str(), m_printer.modelId.c_str(), L"", L"", nullptr));
    // The monitored printer matches its model before the check runs.
    ASSERT_EQ(ZEV_MODEL_MATCH, m_host->PrCheckModelID());
    ZEV_GENUINE_RESULT pair{};
    ZEV_GENUINE_DETAIL detail{};
    DWORD size = sizeof(detail);
    ASSERT_EQ(CheckW(&pair, &detail, &size), 0);
    EXPECT_EQ(ZEV_MODEL_MATCH, m_host->PrCheckModelID()) << "the monitored printer is asked, not the checked one";
    const std::vector<std::string> ids = Calls("BDGetDeviceID");
    ASSERT_FALSE(ids.empty());
    // The latest device ID query went to the four-ink printer, so the check did not switch the
    // monitored identity.
    EXPECT_NE(ids.back().find("ORVIK ZV-4100"), std::string::npos) << ids.back();
    EXPECT_EQ(ZEV_OK, m_host->PrMonitoringEnd());
    // Removes the key only when it was absent before the test and now exists.
    if (!registered && FindTargetKey(m_printer.printerName.c_str(), false, key, 260) == 0) RemoveTargetKey(key);
}

TEST_F(GenuineCheckTest, StatusWithAndWithoutGenuineCheck) {
    struct Case {
        const char* what;
        std::string status;
        BYTE genuine;
    };
    // genuine is 2 when everything passes and 1 when either a chip (data24 bit 8) or a maintenance
    // item (data29) fails.
    const Case cases[] = {
        {"all genuine", "data24 = 0\ndata0E = 0\ndata29 = 0", 2},
        {"a rejected chip", "data24 = 0x00000100\ndata0E = 0", 1},
        {"a maintenance item not genuine", "data24 = 0\ndata0E = 0\ndata29 = 0x00000002", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteScenario(NineInkPrinter(c.status));
        BYTE* reply = nullptr;
        // 0xEE is a sentinel showing that the call wrote genuine.
        BYTE genuine = 0xEE;
        const int length = m_host->PrGetPrinterStatus2(m_nine.c_str(), &reply, &genuine);
        EXPECT_GT(length, 10);
        ASSERT_NE(reply, nullptr);
        // Every reply starts with the 10-byte "@BDC ST2\r\n" header.
        EXPECT_EQ(0, std::memcmp(reply, "@BDC ST2\r\n", 10));
        m_host->PrReleasePrinterStatus(reply);
        EXPECT_EQ(genuine, c.genuine);
    }
    // Without pGenuine only the status is fetched: no second status, no chip.
    WriteScenario(NineInkPrinter("data24 = 0x00000100"));
    // Count before the call so that only this fetch's status queries are compared.
    const size_t before = Calls("BDGetStatus").size();
    BYTE* reply = nullptr;
    EXPECT_GT(m_host->PrGetPrinterStatus2(m_nine.c_str(), &reply, nullptr), 10);
    m_host->PrReleasePrinterStatus(reply);
    // Exactly two queries, with no further status query for the genuine check.
    EXPECT_EQ(Calls("BDGetStatus").size(), before + 2) << "the size probe and the reply";
    BYTE genuine = 0xEE;
    reply = nullptr;
    // An empty printer name still clears genuine to 0.
    EXPECT_EQ(m_host->PrGetPrinterStatus2(L"", &reply, &genuine), ZEV_ERR_NO_PRINTER);
    EXPECT_EQ(genuine, 0);
    // A null reply pointer is rejected with its own code.
    EXPECT_EQ(m_host->PrGetPrinterStatus2(m_nine.c_str(), nullptr, &genuine), ZEV_ERR_NO_OUTPUT);
}

TEST_F(GenuineCheckTest, AHungLibraryEndsTheStatusFetchWithinItsLimit) {
    // The name carries the process ID, so parallel test processes do not share the event. It is
    // manual-reset and starts unsignalled.
    const std::wstring release = L"zevgen_release_" + std::to_wstring(::GetCurrentProcessId());
    const ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, release.c_str()));
    ASSERT_TRUE(event);
    // The injected BDGetStatus hangs for up to 60000 ms unless the named event is signalled first.
    WriteScenario(NineInkPrinter("data24 = 0") + "\n[inject]\ncall = BDGetStatus\nhang = 60000\nrelease = " +
                  std::string(release.begin(), release.end()) + "\n");
    BYTE* reply = nullptr;
    BYTE genuine = 0xEE;
    const auto start = std::chrono::steady_clock::now();
    // Calls the linked-in GetPrinterStatus2 directly with a 1500 ms limit, which the exported
    // entry does not expose.
    EXPECT_EQ(GetPrinterStatus2(m_nine.c_str(), &reply, &genuine, 1500), ZEV_ERR_STATUS2_TIMED_OUT);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The 30 s bound is far above 1500 ms but well below the 60000 ms hang, so passing shows the
    // limit ended the wait.
    EXPECT_LT(waited, std::chrono::seconds(30));
    EXPECT_EQ(reply, nullptr);
    // On the timeout nothing is handed out: reply stays null and genuine is cleared.
    EXPECT_EQ(genuine, 0);
    // The abandoned worker goes on once the library answers, and releases what it loaded.
    ::SetEvent(event.Get());
    EXPECT_TRUE(WaitForLog("BDRelease"));
}

}  // namespace
}  // namespace zev::test
