// Command channels against the printer simulator: queued commands reach the printer byte for
// byte, replies come back to the window or the callback, network print servers get commands in
// SNMP requests, and the worker stops at once when the channel goes away.
#include "comm/bd_cmd_chnl.h"
#include "comm/bdapi_base.h"
#include "comm/bdapi_ex.h"
#include "comm/bdapi_ex2.h"
#include "comm/printer_command.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/simulator_test_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zev::CBdApiBase;
using zev::CBdCmdChnl;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Renders bytes as uppercase two-digit hex joined by single spaces. That is the form compared with
// the data= text of the BDSend log lines, so a record's command can be checked against the same
// expected strings.
std::string HexOf(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out.push_back(' ');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

// Treats the bytes as text; the replies compared with it are ASCII.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// SNMP GetResponse of a print server whose one binding carries 00 + "rj:OK;" and 00 + "ST".
const char kSnmpRjOk[] = "30 28 02 01 00 04 06 70 75 62 6C 69 63 A2 1B 02 01 01 02 01 00 02 01 00"
                         " 30 10 30 0E 06 03 2B 06 01 04 07 00 72 6A 3A 4F 4B 3B";
const char kSnmpSt[] = "30 24 02 01 00 04 06 70 75 62 6C 69 63 A2 17 02 01 01 02 01 00 02 01 00"
                       " 30 0C 30 0A 06 03 2B 06 01 04 03 00 53 54";
// The status request "st" as the last sub-identifiers of the OID, then the NULL value.
const char kStInPacket[] = "73 74 01 00 01 05 00";

// One invocation of the channel callback, with its arguments kept as given.
struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Notifications given to the callback, collected across threads.
struct NoticeSink {
    std::mutex lock;
    std::vector<Notice> notices;

    // Proc is handed to StartBlockingThread together with the sink's address as userData, and it
    // runs on the worker thread. The mutex is therefore taken on every append and on every read in
    // Count.
    static void CALLBACK Proc(UINT_PTR userData, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* sink = reinterpret_cast<NoticeSink*>(userData);
        std::lock_guard<std::mutex> guard(sink->lock);
        sink->notices.push_back({message, wParam, lParam});
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return notices.size();
    }
    // Polls every 10 ms until at least count notices have arrived. It returns false after ms
    // milliseconds, 10 s by default, so a lost notice fails the test instead of hanging it.
    bool WaitFor(size_t count, int ms = 10000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Count() < count) {
            if (Clock::now() > end) return false;
            ::Sleep(10);
        }
        return true;
    }
};

class BdCmdChnlTest : public zev::test::SimulatorTestBase {
protected:
    BdCmdChnlTest() : SimulatorTestBase(L"zev_comm_cmd_") {}

    // A scenario of the sample printer with the given channel, device ID and further sections.
    // Receives wait at most 300 ms unless options say otherwise.
    void UseScenario(const std::string& channels, const std::string& deviceId, const std::string& rest,
                     const std::string& options = "receive_wait_limit = 300") {
        // The scenario text is built as an options section, then one printer section named after
        // the sample printer with its device ID and channel lines, then the further sections. The
        // log is deleted first so that Calls and WaitForLog see only entries from this scenario.
        std::string text = "[options]\n" + options + "\n\n[printer p]\nname = " +
                           std::string(m_printer.printerName.begin(), m_printer.printerName.end()) +
                           "\ndevice_id = " + deviceId + "\n" + channels + "\n" + rest;
        ::DeleteFileW(m_log.c_str());
        WriteScenario(text);
    }

    std::unique_ptr<CBdApiBase> NewBase() {
        auto base = std::make_unique<CBdApiBase>();
        base->SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(),
                                 m_printer.printerName.c_str());
        return base;
    }

    // The channel is built with identifier 1 over the given base. Only the start delay is
    // shortened, to 10 ms, so the worker begins almost at once; the other timings keep their
    // defaults.
    std::unique_ptr<CBdCmdChnl> NewChannel(CBdApiBase& base, DWORD preselected = 0) {
        auto channel = std::make_unique<CBdCmdChnl>(1, m_printer.printerName.c_str(), preselected, base);
        zev::BdCmdChnlTimings timings;
        timings.startDelayMs = 10;
        channel->SetTimings(timings);
        return channel;
    }

    // The data= bytes of each BDSend in order.
    std::vector<std::string> SentData() const {
        // Takes the text between "data=" and ", length=" of each logged BDSend, skipping a line
        // that lacks either marker. The + 5 steps over "data=".
        std::vector<std::string> data;
        for (const std::string& call : Calls("BDSend")) {
            const size_t start = call.find("data=");
            const size_t end = call.find(", length=");
            if (start != std::string::npos && end != std::string::npos) data.push_back(call.substr(start + 5, end - start - 5));
        }
        return data;
    }
};

const char kLocalChannels[] = "channel = 0x00000004 0x0004\nchannel = 0x10000005 0x0007";

// Each of the six commands is queued once before the worker starts and once after. The worker
// drops the first batch, so only the second one is sent, answered and posted. The failing ink
// request in between must neither be queued nor sent.
TEST_F(BdCmdChnlTest, QueuedCommandsReachThePrinterInOrderAndRepliesReachTheWindow) {
    UseScenario(kLocalChannels, "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;",
                "[reply p]\nmatch = 70 65 01 00 01\nreply = \"pe:01:\"\n"
                "[reply p]\nmatch = 70 6A 01 00 01\nreply = \"pj:01:\"\n"
                "[reply p]\nprefix = 72 6A\nreply = \"rj:OK;\"\n"
                "[reply p]\nprefix = 69 69\nreply_hex = 69 69 3A 09\n");
    auto base = NewBase();
    auto channel = NewChannel(*base);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(channel->SendPaperEject());
    ASSERT_TRUE(channel->SendPaperDischarge());
    ASSERT_TRUE(channel->SendInkReset());
    ASSERT_TRUE(channel->SendInkInfoRequest(9, 2));
    const Bytes table = {'D', 'O', 'C'};
    ASSERT_TRUE(channel->ResetPrinterRJ(0x80000001, 1, table.data(), table.size()));
    ASSERT_TRUE(channel->SendChipReplaceReset());
    // Commands queued before the start belong to the previous run and are dropped: queue again.
    const DWORD channels[] = {zev::kBdChannelNetwork, zev::kBdChannelCommand};
    // The third argument is the array's byte size, 8 bytes for two DWORDs, not the entry count. A
    // second start while the worker runs returns 0 and leaves the first one in place.
    ASSERT_EQ(channel->StartBlockingThread(window, channels, sizeof(channels), 20), 1);
    EXPECT_EQ(channel->StartBlockingThread(window, channels, sizeof(channels), 20), 0) << "already running";
    EXPECT_EQ(channel->PendingCommands(), 0u);
    ASSERT_TRUE(channel->SendPaperEject());
    ASSERT_TRUE(channel->SendPaperDischarge());
    ASSERT_TRUE(channel->SendInkReset());
    ASSERT_TRUE(channel->SendInkInfoRequest(9, 2));
    ASSERT_TRUE(channel->ResetPrinterRJ(0x80000001, 1, table.data(), table.size()));
    ASSERT_TRUE(channel->SendChipReplaceReset());
    EXPECT_FALSE(channel->SendInkInfoRequest(4, 4)) << "index outside the table of kind 4";

    std::vector<MSG> posted;
    const auto end = Clock::now() + std::chrono::seconds(15);
    // Only WM_RESULT_BDSENDREV messages are removed, polling every 10 ms for up to 15 s until all
    // six have been posted.
    while (posted.size() < 6 && Clock::now() < end) {
        MSG msg;
        while (::PeekMessageW(&msg, window, zev::WM_RESULT_BDSENDREV, zev::WM_RESULT_BDSENDREV, PM_REMOVE)) {
            posted.push_back(msg);
        }
        ::Sleep(10);
    }
    ASSERT_EQ(posted.size(), 6u);

    const std::vector<std::string> sent = SentData();
    const std::vector<std::string> expected = {
        "70 65 01 00 01",
        "70 6A 01 00 01",
        "72 73 01 00 01",
        "69 69 02 00 01 03",
        "72 6A 09 00 00 01 01 00 00 80 44 4F 43",
        "65 78 06 00 00 00 00 00 19 00",
    };
    EXPECT_EQ(sent, expected);

    struct Answer {
        int result;
        const char* reply;
    };
    // Each result equals the reply's byte count: "pe:01:" gives 6, and "ii:" plus the 0x09 byte
    // gives 4. The commands with no reply rule give 0 because their receive timed out.
    const Answer answers[] = {{6, "pe:01:"}, {6, "pj:01:"}, {0, ""}, {4, "ii:\t"}, {6, "rj:OK;"}, {0, ""}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(posted[i].message, zev::WM_RESULT_BDSENDREV);
        EXPECT_EQ(static_cast<zev::BdHandle>(posted[i].wParam), channel->Handle());
        EXPECT_EQ(static_cast<int>(posted[i].lParam), answers[i].result) << i;
        zev::BdCommandRecord record;
        // PeekReply returns 1 while a record is queued, and PopReply removes it. Records therefore
        // come out in send order, one per loop pass, and nothing remains after the sixth.
        ASSERT_EQ(channel->PeekReply(record), 1) << i;
        EXPECT_EQ(HexOf(record.command), expected[i]);
        EXPECT_EQ(record.nResult, answers[i].result) << i;
        EXPECT_EQ(Text(record.reply), answers[i].reply) << i;
        channel->PopReply();
    }
    zev::BdCommandRecord none;
    EXPECT_EQ(channel->PeekReply(none), 0);

    // The command channel was taken (the printer has no command mode on 4); local limit 5000 ms.
    EXPECT_EQ(channel->SelectedChannelId(), zev::kBdChannelCommand);
    // The channel asks for 5000 ms on every receive, while the scenario's 300 ms limit keeps the
    // simulator's actual wait short.
    for (const std::string& call : Calls("BDReceive")) EXPECT_NE(call.find("timeout=5000"), std::string::npos) << call;
    bool timedOut = false;
    for (const std::string& call : Calls("BDReceive")) timedOut |= call.find(") = -10") != std::string::npos;
    EXPECT_TRUE(timedOut) << "the commands without a reply rule wait in vain";
    // The channel is destroyed before the window its worker posts to.
    channel.reset();
    ::DestroyWindow(window);
}

// The injected failure hits the third BDSend. The first is the paper eject, which succeeds. The
// second is the chip reset, whose receive times out. The third is the repeated eject, which
// returns -8.
TEST_F(BdCmdChnlTest, SendAndReceiveResults) {
    UseScenario(kLocalChannels, "MFG:ORVIK;CMD:BDC;MDL:ZV-4100;",
                "[reply p]\nmatch = 70 65 01 00 01\nreply = \"pe:01:\"\n"
                "[inject]\ncall = BDSend\nnth = 3\nresult = -8\n");
    auto base = NewBase();
    zev::CBdApiEx ex(zev::kBdKindPrinter, m_printer.printerName.c_str(), 0, 0, *base);
    Bytes reply = {1};
    const auto& pe = zev::printer_command::Fixed(zev::printer_command::FixedCommand::PaperEject);
    // Before a channel is selected and opened, the send fails with kBdErrChannelNotOpen and clears
    // the reply, which started as {1}.
    EXPECT_EQ(ex.CommonBDSend(pe.bytes, pe.length, reply), zev::kBdErrChannelNotOpen);
    EXPECT_TRUE(reply.empty());
    ASSERT_EQ(ex.SelectChannel(zev::kBdChannelCommand, zev::kBdModeCommandMask), 1);
    ASSERT_GT(ex.OpenChannel(), 0);

    EXPECT_EQ(ex.CommonBDSend(pe.bytes, pe.length, reply), 6);
    EXPECT_EQ(Text(reply), "pe:01:");
    // Nothing comes back: -10 from the library counts as an empty reply.
    EXPECT_EQ(ex.GetCsicReplacementReset(reply), 0);
    EXPECT_TRUE(reply.empty());
    // A failed send is returned as it is.
    EXPECT_EQ(ex.CommonBDSend(pe.bytes, pe.length, reply), -8);
    const std::vector<std::string> receives = Calls("BDReceive");
    ASSERT_FALSE(receives.empty());
    // The last logged receive still belongs to the chip reset, because the failed third send is
    // not followed by a receive.
    EXPECT_NE(receives.back().find("timeout=5000) = -10"), std::string::npos) << receives.back();
}

// The channel line and the D4 entry under CMD make the worker treat the connection as a print
// server. It first sends a status request, then wraps every queued command in a request message.
// Results go to the callback, since no window is given.
TEST_F(BdCmdChnlTest, PrintServerGetsCommandsInSnmpRequests) {
    UseScenario("channel = 0x00000004 0x8007", "MFG:ORVIK;CMD:BDC,D4;MDL:ZV-4100;",
                std::string("[reply p]\ncontains = ") + kStInPacket + "\nreply_hex = " + kSnmpSt + "\n" +
                    "[reply p]\ncontains = 72 6A\nreply_hex = " + kSnmpRjOk + "\n" +
                    "[reply p]\ncontains = 65 78\nreply_hex = 30 03 02 01 00\n");
    auto base = NewBase();
    auto channel = NewChannel(*base);
    NoticeSink sink;
    const DWORD channels[] = {zev::kBdChannelNetwork, zev::kBdChannelCommand};
    ASSERT_EQ(channel->StartBlockingThread(nullptr, channels, sizeof(channels), 20, &NoticeSink::Proc,
                                           reinterpret_cast<UINT_PTR>(&sink)), 1);
    // The worker opens channel 4 and asks the print server for its status.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (channel->PrintServerType() == zev::kPrintServerUnknown && Clock::now() < end) ::Sleep(10);
    ASSERT_EQ(channel->PrintServerType(), zev::kPrintServerSnmp);

    const Bytes table = {'A', 'B'};
    ASSERT_TRUE(channel->ResetPrinterRJ(0x80, 1, table.data(), table.size()));
    ASSERT_TRUE(channel->SendChipReplaceReset());
    ASSERT_TRUE(channel->SendInkInfoRequest(3, 0)) << "a kind without a request: the bare status packet";
    // Three notices are expected, one per queued command. The worker's own status request adds a
    // fourth send but no notice.
    ASSERT_TRUE(sink.WaitFor(3));

    const std::vector<std::string> sent = SentData();
    ASSERT_EQ(sent.size(), 4u);
    // Status request, job reset in the OID form (0x80 becomes 81 00), chip reset: all in the
    // status packet with the default community.
    for (const std::string& data : sent) EXPECT_EQ(data.rfind("30 ", 0), 0u) << data;
    for (const std::string& data : sent) EXPECT_NE(data.find("04 06 70 75 62 6C 69 63 A0"), std::string::npos) << data;
    EXPECT_NE(sent[0].find(kStInPacket), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("2C 01 01 02 01 72 6A 08 00 00 01 81 00 00 00 00 41 42 05 00"), std::string::npos)
        << sent[1];
    EXPECT_NE(sent[2].find("65 78 06 00 00 00 00 00 19 00 05 00"), std::string::npos) << sent[2];
    // The hex text of 48 bytes is 48 × 3 − 1 = 143 characters, because each byte takes two digits
    // plus a separating space, except the last.
    EXPECT_EQ(sent[3].size(), 48u * 3 - 1) << sent[3];
    EXPECT_EQ(sent[3].substr(sent[3].size() - 20), "2C 01 01 02 01 05 00") << sent[3];

    zev::BdCommandRecord record;
    // The job reset is answered with a full message and gives 6. The chip reset's short reply is
    // then read as no reply, giving 0.
    ASSERT_EQ(channel->PeekReply(record), 1);
    EXPECT_EQ(Text(record.reply), "rj:OK;");
    EXPECT_EQ(record.nResult, 6);
    channel->PopReply();
    ASSERT_EQ(channel->PeekReply(record), 1);
    EXPECT_EQ(record.nResult, 0) << "a reply that is not a full SNMP message counts as no reply";
    {
        // The lock is taken because the worker may still be appending to the vector.
        std::lock_guard<std::mutex> guard(sink.lock);
        ASSERT_EQ(sink.notices.size(), 3u);
        EXPECT_EQ(sink.notices[0].message, zev::WM_RESULT_BDSENDREV);
        EXPECT_EQ(static_cast<zev::BdHandle>(sink.notices[0].wParam), channel->Handle());
        EXPECT_EQ(sink.notices[0].lParam, 6);
        EXPECT_EQ(sink.notices[1].lParam, 0);
    }
    // Replies of the print server are awaited with the network limit.
    for (const std::string& call : Calls("BDReceive")) EXPECT_NE(call.find("timeout=2000"), std::string::npos) << call;
}

// The device ID and whether the status request is answered decide the print server type. Without
// D4 under CMD, including when D4 appears only under XCMD, the check returns -1, the type stays
// unknown and the job reset goes out in its raw form. With D4 under CMD, the reset is wrapped in a
// request, and the type is silent or SNMP depending on whether the status is answered.
TEST_F(BdCmdChnlTest, JobResetFormFollowsThePrintServerType) {
    struct Case {
        const char* deviceId;
        bool answersStatus;
        int checkResult;
        int type;
        const char* sentPrefix;  // start of the job reset as sent
    };
    const Case cases[] = {
        {"MFG:ORVIK;MDL:ZV-4100;", true, -1, zev::kPrintServerUnknown, "72 6A 08 00 00 00 05 00 00 00 41 42"},
        {"MFG:ORVIK;CMD:BDC,ESC;MDL:ZV-4100;", true, -1, zev::kPrintServerUnknown, "72 6A 08 00"},
        {"MFG:ORVIK;XCMD:D4;MDL:ZV-4100;", true, -1, zev::kPrintServerUnknown, "72 6A 08 00"},
        {"MFG:ORVIK;CMD:BDC,D4;MDL:ZV-4100;", false, 0, zev::kPrintServerSilent, "30 3D 02 01 00"},
        {"MFG:ORVIK;CMD:D4;MDL:ZV-4100;", true, 1, zev::kPrintServerSnmp, "30 3A 02 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId);
        UseScenario("channel = 0x00000004 0x8007", c.deviceId,
                    c.answersStatus ? std::string("[reply p]\ncontains = ") + kStInPacket + "\nreply_hex = " + kSnmpSt
                                    : std::string());
        auto base = NewBase();
        // The network channel is preselected, so OpenChannel and CheckPrintServer can run before
        // the worker starts.
        auto channel = NewChannel(*base, zev::kBdChannelNetwork);
        ASSERT_GT(channel->OpenChannel(), 0);
        EXPECT_EQ(channel->CheckPrintServer(), c.checkResult);
        EXPECT_EQ(channel->PrintServerType(), c.type);
        Bytes reply;
        // Only an SNMP print server accepts a chip reset through this channel. Every other type
        // returns -1.
        if (c.type != zev::kPrintServerSnmp) {
            EXPECT_EQ(channel->GetCsicReplacementReset(reply), -1) << "no chip reset through this connection";
        }
        const size_t sentBefore = SentData().size();
        const Bytes table = {'A', 'B'};
        NoticeSink sink;
        // This start overload takes no channel list.
        ASSERT_EQ(channel->StartBlockingThread(nullptr, 20, &NoticeSink::Proc, reinterpret_cast<UINT_PTR>(&sink)), 1);
        ASSERT_TRUE(channel->ResetPrinterRJ(5, 0, table.data(), table.size()));
        ASSERT_TRUE(sink.WaitFor(1));
        const std::vector<std::string> sent = SentData();
        ASSERT_EQ(sent.size(), sentBefore + 1);
        EXPECT_EQ(sent.back().rfind(c.sentPrefix, 0), 0u) << sent.back();
        // The channel is destroyed before the base it was built over, and both are rebuilt for the
        // next case.
        channel.reset();
        base.reset();
    }
}

// Options are left empty so the simulator imposes no receive limit. The first command's receive
// therefore keeps waiting for the full 5 s. EndBlockingThread must break that wait within 2 s,
// drop the two commands still queued, keep no reply record and send no notice.
TEST_F(BdCmdChnlTest, WorkerStopsPromptlyAndDropsWhatIsQueued) {
    // No receive limit here: a command without a reply keeps BDReceive waiting for 5 s.
    UseScenario(kLocalChannels, "MFG:ORVIK;MDL:ZV-4100;", "", "");
    auto base = NewBase();
    auto channel = NewChannel(*base);
    NoticeSink sink;
    const DWORD channels[] = {zev::kBdChannelCommand};
    ASSERT_EQ(channel->StartBlockingThread(nullptr, channels, sizeof(channels), 60000, &NoticeSink::Proc,
                                           reinterpret_cast<UINT_PTR>(&sink)), 1);
    ASSERT_TRUE(channel->SendInkReset());
    ASSERT_TRUE(channel->SendPaperEject());
    ASSERT_TRUE(channel->SendPaperDischarge());
    // Wait until the first command is sent and the receive of its reply waits.
    ASSERT_TRUE(WaitForLog("wait: BDReceive")) << zev::test::ReadAll(m_log);
    ASSERT_EQ(SentData().size(), 1u);

    const auto start = Clock::now();
    channel->EndBlockingThread(1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(took, 2000) << "the waiting receive was not ended";
    EXPECT_FALSE(channel->IsRunning());
    EXPECT_EQ(channel->PendingCommands(), 0u);
    zev::BdCommandRecord record;
    EXPECT_EQ(channel->PeekReply(record), 0);
    EXPECT_EQ(sink.Count(), 0u) << "no notice after the stop";
    EXPECT_EQ(SentData().size(), 1u);

    // Restarted, then destroyed while idle in a long period: the destructor does not wait it out.
    // The worker opens the closed channel again and then, with nothing queued, waits its period.
    channel->CloseChannel();
    const size_t opens = Calls("BDOpenChannel").size();
    ASSERT_EQ(channel->StartBlockingThread(nullptr, 60000, &NoticeSink::Proc, reinterpret_cast<UINT_PTR>(&sink)), 1);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (Calls("BDOpenChannel").size() == opens && Clock::now() < end) ::Sleep(5);
    ASSERT_EQ(Calls("BDOpenChannel").size(), opens + 1);
    const auto destroyStart = Clock::now();
    channel.reset();
    const auto destroyTook =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - destroyStart).count();
    EXPECT_LT(destroyTook, 2000);
}

}  // namespace
