// Status of the monitored printer: PrGetStatus through the loaded zevcore.dll after
// PrMonitoringStart and PrGetChannel, against the printer simulator, on a printer of this test's
// own (its registry mailbox, Notify switches and spooler state are changed here).
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/zevcore_host.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "status_encoder.h"
#include "support/hex_text.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"

namespace zev::test {
namespace {

// Tests load the installed core library, start monitoring a printer whose replies come from the
// simulator, call PrGetStatus, and check its return code, its five integer outputs and the values
// left under the printer's target registry key. Each test writes its scenario before Start, and
// every test that changes Notify switches or ComStatus does so after Start. Outputs fields begin
// at kUntouched so a field never written can be told apart from one set to zero. TearDown ends
// monitoring only when a Start got as far as setting m_started, then unloads the library and
// removes the target key and sample printer.
const std::wstring kPrinter = L"ZV api status query";
// Marker value placed in every Outputs field; it differs from every output value these tests
// expect.
constexpr int kUntouched = 77;

// Idle or printing, with the paper-remaining report that makes status 82 (simple status 13).
std::vector<uint8_t> PaperReply(uint8_t status) {
    // Tests pass 4 for an idle reply and 3 for a printing reply; everything else in the reply is
    // fixed.
    PrinterFields f;
    f.status = status;
    f.warnings = {0x00};
    f.paper = PaperReport{0, 300};
    return EncodeBinaryStatus(f);
}

std::vector<uint8_t> ErrorReply() {
    // Reply with an error byte set, used where a status other than 82 must come between two paper
    // replies.
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x04;
    return EncodeBinaryStatus(f);
}

// An ASSERT inside a void helper only returns from the helper, so the calling test keeps running
// after a failure; the last Windows error is printed with it.
void SetOffline(bool offline) { ASSERT_TRUE(SetPrinterWorkOffline(kPrinter, offline)) << ::GetLastError(); }

struct Outputs {
    int popup = kUntouched;
    int sound = kUntouched;
    int printing = kUntouched;
    int real = kUntouched;
    int simple = kUntouched;
};

class StatusQueryTest : public SimulatorTestBase {
protected:
    StatusQueryTest() : SimulatorTestBase(L"zevstq") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        // A fatal failure in the base setup skips adding the printer and loading the library.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(AddSamplePrinter(kPrinter, SampleFourInk()));
        ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error();
    }

    void TearDown() override {
        // Monitoring must end before Unload, because m_host-> calls into the loaded library.
        if (m_started) m_host->PrMonitoringEnd();
        m_host.Unload();
        wchar_t key[kMaxText] = {};
        // The key is removed only when FindTargetKey reports success (zero).
        if (FindTargetKey(kPrinter.c_str(), false, key, kMaxText) == 0) RemoveTargetKey(key);
        DeleteSamplePrinter(kPrinter);
        SimulatorTestBase::TearDown();
    }

    void WritePrinter(const std::string& steps, const std::string& extra = "") {
        // The printer's name matches kPrinter, and the first channel number is the one Start
        // expects back from PrGetChannel; extra is appended after the steps, for example an inject
        // section.
        WriteScenario("[printer q]\nname = ZV api status query\nport = LPT1:\ndevice_id = MDL:ZV4100;\n"
                      "channel = 0x10000005 0x0007\n" + steps + extra);
    }

    // Starts monitoring, with the status channel open when asked for.
    void Start(bool withChannel) {
        ASSERT_EQ(ZEV_OK, m_host->PrMonitoringStart(nullptr, kPrinter.c_str(), SampleFourInk().driverName.c_str(),
                                                    SampleFourInk().portName.c_str(), SampleFourInk().modelId.c_str(),
                                                    L"", L"", nullptr));
        // Set only after a successful start, so a failed start does not make TearDown call
        // PrMonitoringEnd.
        m_started = true;
        if (withChannel) {
            DWORD channel = 0;
            ASSERT_EQ(ZEV_OK, m_host->PrGetChannel(&channel));
            ASSERT_EQ(0x10000005u, channel);
        }
    }

    void End() {
        m_host->PrMonitoringEnd();
        m_started = false;
    }

    // Passes the addresses of all five Outputs fields and returns the raw result code, leaving
    // untouched fields at kUntouched.
    int Query(Outputs& o, int enableErr = 0) {
        return m_host->PrGetStatus(enableErr, &o.popup, &o.sound, &o.printing, &o.real, &o.simple);
    }

    std::wstring Target() const {
        wchar_t key[kMaxText] = {};
        // An empty string when the key cannot be found.
        return FindTargetKey(kPrinter.c_str(), false, key, kMaxText) == 0 ? key : L"";
    }

    // Notify switches of category 13 (status 82) and 12 (status 72), and the sound switch.
    void SetSwitches(DWORD sound, DWORD popup) {
        // The sound switch lives on the target key itself; the Notify subkey is opened with
        // creation allowed and both category values get the same popup switch.
        CRegKey key(HKEY_CURRENT_USER, Target().c_str(), false, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.IsOpen());
        ASSERT_TRUE(key.WriteDword(kSoundNotifyEnable, sound));
        CRegKey notify(HKEY_CURRENT_USER, (Target() + L"\\Notify").c_str(), true);
        ASSERT_TRUE(notify.WriteDword(L"013", popup));
        ASSERT_TRUE(notify.WriteDword(L"012", popup));
    }

    DWORD ComStatus() const {
        // 0xFFFF is returned when ComStatus is absent.
        return CRegKey(HKEY_CURRENT_USER, Target().c_str()).ReadDword(L"ComStatus", 0xFFFF);
    }

    ZevCoreHost m_host;
    bool m_started = false;
};

TEST_F(StatusQueryTest, NothingIsTouchedBeforeMonitoring) {
    WritePrinter("[step q]\nhex = " + HexText(PaperReply(4)) + "\n");
    Outputs o;
    // Querying before Start still returns ZEV_STATUS_DONE, yet writes no output and never reaches
    // the simulator's BDGetStatus.
    EXPECT_EQ(ZEV_STATUS_DONE, Query(o, 1));
    EXPECT_EQ(kUntouched, o.popup);
    EXPECT_EQ(kUntouched, o.sound);
    EXPECT_EQ(kUntouched, o.printing);
    EXPECT_EQ(kUntouched, o.real);
    EXPECT_EQ(kUntouched, o.simple);
    EXPECT_TRUE(Calls("BDGetStatus").empty());
}

TEST_F(StatusQueryTest, ReplyIsClassifiedAndLeftInTheMailbox) {
    const std::vector<uint8_t> idle = PaperReply(4);
    const std::vector<uint8_t> printing = PaperReply(3);
    WritePrinter("[step q]\ncalls = 1\nhex = " + HexText(idle) + "\n[step q]\nhex = " + HexText(printing) + "\n");
    Start(true);
    SetSwitches(1, 1);
    // Presetting ComStatus to 2 makes the change to 1 after a good reply visible.
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, Target().c_str(), false, KEY_ALL_ACCESS).WriteDword(L"ComStatus", 2));

    Outputs o;
    ASSERT_EQ(ZEV_STATUS_DONE, Query(o));
    EXPECT_EQ(82, o.real);
    EXPECT_EQ(13, o.simple);
    EXPECT_EQ(1, o.printing);
    EXPECT_EQ(1, o.popup);
    EXPECT_EQ(1, o.sound);

    const CRegKey mailbox(HKEY_CURRENT_USER, Target().c_str());
    // Spare room in the buffer lets the length check detect a stored value longer than the reply.
    std::vector<uint8_t> stored(idle.size() + 16);
    const LONG read = mailbox.ReadBinary(L"Status", stored.data(), static_cast<DWORD>(stored.size()));
    ASSERT_EQ(static_cast<LONG>(idle.size()), read);
    stored.resize(static_cast<size_t>(read));
    EXPECT_EQ(idle, stored);
    EXPECT_EQ(0x10000005u, mailbox.ReadDword(L"Channel", 0));
    EXPECT_EQ(1u, ComStatus());

    Outputs second;
    ASSERT_EQ(ZEV_STATUS_DONE, Query(second));
    // The second query is served the printing reply, so printing changes from 1 to 2 while the
    // real status stays 82.
    EXPECT_EQ(2, second.printing);
    EXPECT_EQ(82, second.real);
}

TEST_F(StatusQueryTest, NoReplyNowAndNoReplyObtainable) {
    // The first read reports no reply and the second a failure code, giving ZEV_STATUS_NO_REPLY
    // and then ZEV_STATUS_REFUSED.
    WritePrinter("[step q]\ncalls = 1\nresult = 0\n[step q]\nresult = -17\n");
    Start(true);
    Outputs o;
    EXPECT_EQ(ZEV_STATUS_NO_REPLY, Query(o, 1));
    EXPECT_EQ(0, o.popup);
    EXPECT_EQ(0, o.sound);
    EXPECT_EQ(0, o.printing);
    EXPECT_EQ(0, o.real);
    // On no reply the other four outputs are zeroed, but simple is left as it was.
    EXPECT_EQ(kUntouched, o.simple);

    Outputs refused;
    EXPECT_EQ(ZEV_STATUS_REFUSED, Query(refused, 1));
    EXPECT_EQ(kUntouched, refused.simple);
}

TEST_F(StatusQueryTest, FailuresChooseTheirStatusAndMailboxState) {
    struct Case {
        const char* what;
        bool withChannel;
        bool offline;
        int enableErr;
        DWORD comBefore;
        int simple;      // simple status of the chosen status number
        DWORD comAfter;
    };
    const Case cases[] = {
        {"offline", true, true, 1, 2, 12, 5},           // 72
        {"error reporting", true, false, 1, 2, 14, 4},  // 22
        {"plain", true, false, 0, 2, 11, 0},            // 21
        // Without a channel there is no reply kind: every forced number gives the kind's default
        // row, and the mailbox tells which was chosen.
        {"mailbox state 3", false, true, 1, 3, 11, 3},  // 16, before the spooler is asked
        {"no channel, offline", false, true, 0, 2, 11, 5},
        {"no channel, reporting", false, false, 1, 1, 11, 1},
        {"no channel", false, false, 0, 1, 11, 1},
    };
    // Every read of a reply fails on the channel.
    WritePrinter("[step q]\nhex = " + HexText(PaperReply(4)) + "\n", "[inject]\ncall = BDGetStatus\nresult = -5\n");
    // Each case sets the spooler's offline state before starting and ends monitoring afterwards,
    // so no case sees the previous case's session.
    for (const Case& c : cases) {
        SetOffline(c.offline);
        Start(c.withChannel);
        SetSwitches(1, 1);
        ASSERT_TRUE(
            CRegKey(HKEY_CURRENT_USER, Target().c_str(), false, KEY_ALL_ACCESS).WriteDword(L"ComStatus", c.comBefore));
        Outputs o;
        // Even though every read fails, the query still reports ZEV_STATUS_DONE, with the failure
        // shown through simple and ComStatus.
        EXPECT_EQ(ZEV_STATUS_DONE, Query(o, c.enableErr)) << c.what;
        EXPECT_EQ(0, o.real) << c.what;
        EXPECT_EQ(0, o.printing) << c.what;
        EXPECT_EQ(c.simple, o.simple) << c.what;
        EXPECT_EQ(c.comAfter, ComStatus()) << c.what;
        End();
    }
    // Leaves the printer online for later tests.
    SetOffline(false);
}

TEST_F(StatusQueryTest, ErrorReplyOfTheCommunicationErrorKindTakesTheFailurePath) {
    // A reply that classifies as a communication error is not stored: the failure status is.
    PrinterFields f;
    // Status 0 with no error byte set.
    f.status = 0x00;
    WritePrinter("[step q]\nhex = " + HexText(EncodeBinaryStatus(f)) + "\n");
    Start(true);
    ASSERT_TRUE(CRegKey(HKEY_CURRENT_USER, Target().c_str(), false, KEY_ALL_ACCESS).WriteDword(L"ComStatus", 2));
    Outputs o;
    EXPECT_EQ(ZEV_STATUS_DONE, Query(o, 1));
    EXPECT_EQ(0, o.real);
    EXPECT_EQ(14, o.simple);
    EXPECT_EQ(4u, ComStatus());
    // The mailbox keeps no Status value, only the ComStatus written on the failure path.
    EXPECT_FALSE(CRegKey(HKEY_CURRENT_USER, Target().c_str()).HasValue(L"Status"));
}

TEST_F(StatusQueryTest, PopupAndSoundFollowTheNotifySwitches) {
    struct Case {
        DWORD sound;
        DWORD popup;
        int expectPopup;
        int expectSound;
    };
    // Popup follows the popup switch alone; sound is 1 only when both switches are 1.
    const Case cases[] = {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
    // Printing replies are never kept quiet as repeats.
    WritePrinter("[step q]\nhex = " + HexText(PaperReply(3)) + "\n");
    Start(true);
    for (const Case& c : cases) {
        SetSwitches(c.sound, c.popup);
        Outputs o;
        ASSERT_EQ(ZEV_STATUS_DONE, Query(o));
        EXPECT_EQ(c.expectPopup, o.popup) << c.sound << c.popup;
        EXPECT_EQ(c.expectSound, o.sound) << c.sound << c.popup;
    }
    // Without a Notify key nothing pops up.
    ASSERT_EQ(ERROR_SUCCESS, ::RegDeleteKeyW(HKEY_CURRENT_USER, (Target() + L"\\Notify").c_str()));
    Outputs o;
    ASSERT_EQ(ZEV_STATUS_DONE, Query(o));
    EXPECT_EQ(0, o.popup);
    EXPECT_EQ(0, o.sound);
}

TEST_F(StatusQueryTest, RepeatedPaperNoticePopsUpOnlyOnce) {
    // Paper reply twice, then the error reply once, then the paper reply from then on.
    WritePrinter("[step q]\ncalls = 2\nhex = " + HexText(PaperReply(4)) + "\n[step q]\ncalls = 1\nhex = " +
                 HexText(ErrorReply()) + "\n[step q]\nhex = " + HexText(PaperReply(4)) + "\n");
    Start(true);
    SetSwitches(1, 1);
    // The first paper notice pops up, its repeat stays quiet, and after another status in between
    // the same notice pops up again.
    const int expected[] = {1, 0, -1, 1};  // -1: another status in between, whatever its switch
    for (size_t i = 0; i < std::size(expected); ++i) {
        Outputs o;
        ASSERT_EQ(ZEV_STATUS_DONE, Query(o)) << i;
        if (expected[i] >= 0) {
            EXPECT_EQ(82, o.real) << i;
            EXPECT_EQ(expected[i], o.popup) << i;
            EXPECT_EQ(expected[i], o.sound) << i;
        } else {
            EXPECT_NE(82, o.real);
        }
    }
}

}  // namespace
}  // namespace zev::test
