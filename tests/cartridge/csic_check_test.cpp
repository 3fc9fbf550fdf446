// The chip checks against the printer simulator: the status check's evaluation of the logo check
// result, and the chip information exchange per slot over a local channel and through a network
// print server (SNMP), windowless and as the dialog of the English resource module.
#include "cartridge/csic_ii_status_check.h"
#include "cartridge/csic_status_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "comm/bdapi_base.h"
#include "foundation/scoped_handle.h"
#include "support/simulator_test_base.h"

namespace zev {
namespace {

using Clock = std::chrono::steady_clock;

// Nine inks in the canonical order, each with a capacity byte.
const char kNineInks[] = R"(status = 4
ink = 0x07 0x05 70 0x50
ink = 0x0F 0x0C 65 0x50
ink = 0x0B 0x00 80 0x50
ink = 0x0A 0x08 55 0x50
ink = 0x06 0x04 40 0x50
ink = 0x03 0x01 35 0x50
ink = 0x04 0x02 60 0x50
ink = 0x01 0x00 90 0x50
ink = 0x05 0x03 75 0x50
)";

const char kLocalPrinter[] = "channel = 0x10000005 0x0007\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n";
// A network printer behind a print server that takes commands inside SNMP requests.
const char kNetworkPrinter[] = "channel = 0x00000004 0x8007\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n";
// The print server's answer to the status request "st" sent inside an SNMP request.
const char kSnmpStatusRule[] =
    "[reply p]\ncontains = 73 74 01 00 01 05 00\n"
    "reply_hex = 30 24 02 01 00 04 06 70 75 62 6C 69 63 A2 17 02 01 01 02 01 00 02 01 00"
    " 30 0C 30 0A 06 03 2B 06 01 04 03 00 53 54\n";

// Builds one "[chip p]" section for a slot with the body lines as given. The leading and trailing
// newlines keep the section header on its own line however sections are joined.
std::string Chip(int slot, const std::string& body) {
    return "\n[chip p]\nslot = " + std::to_string(slot) + "\n" + body + "\n";
}

// A genuine chip for every slot but those the caller answers first.
std::string GenuineChips() {
    std::string text;
    for (int slot = 0; slot < 9; ++slot) {
        text += Chip(slot, "ic1 = " + std::to_string(0x9900 + slot) + "\nic2 = 1\nyear = 0x25\nmonth = 0x0" +
                               std::to_string(slot + 1) + "\nlogo = ORVIK");
    }
    return text;
}

// Start delays are zero and the periods are short so each check finishes quickly. The 2 s reply
// limits and the 30 s check limit stay well above what a healthy exchange needs; tests that probe
// a limit lower one of them.
CsicCheckSettings FastSettings() {
    CsicCheckSettings s;
    s.statusStartDelayMs = 0;
    s.commandStartDelayMs = 0;
    s.commandPeriodMs = 20;
    s.firstRequestDelayMs = 0;
    s.resendDelayMs = 20;
    s.receiveLocalMs = 2000;
    s.receiveNetworkMs = 2000;
    s.checkLimitMs = 30000;
    return s;
}

// Packs nine per-slot flags into a mask with slot i at bit i, so {1,0,1,0,0,0,0,0,0} gives 0x005.
// Each flag must be exactly 0 or 1; a failing flag is reported with its index.
uint32_t FlagBits(const uint32_t (&flags)[9]) {
    uint32_t bits = 0;
    for (int i = 0; i < 9; ++i) {
        EXPECT_LE(flags[i], 1u) << i;
        if (flags[i] != 0) bits |= 1u << i;
    }
    return bits;
}

// Shares one CBdApiBase across every check a test creates. The simulator base supplies the
// scenario writing, the call log (Calls, WaitForLog), the sample printer and the driver directory.
class CsicCheckTest : public test::SimulatorTestBase {
protected:
    CsicCheckTest() : SimulatorTestBase(L"zev_cartridge_") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        // After the base setup, gives m_base the sample printer's driver, model and printer name;
        // the checks below are then built on m_base and address that printer by name.
        m_base.SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                  m_printer.printerName.c_str());
    }

    // The printer (section "p", named as the sample printer), one status step and further sections.
    void Use(const std::string& printerLines, const std::string& stepLines, const std::string& more = "") {
        // Narrows the wide printer name one character at a time, which keeps the text intact only
        // for ASCII names.
        const std::string name(m_printer.printerName.begin(), m_printer.printerName.end());
        // Every scenario holds one printer section and one status step under the name "p"; further
        // sections such as chips, reply rules or injections follow in `more`.
        WriteScenario("[printer p]\nname = " + name + "\n" + printerLines + "\n[step p]\n" + stepLines + "\n" + more);
    }

    // The data bytes of every BDSend.
    std::vector<std::string> SentCommands() const {
        std::vector<std::string> sent;
        for (const std::string& call : Calls("BDSend")) {
            // The logged call text holds the bytes between "data=" and ", length=". The 5 skips
            // "data=" itself. Calls missing either marker are left out rather than giving a
            // partial entry.
            const size_t from = call.find("data=");
            const size_t to = call.find(", length=");
            if (from != std::string::npos && to != std::string::npos) sent.push_back(call.substr(from + 5, to - from - 5));
        }
        return sent;
    }

    const wchar_t* Printer() const { return m_printer.printerName.c_str(); }

    // Counts its users (UserCount); the hung-call test waits for this to fall back to zero after a
    // check's thread lets go.
    CBdApiBase m_base;
};

// A null module runs every case windowless. data24 is evaluated against a slot mask: all nine
// slots in kCsicModeAll, and data0E in kCsicModeRc. Worked cases: 0x00010004 sets slot 0 from the
// high half and slot 2 from the low half, giving 0x005. 0x107 under RC 0x005 keeps 0x005. RC 0
// widens to 0x1FF, so 0x100 keeps slot 8. RC 0x0FF drops slot 8 and leaves nothing. Without data24
// nothing is evaluated.
TEST_F(CsicCheckTest, StatusCheckEvaluatesTheLogoResult) {
    struct Case {
        const char* name;
        std::string step;
        int mode;
        int result;
        bool evaluated;
        uint32_t bits;
        uint32_t rcMask;
    };
    const std::string nine = kNineInks;
    const Case cases[] = {
        {"high half names slot 0", nine + "data24 = 0x00010004", kCsicModeAll, 0, true, 0x005, 0x1FF},
        {"mode 1 keeps the RC slots", nine + "data24 = 0x00000107\ndata0E = 0x005", kCsicModeRc, 0, true, 0x005, 0x005},
        {"RC 0 stands for every slot", nine + "data24 = 0x00000100\ndata0E = 0", kCsicModeRc, 0, true, 0x100, 0x1FF},
        {"RC outside the slot bits", nine + "data24 = 0x00000100\ndata0E = 0x0FF", kCsicModeRc, 0, true, 0, 0x0FF},
        {"mode 1 without RC", nine + "data24 = 0x00000001", kCsicModeRc, 0, true, 0, 0},
        {"no logo result", nine, kCsicModeAll, 0, false, 0, 0},
        {"eight inks", "status = 4\nink = 0x01 0x00 50\nink = 0x03 0x01 50\nink = 0x04 0x02 50\nink = 0x05 0x03 50\n"
                       "ink = 0x07 0x05 50\nink = 0x0F 0x0C 50\nink = 0x0B 0x00 50\nink = 0x0A 0x08 50\n"
                       "data24 = 0x00010000",
         kCsicModeAll, kCsicNoStatus, false, 0, 0},
        {"no status obtainable", "result = -17", kCsicModeAll, kCsicNoStatus, false, 0, 0},
        {"reply of ten bytes", "hex = 40 42 44 43 20 53 54 32 0D 0A", kCsicModeAll, kCsicNoStatus, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(kLocalPrinter, c.step);
        // The call log keeps growing across cases, so only the polls made by this case's check are
        // counted, as a difference.
        const size_t polls = Calls("BDGetStatus").size();
        CsicStatusCheck check(nullptr, nullptr, FastSettings(), m_base);
        EXPECT_EQ(check.CheckPrnStatus(Printer(), c.mode), c.result);
        EXPECT_EQ(check.IsEvaluated(), c.evaluated);
        uint32_t flags[9];
        // 36 bytes, nine flags, is the only size the logo getter takes. A return of 1 shows the
        // flags were written even when nothing was evaluated, in which case all nine are zero.
        ASSERT_EQ(check.GetLogoErrFlags(flags, sizeof(flags)), 1);
        EXPECT_EQ(FlagBits(flags), c.bits);
        if (c.evaluated) {
            EXPECT_EQ(check.RcMaskUsed(), c.rcMask);
        }
        // Pre-filled with 9 so that a getter which wrote nothing could not pass as three zeros.
        uint32_t mainte[3] = {9, 9, 9};
        ASSERT_EQ(check.GetMainteGenuineErrFlags(mainte, sizeof(mainte)), 1);
        EXPECT_EQ(mainte[0] + mainte[1] + mainte[2], 0u) << "no genuine result: no maintenance item flagged";
        // A probe and a read; a printer without a reply answers the probe alone.
        const size_t expectedPolls = c.step.rfind("result", 0) == 0 ? 1u : 2u;
        // A probe plus one read for every step that yields a reply. The "result =" step stops at
        // the probe, so its count is 1.
        EXPECT_EQ(Calls("BDGetStatus").size() - polls, expectedPolls) << "the reply is fetched once";
    }
}

// A status check whose status thread is told to stop right after it started: the stop ends the
// thread's start pause, and it returns without fetching or reporting a status.
class SilentThreadCheck : public CsicStatusCheck {
public:
    using CsicStatusCheck::CsicStatusCheck;

protected:
    // Lets the base class start its thread first and stops it only when the start reported 1; on
    // any other return there is nothing to stop.
    int OnInitDialog(HWND target) override {
        const int started = CsicStatusCheck::OnInitDialog(target);
        if (started == 1) StopThreads(false);
        return started;
    }
};

TEST_F(CsicCheckTest, AStatusThreadThatEndsWithoutReportingGivesNoStatus) {
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0");
    CsicCheckSettings settings = FastSettings();
    settings.statusStartDelayMs = 60000;  // never over before the stop, which cuts it short
    settings.checkLimitMs = 20000;      // far beyond the time the check may take
    // Mapped as a data file only, so the dialog template can be read from it without running any
    // of its code.
    const ScopedLibrary english(
        ::LoadLibraryExW((m_driverDir + L"\\ZVRESENU.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(english);
    // The same check runs twice, first without a module and then with the English one, so both the
    // windowless path and the dialog path must end early.
    for (HMODULE module : {static_cast<HMODULE>(nullptr), english.Get()}) {
        SCOPED_TRACE(module == nullptr ? "windowless" : "dialog");
        const size_t polls = Calls("BDGetStatus").size();
        SilentThreadCheck check(module, nullptr, settings, m_base);
        const auto start = Clock::now();
        EXPECT_EQ(check.CheckPrnStatus(Printer(), kCsicModeAll), kCsicNoStatus);
        // Ten seconds is well under the 20 s check limit and far under the 60 s start pause, so
        // passing shows that the thread's end closed the check.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "ended by the thread's end, not by the limit";
        EXPECT_EQ(Calls("BDGetStatus").size(), polls) << "the thread fetched nothing";
        EXPECT_FALSE(check.IsEvaluated());
        // No status object is kept when the thread reported none.
        EXPECT_EQ(check.PrinterStatus(), nullptr);
    }
}

// A status call that hangs for 30 s does not hold the check beyond its limit: -63 within about
// the limit, the channel left to its thread until the call returns.
TEST_F(CsicCheckTest, AHungStatusCallEndsTheCheckAtItsLimit) {
    // The process id makes the event name unique to this run, so concurrent test processes cannot
    // release each other's hang.
    const std::string release = "zev_csic_release_" + std::to_string(::GetCurrentProcessId());
    // The injection holds BDGetStatus for up to 30 s, or until the named event is set.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0",
        "[inject]\ncall = BDGetStatus\nhang = 30000\nrelease = " + release + "\n");
    // A manual-reset event created unset, so the simulated call stays blocked until the test sets
    // it after the check has returned.
    ScopedHandle releaseEvent(::CreateEventA(nullptr, TRUE, FALSE, release.c_str()));
    CsicCheckSettings settings = FastSettings();
    // With a 1 s limit, the 2500 ms bound below allows for thread start-up and teardown but not
    // for the 30 s hang.
    settings.checkLimitMs = 1000;
    {
        // Scoped so the check is destroyed while the call is still hung. Its destructor must not
        // wait for the blocked thread.
        CsicStatusCheck check(nullptr, nullptr, settings, m_base);
        const auto start = Clock::now();
        EXPECT_EQ(check.CheckPrnStatus(Printer(), kCsicModeAll), kCsicNoStatus);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(took, 2500) << "the check waited " << took << " ms";
        EXPECT_FALSE(check.IsEvaluated());
    }
    // Released, the call returns; the abandoned thread reports nothing, frees its channel and so
    // lets the library go.
    ::SetEvent(releaseEvent.Get());
    // The simulator logs the release first, and then the channel release made by the abandoned
    // thread.
    EXPECT_TRUE(WaitForLog("hang released"));
    EXPECT_TRUE(WaitForLog("BDRelease"));
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (m_base.UserCount() != 0 && Clock::now() < limit) ::Sleep(5);
    EXPECT_EQ(m_base.UserCount(), 0);
}

TEST_F(CsicCheckTest, StatusCheckGettersAndRefusals) {
    // Each scenario is read when the simulator is loaded again, after the checks of the one before are gone.
    {
        // data24 0x3 flags slots 0 and 1, data0E 0x1F0 is the RC mask, and data29 0x100 is the
        // genuine result read back below.
        Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0x00000003\ndata0E = 0x1F0\ndata29 = 0x00000100");
        CsicStatusCheck check(nullptr, nullptr, FastSettings(), m_base);
        // Before any check has run, each getter reports -1.
        EXPECT_EQ(check.GetLogoResult(), -1);
        EXPECT_EQ(check.GetRCcode(), -1);
        EXPECT_EQ(check.GetGenuineResult(), -1);
        ASSERT_EQ(check.CheckPrnStatus(Printer(), kCsicModeAll), 0);
        // The getters return the raw fetched values, not flags.
        EXPECT_EQ(check.GetLogoResult(), 3);
        EXPECT_EQ(check.GetRCcode(), 0x1F0);
        EXPECT_EQ(check.GetGenuineResult(), 0x100);
        // Ten entries, so that the refused 40-byte call cannot write outside the array.
        uint32_t flags[10];
        // 40 and 32 bytes are refused because only nine flags, 36 bytes, are accepted.
        EXPECT_EQ(check.GetLogoErrFlags(flags, 40), 0);
        EXPECT_EQ(check.GetLogoErrFlags(flags, 32), 0);
        // 12 bytes is three maintenance flags. 0x100 sets the first one, as its high byte maps to
        // item 0.
        ASSERT_EQ(check.GetMainteGenuineErrFlags(flags, 12), 1);
        EXPECT_EQ(flags[0], 1u) << "genuine result 0x100: the first maintenance item";
        EXPECT_EQ(flags[1] + flags[2], 0u);
        // The nine-flag size is refused for the three maintenance items.
        EXPECT_EQ(check.GetMainteGenuineErrFlags(flags, 36), 0);

        CsicStatusCheck unnamed(nullptr, nullptr, FastSettings(), m_base);
        // An empty name and a null pointer are both refused as no printer, before any channel is
        // opened.
        EXPECT_EQ(unnamed.CheckPrnStatus(L"", kCsicModeAll), kCsicNoPrinter);
        EXPECT_EQ(unnamed.CheckPrnStatus(nullptr, kCsicModeAll), kCsicNoPrinter);
    }

    // A printer whose only channel delivers no status.
    Use("channel = 0x10000005 0x0003", kNineInks);
    // The scenario's channel line carries a second value other than kLocalPrinter's 0x0007, and
    // with it the check finds no usable channel.
    CsicStatusCheck noChannel(nullptr, nullptr, FastSettings(), m_base);
    EXPECT_EQ(noChannel.CheckPrnStatus(Printer(), kCsicModeAll), kCsicNoChannel);
}

// The step makes the printer deliver no status, so any result here comes only from the bytes
// handed to the check.
TEST_F(CsicCheckTest, StatusCheckDecodesAReplyTheCallerHas) {
    Use(kLocalPrinter, "result = -17");
    CsicStatusCheck check(nullptr, nullptr, FastSettings(), m_base);
    const uint8_t notAReply[] = {'@', 'B', 'D', 'C', ' ', 'X', 'X'};
    // Seven bytes that do not form a reply give no status and leave the logo result unset.
    EXPECT_EQ(check.CheckPrnStatus(0x10000005, 7, notAReply, sizeof(notAReply)), kCsicNoStatus);
    EXPECT_EQ(check.GetLogoResult(), -1);
    const std::string ascii = "@BDC ST\r\nST:04;\x0C";
    // An ASCII status reply ending in 0x0C is accepted with result 0.
    EXPECT_EQ(check.CheckPrnStatus(0x10000005, 7, reinterpret_cast<const uint8_t*>(ascii.data()), ascii.size()), 0);
    EXPECT_EQ(check.GetLogoResult(), -1) << "an ASCII reply carries no logo result";
    EXPECT_EQ(check.GetRCcode(), -1);
}

// The chip sections for slots 3 and 5 come before GenuineChips, so they answer for those slots.
// Slot 3's foreign logo is flagged, which gives 0x008. Slot 5's version 0 is accepted whatever its
// logo says.
TEST_F(CsicCheckTest, ChipCheckAsksEverySlotInOrderAndComparesLogos) {
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0",
        Chip(3, "logo = OTHER") + Chip(5, "version = 0\nlogo = ANY") + GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    ASSERT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), 0);
    EXPECT_EQ(check.Phase(), CsicIIStatusCheck::kPhaseEvaluated);
    EXPECT_EQ(check.EvaluatedCount(), 9);
    uint32_t flags[9];
    ASSERT_EQ(check.GetLogoErrFlags(flags, sizeof(flags)), 1);
    EXPECT_EQ(FlagBits(flags), 0x008u);

    const std::vector<std::string> sent = SentCommands();
    // One request per slot, with no retries on a local channel.
    ASSERT_EQ(sent.size(), 9u);
    for (int slot = 0; slot < 9; ++slot) {
        // Requests go out in slot order, and the last byte is the slot plus one: 01 for slot 0, 09
        // for slot 8.
        EXPECT_EQ(sent[slot], "69 69 02 00 01 0" + std::to_string(slot + 1)) << slot;
    }
    csic::CsicInfo records[9];
    // The record count must be the full nine; 8 is refused.
    EXPECT_EQ(check.GetCsicInfo(records, 8), 0);
    ASSERT_EQ(check.GetCsicInfo(records, 9), 1);
    EXPECT_EQ(records[0].wIC1, 0x9900);
    EXPECT_EQ(records[0].wIC2, 1);
    EXPECT_EQ(records[0].byPDY, 0x25);
    EXPECT_EQ(records[8].byPDM, 0x09);
    EXPECT_STREQ(records[8].szLogo, "ORVIK");
    EXPECT_STREQ(records[3].szLogo, "OTHER");
    EXPECT_EQ(records[5].byVersion, 0);
    // A result of 1 shows that every slot's reply was parsed.
    for (int slot = 0; slot < 9; ++slot) EXPECT_EQ(check.GetParseResult(slot), 1);
}

TEST_F(CsicCheckTest, ChipCheckInModeOneAsksTheRcSlotsOnly) {
    // An RC of 0x005 selects slots 0 and 2, so only the requests ending in 01 and 03 are sent.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0\ndata0E = 0x005", GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    ASSERT_EQ(check.CheckComInkStatus(Printer(), kCsicModeRc, 0), 0);
    EXPECT_EQ(SentCommands(), (std::vector<std::string>{"69 69 02 00 01 01", "69 69 02 00 01 03"}));
    EXPECT_EQ(check.EvaluatedCount(), 2);
    // Slot 1 was never asked, so its parse result stays 0, unlike the -1 of a rejected reply.
    EXPECT_EQ(check.GetParseResult(1), 0);
}

TEST_F(CsicCheckTest, ChipCheckWithoutRcCode) {
    struct Case {
        int allow;
        int result;
        size_t sends;
    };
    // In RC mode with no data0E, a third argument of 0 refuses with kCsicNoSlot before sending
    // anything, and 1 falls back to asking all nine slots.
    for (const Case& c : {Case{0, kCsicNoSlot, 0}, Case{1, 0, 9}}) {
        SCOPED_TRACE(c.allow);
        Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0", GenuineChips());
        CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
        EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeRc, c.allow), c.result);
        EXPECT_EQ(SentCommands().size(), c.sends);
    }
}

TEST_F(CsicCheckTest, ChipCheckOnALocalChannelSkipsARejectedReply) {
    // Slot 2's reply has no end byte, so the parser rejects it.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0",
        Chip(2, "reply = \"@BDC PS\\r\\nii:01;LOG:OTHER;\"") + GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    ASSERT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), 0);
    EXPECT_EQ(check.GetParseResult(2), -1);
    EXPECT_EQ(check.EvaluatedCount(), 8);
    uint32_t flags[9];
    ASSERT_EQ(check.GetLogoErrFlags(flags, sizeof(flags)), 1);
    // The rejected slot is left out of the evaluation (8 of 9) and raises no flag.
    EXPECT_EQ(FlagBits(flags), 0u) << "a rejected slot counts as accepted";
    EXPECT_EQ(SentCommands().size(), 9u) << "not asked again";
}

TEST_F(CsicCheckTest, ChipCheckNeedsNineInksAndAnAnswer) {
    // Eight inks: the status check refuses before any request.
    {
        // With this ink list the status step cannot be evaluated, so the chip check ends with no
        // status before any request is sent.
        Use(kLocalPrinter, "status = 4\nink = 0x01 0x00 50\ndata24 = 0", GenuineChips());
        CsicIIStatusCheck eight(nullptr, nullptr, nullptr, FastSettings(), m_base);
        EXPECT_EQ(eight.CheckComInkStatus(Printer(), kCsicModeAll, 0), kCsicNoStatus);
        EXPECT_TRUE(SentCommands().empty());
    }

    // A chip that does not answer within the reply limit ends the check, within that limit.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0", Chip(0, "delay = 60000\nlogo = ORVIK"));
    CsicCheckSettings settings = FastSettings();
    // A 300 ms reply limit against a 60 s chip delay: the exchange fails as soon as that limit
    // runs out.
    settings.receiveLocalMs = 300;
    CsicIIStatusCheck silent(nullptr, nullptr, nullptr, settings, m_base);
    const auto start = Clock::now();
    EXPECT_EQ(silent.CheckComInkStatus(Printer(), kCsicModeAll, 0), kCsicExchangeFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(CsicCheckTest, ChipCheckThroughAPrintServerAsksARejectedSlotAgain) {
    // Slot 0's reply is rejected for its missing end byte on the first two requests; after that
    // the chip's own section answers it.
    const std::string bad = "reply = \"@BDC PS\\r\\nii:01;LOG:ORVIK;\"\ntimes = 2";
    Use(kNetworkPrinter, std::string(kNineInks) + "data24 = 0", kSnmpStatusRule + Chip(0, bad) + GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    ASSERT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), 0);
    EXPECT_EQ(check.GetParseResult(0), 1);
    EXPECT_EQ(check.EvaluatedCount(), 9);
    const std::vector<std::string> sent = SentCommands();
    // The print server test, three requests for slot 0, one for each further slot; all in SNMP.
    ASSERT_EQ(sent.size(), 1u + 3u + 8u);
    for (size_t i = 1; i < sent.size(); ++i) {
        // Every request after the print server test starts "30 ", the framing all the SNMP-carried
        // requests share.
        EXPECT_EQ(sent[i].rfind("30 ", 0), 0u) << sent[i];
        // Example: entries 1 to 3 are slot 0's three tries and carry 01. Entry 4 asks slot 1 with
        // 4-2 = 02, and entry 11 asks slot 8 with 09.
        const std::string request = "69 69 02 00 01 0" + std::to_string(i <= 3 ? 1 : i - 2) + " 05 00";
        EXPECT_NE(sent[i].find(request), std::string::npos) << sent[i];
    }
}

TEST_F(CsicCheckTest, ChipCheckThroughAPrintServerGivesUpAfterThreeRejections) {
    // A reply that can never be parsed, so every request for slot 1 is rejected.
    const std::string bad = "reply = \"@BDC PS\\r\\nXX\"";
    Use(kNetworkPrinter, std::string(kNineInks) + "data24 = 0", kSnmpStatusRule + Chip(1, bad) + GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), kCsicSnmpRejected);
    EXPECT_EQ(check.GetParseResult(0), 1);
    EXPECT_EQ(check.GetParseResult(1), -1);
    // The print server test, one request for slot 0 and three for slot 1; no slot after slot 1 is
    // asked.
    EXPECT_EQ(SentCommands().size(), 1u + 1u + 3u);
}

TEST_F(CsicCheckTest, ChipCheckWithoutPrintServer) {
    // Channel 4 whose device names no "D4" command set: commands cannot be carried.
    Use("channel = 0x00000004 0x8007\ndevice_id = MFG:ORVIK;CMD:BDC;MDL:ZV9900;\n", std::string(kNineInks) + "data24 = 0",
        GenuineChips());
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, FastSettings(), m_base);
    // The channel exists, but without a command set to carry the requests it is reported as no
    // channel, and nothing is sent.
    EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), kCsicNoChannel);
    EXPECT_TRUE(SentCommands().empty());
}

TEST_F(CsicCheckTest, ACheckThatOutlastsItsLimitIsStopped) {
    // The chip never answers and the reply limit is long: the check's own limit ends it.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0", Chip(0, "delay = 60000\nlogo = ORVIK"));
    CsicCheckSettings settings = FastSettings();
    // The reply limit (60 s) far exceeds the check limit (1 s), so only the check limit can end
    // the exchange within the 10 s bound.
    settings.receiveLocalMs = 60000;
    settings.checkLimitMs = 1000;
    CsicIIStatusCheck check(nullptr, nullptr, nullptr, settings, m_base);
    const auto start = Clock::now();
    EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), kCsicExchangeFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// Dialog windows created on this thread while the object lives.
class DialogSpy {
public:
    // A CBT hook on the calling thread sees every window creation. The constructor resets the
    // shared static counter, so only one spy should live at a time.
    DialogSpy() : m_hook(::SetWindowsHookExW(WH_CBT, &DialogSpy::Hook, nullptr, ::GetCurrentThreadId())) { s_created = 0; }
    ~DialogSpy() {
        if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
    }
    int Created() const { return s_created; }

private:
    // A hook procedure receives no object, so it counts into the static member.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            // "#32770", the system dialog class, fits in 16 characters. Longer class names are cut
            // short and can never compare equal to it.
            wchar_t name[16] = {};
            ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 16);
            if (std::wstring(name) == L"#32770") ++s_created;
        }
        // Passes every notification on unchanged, so the hook only observes.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
    static inline int s_created = 0;
};

class CsicCheckWindowTest : public CsicCheckTest {
protected:
    // The sample package's resource module of a language, mapped as data as the core library does.
    ScopedLibrary Module(const wchar_t* file) {
        // Returns an empty library when the file is missing, which the callers reject with
        // ASSERT_TRUE.
        return ScopedLibrary(::LoadLibraryExW((m_driverDir + L"\\" + file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }
};

TEST_F(CsicCheckWindowTest, TheEnglishModuleRunsTheChecksAsDialogs) {
    const ScopedLibrary english = Module(L"ZVRESENU.DLL");
    ASSERT_TRUE(english);
    // data24 0x8 flags slot 3 in the status check, and chip 3's foreign logo flags the same slot
    // in the chip check.
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0x00000008", Chip(3, "logo = OTHER") + GenuineChips());
    {
        DialogSpy spy;
        CsicStatusCheck check(english.Get(), nullptr, FastSettings(), m_base);
        EXPECT_EQ(check.CheckPrnStatus(Printer(), kCsicModeAll), 0);
        // Exactly one dialog per status check; GetCreateWindow confirms that the check itself made
        // it.
        EXPECT_EQ(spy.Created(), 1);
        EXPECT_EQ(check.GetCreateWindow(), 1);
        uint32_t flags[9];
        ASSERT_EQ(check.GetLogoErrFlags(flags, sizeof(flags)), 1);
        EXPECT_EQ(FlagBits(flags), 0x008u);
    }
    {
        DialogSpy spy;
        // For the chip check the module goes in the second argument, not the first as for
        // CsicStatusCheck.
        CsicIIStatusCheck check(nullptr, english.Get(), nullptr, FastSettings(), m_base);
        EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), 0);
        EXPECT_EQ(spy.Created(), 2) << "the embedded status check and the chip exchange";
        EXPECT_EQ(check.EvaluatedCount(), 9);
        uint32_t flags[9];
        ASSERT_EQ(check.GetLogoErrFlags(flags, sizeof(flags)), 1);
        EXPECT_EQ(FlagBits(flags), 0x008u);
    }
    // Looks up the dialog by its English title after both checks are destroyed.
    EXPECT_EQ(::FindWindowW(L"#32770", L"Ink cartridge check"), nullptr) << "no dialog outlives its check";
}

TEST_F(CsicCheckWindowTest, WithoutTheTemplateTheChecksRunWindowless) {
    // The German module loads but does not supply the dialog, so both checks fall back to running
    // windowless.
    const ScopedLibrary german = Module(L"ZVRESDEU.DLL");
    ASSERT_TRUE(german);
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0", GenuineChips());
    DialogSpy spy;
    CsicIIStatusCheck check(nullptr, german.Get(), nullptr, FastSettings(), m_base);
    EXPECT_EQ(check.CheckComInkStatus(Printer(), kCsicModeAll, 0), 0);
    EXPECT_EQ(check.GetCreateWindow(), 0);
    EXPECT_EQ(check.EvaluatedCount(), 9);
    // Windowless all the way: no dialog window is created, and still all nine slots are evaluated.
    EXPECT_EQ(spy.Created(), 0);
}

TEST_F(CsicCheckWindowTest, AQuitMessageEndsTheDialogAndStaysForTheCaller) {
    const ScopedLibrary english = Module(L"ZVRESENU.DLL");
    ASSERT_TRUE(english);
    Use(kLocalPrinter, std::string(kNineInks) + "data24 = 0");
    CsicCheckSettings settings = FastSettings();
    // The 200 ms start pause makes sure the dialog's message loop meets the quit before any status
    // arrives.
    settings.statusStartDelayMs = 200;  // the quit comes first
    CsicStatusCheck check(english.Get(), nullptr, settings, m_base);
    ::PostQuitMessage(7);
    // The quit ends the check as kCsicAbnormalEnd.
    EXPECT_EQ(check.CheckPrnStatus(Printer(), kCsicModeAll), kCsicAbnormalEnd);
    MSG msg;
    // The quit is posted again for the caller, with its exit code 7 kept.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace zev
