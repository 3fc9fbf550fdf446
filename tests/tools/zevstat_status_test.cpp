// zevstat status, run as a process against a sample printer of its own and the printer
// simulator: what it prints for one status call and for a watched timeline, that it ends the
// monitoring it started, and its exit codes.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/resource_paths.h"
#include "foundation/scoped_handle.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "status/status_history.h"
#include "support/test_files.h"
#include "support/simulator_test_base.h"
#include "zevstat_runner.h"

namespace {

using zev::test::ToolRun;

constexpr wchar_t kPrinter[] = L"ZV zevstat status test";
constexpr char kPrinterUtf8[] = "ZV zevstat status test";


// The value text of "key" in a JSON line: a quoted string without its quotes (simple escapes
// undone), or the raw text of a number, literal or array; "<missing>" when absent.
std::string Value(const std::string& json, const std::string& key) {
    const std::string tag = "\"" + key + "\":";
    const size_t at = json.find(tag);
    if (at == std::string::npos) return "<missing>";
    size_t i = at + tag.size();
    if (json[i] == '[') return json.substr(i, json.find(']', i) + 1 - i);
    if (json[i] != '"') return json.substr(i, json.find_first_of(",}", i) - i);
    std::string out;
    for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) ++i;
        out += json[i];
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The printer's section of a scenario: the four-ink model on a local status channel.
std::string PrinterSection() {
    return std::string("[printer p]\nname = ") + kPrinterUtf8 +
           "\nport = LPT1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV4100;\nchannel = 0x10000005 0x0007\n";
}

// Four inks in the order Photo Black, Cyan, Magenta, Yellow.
std::string Inks(int black, int cyan, int magenta, int yellow) {
    return "ink = 0x01 0x00 " + std::to_string(black) + "\nink = 0x03 0x01 " + std::to_string(cyan) +
           "\nink = 0x04 0x02 " + std::to_string(magenta) + "\nink = 0x05 0x03 " + std::to_string(yellow) + "\n";
}

class ZevstatStatus : public zev::test::SimulatorTestBase {
protected:
    ZevstatStatus() : SimulatorTestBase(L"zevstat_status_") {}

    void SetUp() override {
        SimulatorTestBase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(zev::test::AddSamplePrinter(kPrinter, zev::test::SampleFourInk()));
        wchar_t res[zev::kMaxText] = {};
        const zev::test::SamplePrinter& model = zev::test::SampleFourInk();
        ASSERT_EQ(zev::GetResPath(res, zev::kMaxText, model.driverName.c_str(), model.modelId.c_str(), kPrinter), 1);
        m_resources.Reset(::LoadLibraryExW(res, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_resources);
    }

    void TearDown() override {
        zev::test::SetPrinterWorkOffline(kPrinter, false);
        wchar_t key[zev::kMaxText] = {};
        while (zev::FindTargetKey(kPrinter, false, key, zev::kMaxText) == 0) {
            if (zev::RemoveTargetKey(key) != 0) break;
        }
        zev::test::DeleteSamplePrinter(kPrinter);
        const zev::CStatusHistory history(kPrinter);
        ::DeleteFileW(history.Path().c_str());
        ::DeleteFileW(history.OldPath().c_str());
        m_resources.Reset();
        SimulatorTestBase::TearDown();
    }

    ToolRun Status(const std::wstring& options) {
        return zev::test::RunZevstat(L"status \"" + std::wstring(kPrinter) + L"\" " + options);
    }

    // A text of the printer's resource module, as zevstat should show it.
    std::string Text(UINT id) const {
        wchar_t buf[512] = {};
        const int n = ::LoadStringW(m_resources.Get(), id, buf, 512);
        return n > 0 ? zev::ToUtf8(std::wstring(buf, static_cast<size_t>(n))) : std::string("<no string>");
    }

    // Monitoring was ended by every run: PrMonitoringEnd closes each status channel the tool
    // opened.
    void ExpectMonitoringEnded() const {
        const size_t opened = Calls("BDOpenChannel").size();
        EXPECT_GT(opened, 0u);
        EXPECT_EQ(Calls("BDCloseChannel").size(), opened);
    }

    zev::ScopedLibrary m_resources;
};

// Printing with cyan running low: the status of the warning, every ink by name with its level,
// the maintenance tank and the job, in both output forms.
TEST_F(ZevstatStatus, OneCallShowsStatusInksTankAndJob) {
    WriteScenario(PrinterSection() + "[step p]\nstatus = 3\nwarnings = 0x11\njob = 0 12\nmaintenance = 40\n" +
                  Inks(80, 6, 55, 100));

    const ToolRun text = Status(L"");
    ASSERT_EQ(text.exitCode, 0u) << text.err << text.out;
    EXPECT_EQ(text.err, "");
    std::string out = text.out;  // lines end with CR LF on the console's text stream
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_NE(out.find("Status       20 " + Text(3555) + " (simple status 9)"), std::string::npos) << out;
    EXPECT_NE(out.find(Text(3051)), std::string::npos) << out;  // what to do
    EXPECT_NE(out.find("Inks         " + Text(4157) + " 80%, " + Text(4155) + " 6% low, " + Text(4156) + " 55%, " +
                       Text(4158) + " 100%\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Maintenance  40%\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Job          12 (printing)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Channel      0x10000005, local"), std::string::npos) << out;
    EXPECT_NE(out.find("Model check  the printer reports model ZV4100"), std::string::npos) << out;

    const ToolRun json = Status(L"--json");
    ASSERT_EQ(json.exitCode, 0u) << json.err << json.out;
    ASSERT_EQ(Lines(json.out).size(), 1u) << json.out;
    const std::string& j = json.out;
    EXPECT_EQ(Value(j, "printer"), kPrinterUtf8);
    EXPECT_EQ(Value(j, "modelId"), "ZV4100");
    EXPECT_EQ(Value(j, "channel"), "268435461");  // 0x10000005
    EXPECT_EQ(Value(j, "modelCheck"), "match");
    EXPECT_EQ(Value(j, "interval"), "10");  // LocalMonitoringTimer of the sample driver
    EXPECT_EQ(Value(j, "result"), "1");
    EXPECT_EQ(Value(j, "statusNo"), "20");
    EXPECT_EQ(Value(j, "simpleStatusNo"), "9");
    EXPECT_EQ(Value(j, "text"), Text(3555));
    EXPECT_EQ(Value(j, "printing"), "2");
    EXPECT_EQ(Value(j, "maintenance"), "[40]");
    EXPECT_EQ(Value(j, "jobId"), "12");
    EXPECT_NE(j.find("{\"code\":3,\"name\":\"" + Text(4155) + "\",\"remain\":6,\"low\":true}"), std::string::npos) << j;
    EXPECT_NE(j.find("{\"code\":5,\"name\":\"" + Text(4158) + "\",\"remain\":100,\"low\":false}"), std::string::npos)
        << j;
    for (const char* key : {"popup", "sound"}) {
        const std::string v = Value(j, key);
        EXPECT_TRUE(v == "true" || v == "false") << key << " in " << j;
    }
    ExpectMonitoringEnded();
}

// Without a reply the export decides the status itself; the tool shows the number it stands for:
// a communication error, or the spooler's offline state when the queue works offline.
TEST_F(ZevstatStatus, FailedReplyShowsCommunicationErrorOrOffline) {
    struct Case {
        bool offline;
        const char* statusNo;
        UINT text;
    };
    const Case cases[] = {{false, "22", 3528}, {true, "72", 3582}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offline ? "offline" : "online");
        WriteScenario(PrinterSection() + "[step p]\nresult = -5\n");
        ASSERT_TRUE(zev::test::SetPrinterWorkOffline(kPrinter, c.offline));
        const ToolRun run = Status(L"--json");
        ASSERT_EQ(run.exitCode, 0u) << run.err << run.out;
        EXPECT_EQ(Value(run.out, "statusNo"), c.statusNo) << run.out;
        EXPECT_EQ(Value(run.out, "text"), Text(c.text));
        EXPECT_EQ(Value(run.out, "printing"), "0");
        EXPECT_EQ(Value(run.out, "inks"), "[]");
        EXPECT_EQ(Value(run.out, "jobId"), "null");
    }
}

// A printer that has no status to give: no status line, exit code 6, monitoring ended.
TEST_F(ZevstatStatus, NoStatusObtainable) {
    WriteScenario(PrinterSection() + "[step p]\nresult = -17\n");
    const ToolRun run = Status(L"--json");
    EXPECT_EQ(run.exitCode, 6u) << run.err << run.out;
    EXPECT_EQ(Value(run.out, "result"), "-1");
    EXPECT_EQ(Value(run.out, "statusNo"), "null");
    EXPECT_NE(run.err.find("no status"), std::string::npos) << run.err;
    ExpectMonitoringEnded();
}

// --watch polls for the given time and prints a line only when the printer's condition changed:
// polls without a reply and repeats of the same condition print nothing.
TEST_F(ZevstatStatus, WatchPrintsOnlyChangesAndEndsByItself) {
    WriteScenario(PrinterSection() +
                  "[step p]\ncalls = 2\nstatus = 4\n" + Inks(80, 60, 50, 40) +  // idle, twice
                  "[step p]\ncalls = 2\nresult = 0\n" +                         // no reply now
                  "[step p]\ncalls = 3\nstatus = 3\njob = 0 7\n" + Inks(80, 60, 50, 40) +
                  "[step p]\ncalls = 1\nstatus = 3\njob = 0 7\n" + Inks(79, 58, 50, 40) +  // inks only
                  "[step p]\nstatus = 4\n" + Inks(79, 58, 50, 40));

    const ULONGLONG start = ::GetTickCount64();
    const ToolRun run = Status(L"--watch 3 --interval 0.2 --json");
    const ULONGLONG took = ::GetTickCount64() - start;
    ASSERT_EQ(run.exitCode, 0u) << run.err << run.out;
    EXPECT_LT(took, 60000u) << "--watch 3 did not end by itself";

    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const char* statusNos[] = {"1", "11", "11", "1"};
    const char* jobs[] = {"null", "7", "7", "null"};
    long long previous = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(Value(lines[i], "statusNo"), statusNos[i]);
        EXPECT_EQ(Value(lines[i], "jobId"), jobs[i]);
        const long long elapsed = std::stoll(Value(lines[i], "elapsedMs"));
        EXPECT_GT(elapsed, previous);
        previous = elapsed;
    }
    EXPECT_NE(lines[2].find("\"remain\":58"), std::string::npos);

    // It kept polling after the last change, and ended monitoring.
    size_t delivered = 0;
    for (const std::string& call : Calls("BDGetStatus")) {
        if (call.find("buffer=set") != std::string::npos || call.find("= 0") != std::string::npos) ++delivered;
    }
    EXPECT_GE(delivered, 10u);
    ExpectMonitoringEnded();
}

// The text timeline: a header, one line per change with the status text and the inks, and the
// closing line.
TEST_F(ZevstatStatus, WatchTextTimeline) {
    WriteScenario(PrinterSection() + "[step p]\ncalls = 2\nstatus = 4\n" + Inks(80, 60, 50, 40) +
                  "[step p]\nstatus = 0\nerror = 0x06\n" + Inks(80, 60, 50, 40));
    const ToolRun run = Status(L"--watch 1 --interval 0.2");
    ASSERT_EQ(run.exitCode, 0u) << run.err << run.out;
    std::vector<std::string> timeline;
    for (const std::string& line : Lines(run.out)) {
        if (line.size() > 7 && line[2] == ':' && line.compare(5, 3, "  [") == 0) timeline.push_back(line);
    }
    ASSERT_EQ(timeline.size(), 2u) << run.out;
    EXPECT_NE(timeline[0].find("[1] " + Text(3504) + " | " + Text(4157) + " 80%, " + Text(4155) + " 60%"),
              std::string::npos)
        << timeline[0];
    EXPECT_NE(timeline[1].find("[5] " + Text(3512)), std::string::npos) << timeline[1];
    EXPECT_NE(run.out.find("Watching ZV zevstat status test every 0.2 s for 1 s"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Monitoring ended after "), std::string::npos) << run.out;
}

// While it watches, every change goes into the printer's status history and the metrics file is
// rewritten after every poll; zevstat history then tells the story with its standard keywords.
TEST_F(ZevstatStatus, WatchKeepsHistoryAndMetricsFile) {
    WriteScenario(PrinterSection() + "[step p]\ncalls = 2\nstatus = 4\n" + Inks(80, 60, 50, 40) +
                  "maintenance = 40\n[step p]\nstatus = 0\nerror = 0x06\nwarnings = 0x11\n" + Inks(80, 6, 50, 40) +
                  "maintenance = 41\n");
    zev::test::ScratchFolder metrics(L"zev_textfile_");
    ASSERT_TRUE(metrics.Created());
    const ToolRun run = Status(L"--watch 1.5 --interval 0.2 --textfile \"" + metrics.Path() + L"\"");
    ASSERT_EQ(run.exitCode, 0u) << run.err << run.out;
    EXPECT_EQ(run.err, "");

    const std::string prom = zev::test::ReadAll(metrics.File(L"zeva_ZV_zevstat_status_test.prom"));
    const std::string labels = std::string("printer=\"") + kPrinterUtf8 + "\"";
    for (const std::string& line : {
             "zeva_printer_up{" + labels + "} 1\n",
             "zeva_printer_state{" + labels + ",state=\"stopped\",reason=\"media-empty-error\"} 5\n",
             "zeva_printer_status_number{" + labels + "} 5\n",
             "zeva_marker_level_ratio{" + labels + ",slot=\"2\",marker=\"" + Text(4155) +
                 "\",color=\"#00FFFF\",type=\"ink-cartridge\"} 0.06\n",
             "zeva_marker_low{" + labels + ",slot=\"2\",marker=\"" + Text(4155) + "\",color=\"#00FFFF\"} 1\n",
             "zeva_waste_tank_level_ratio{" + labels + ",tank=\"1\",type=\"waste-ink\"} 0.41\n",
         }) {
        EXPECT_NE(prom.find(line), std::string::npos) << line << "in\n" << prom;
    }
    EXPECT_EQ(zev::test::CountFiles(metrics.Path() + L"\\zeva_*"), 1u) << "a temporary file was left behind";

    const ToolRun history = zev::test::RunZevstat(L"history \"" + std::wstring(kPrinter) + L"\" --json");
    ASSERT_EQ(history.exitCode, 0u) << history.err;
    const std::vector<std::string> lines = Lines(history.out);
    ASSERT_EQ(lines.size(), 2u) << history.out;
    EXPECT_EQ(Value(lines[0], "statusNo"), "1");
    EXPECT_EQ(Value(lines[0], "printerStateReasons"), "[\"none\"]");
    EXPECT_EQ(Value(lines[1], "statusNo"), "5");
    EXPECT_EQ(Value(lines[1], "printerState"), "stopped");
    EXPECT_EQ(Value(lines[1], "printerStateReasons"), "[\"media-empty-error\"]");
    EXPECT_EQ(Value(lines[1], "maintenance"), "[41]");
    EXPECT_NE(lines[1].find("{\"code\":3,\"name\":\"" + Text(4155) + "\",\"remain\":6}"), std::string::npos);

    const ToolRun text = zev::test::RunZevstat(L"history \"" + std::wstring(kPrinter) + L"\" --since 1h");
    EXPECT_EQ(Lines(text.out).size(), 2u) << text.out;
    EXPECT_NE(text.out.find("[5] media-empty-error | " + Text(4157) + " 80%, " + Text(4155) + " 6%"),
              std::string::npos)
        << text.out;
    const ToolRun later = zev::test::RunZevstat(L"history \"" + std::wstring(kPrinter) +
                                                L"\" --json --since 2999-01-01T00:00:00Z");
    EXPECT_EQ(later.out, "");
    EXPECT_EQ(later.exitCode, 0u);
}

// Failures before the first status call: each has its exit code and a message, and nothing
// goes to standard output.
TEST_F(ZevstatStatus, FailuresBeforeTheFirstStatus) {
    const std::wstring printer = L"status \"" + std::wstring(kPrinter) + L"\"";
    // A printer whose only channel has no status mode.
    const std::string noStatusChannel = std::string("[printer p]\nname = ") + kPrinterUtf8 +
                                        "\nport = LPT1:\ndevice_id = MFG:ORVIK;MDL:ZV4100;\n"
                                        "channel = 0x10000005 0x0003\n";
    struct Case {
        const char* name;
        std::string scenario;
        std::wstring args;
        DWORD exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"unknown printer", PrinterSection(), L"status \"No Such Printer zevstat\"", 1, "no printer named"},
        {"library not loadable", PrinterSection(), printer + L" --core \"C:\\no\\such\\zevcore.dll\"", 3,
         "core library cannot be loaded"},
        {"no status channel", noStatusChannel, printer, 5, "no status channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScenario(c.scenario);
        const ToolRun run = zev::test::RunZevstat(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(Calls("BDOpenChannel").empty());
}

TEST(ZevstatStatusUsage, BadArgumentsExitWithTwo) {
    const wchar_t* cases[] = {
        L"status",
        L"status \"\"",
        L"status A B",
        L"status A --watch",
        L"status A --watch x",
        L"status A --watch 1 --interval 0.05",
        L"status A --interval 1",
        L"status A --bogus",
        L"status A --textfile C:\\",
        L"status A --watch 1 --textfile C:\\no\\such\\folder",
        L"history",
        L"history A --since yesterday",
        L"history A --since 2026-02-30T00:00:00Z",
        L"bogus",
        L"",
    };
    for (const wchar_t* args : cases) {
        const ToolRun run = zev::test::RunZevstat(args);
        EXPECT_EQ(run.exitCode, 2u) << zev::ToUtf8(args);
        EXPECT_EQ(run.out, "") << zev::ToUtf8(args);
        EXPECT_NE(run.err, "") << zev::ToUtf8(args);
    }
}

TEST(ZevstatHelp, HelpGoesToStandardOutputWithExitZero) {
    struct Case {
        const wchar_t* args;
        const char* expected;
    };
    const Case cases[] = {
        {L"--help", "zevstat history PRINTER [--since TIME] [--json]"},
        {L"-h", "zevstat COMMAND --help"},
        {L"help status", "usage: zevstat status PRINTER"},
        {L"status --help", "--textfile writes the"},
        {L"history --help", "usage: zevstat history PRINTER [--since TIME] [--json]"},
        {L"decode --hex 00 --help", "usage: zevstat decode"},
    };
    for (const Case& c : cases) {
        const ToolRun run = zev::test::RunZevstat(c.args);
        EXPECT_EQ(run.exitCode, 0u) << zev::ToUtf8(c.args);
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << zev::ToUtf8(c.args) << "\n" << run.out;
        EXPECT_EQ(run.err, "") << zev::ToUtf8(c.args);
    }
}

}  // namespace
