// The metrics file of zevstat status --textfile: its text for the states a printer can be in,
// checked by the metrics toolkit's own checker (promtool), and its escapes and file names.
#include "prom_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using zevstat::PromFileName;
using zevstat::PromLabelValue;
using zevstat::PromSample;
using zevstat::PromText;

// One printer in every state the text can show. Ink levels are 80 and 6 percent, plus -2 for an
// unknown level. Only Cyan carries the low flag. There is one known and one unknown waste tank,
// and the timestamp is in milliseconds and appears as 1797494400.250 seconds.
PromSample Printing() {
    PromSample s;
    s.printer = "ORVIK ZV-4100";
    s.up = true;
    s.statusNo = 20;
    s.printerState = 3;
    s.reason = "marker-supply-low-report";
    s.inks = {{"Photo Black", "#000000", 80, false}, {"Cyan", "#00FFFF", 6, true}, {"Magenta", "#FF00FF", -2, false}};
    s.tanks = {40, -2};
    s.jobId = 12;
    s.timeMs = 1797494400250;
    return s;
}

// Runs promtool check metrics on the text; its output in *report.
bool PromtoolAccepts(const std::string& text, std::string* report) {
    const std::string in = testing::TempDir() + "/zeva_check.prom";
    const std::string out = testing::TempDir() + "/zeva_check.out";
    std::ofstream(in, std::ios::binary) << text;
    // Shell redirection sends promtool's stdout and stderr alike into the out file; the paths are
    // single-quoted for the shell.
    const std::string cmd = "promtool check metrics < '" + in + "' > '" + out + "' 2>&1";
    // The result is nonzero when promtool reports a problem or cannot be run.
    const int rc = std::system(cmd.c_str());
    std::ifstream result(out);
    report->assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    // Both files are removed whatever the result, after the report has been read.
    std::remove(in.c_str());
    std::remove(out.c_str());
    return rc == 0;
}

TEST(PromText, PrinterWithInksTanksAndJob) {
    const std::string text = PromText(Printing());
    const char* expected[] = {
        "zeva_printer_up{printer=\"ORVIK ZV-4100\"} 1\n",
        "zeva_last_poll_timestamp_seconds{printer=\"ORVIK ZV-4100\"} 1797494400.250\n",
        "zeva_printer_state{printer=\"ORVIK ZV-4100\",state=\"idle\",reason=\"marker-supply-low-report\"} 3\n",
        "zeva_printer_status_number{printer=\"ORVIK ZV-4100\"} 20\n",
        "zeva_marker_level_ratio{printer=\"ORVIK ZV-4100\",slot=\"1\",marker=\"Photo Black\",color=\"#000000\","
        "type=\"ink-cartridge\"} 0.80\n",
        "zeva_marker_level_ratio{printer=\"ORVIK ZV-4100\",slot=\"2\",marker=\"Cyan\",color=\"#00FFFF\","
        "type=\"ink-cartridge\"} 0.06\n",
        "zeva_marker_low{printer=\"ORVIK ZV-4100\",slot=\"2\",marker=\"Cyan\",color=\"#00FFFF\"} 1\n",
        "zeva_marker_low{printer=\"ORVIK ZV-4100\",slot=\"3\",marker=\"Magenta\",color=\"#FF00FF\"} 0\n",
        "zeva_waste_tank_level_ratio{printer=\"ORVIK ZV-4100\",tank=\"1\",type=\"waste-ink\"} 0.40\n",
        "zeva_printer_job_id{printer=\"ORVIK ZV-4100\"} 12\n",
        "# TYPE zeva_marker_level_ratio gauge\n",
    };
    // Lines are searched for anywhere in the text, so their order and any extra lines go
    // unchecked.
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
    // An unknown level has no sample, rather than a made-up value.
    EXPECT_EQ(text.find("slot=\"3\",marker=\"Magenta\",color=\"#FF00FF\",type"), std::string::npos) << text;
    // The unknown second tank, with level -2, gets no line at all.
    EXPECT_EQ(text.find("tank=\"2\""), std::string::npos) << text;
    std::string report;
    EXPECT_TRUE(PromtoolAccepts(text, &report)) << report << "\n" << text;
}

TEST(PromText, EveryFormPassesTheChecker) {
    PromSample down;
    down.printer = "ORVIK ZV-4100";
    // With only the name and time set, the text must report up as 0 and leave out the state
    // metric.
    down.timeMs = 1000;
    PromSample full = Printing();
    full.inks.clear();
    full.tanks.clear();
    PromSample hostile = Printing();
    // Backslashes, quotes and a newline in labels, each of which needs escaping to stay valid.
    hostile.printer = "\\\\server\\queue \"A\"\nnext";
    hostile.inks[0].name = "Bl\"ack\\";
    for (const PromSample& s : {down, full, hostile, Printing()}) {
        const std::string text = PromText(s);
        std::string report;
        EXPECT_TRUE(PromtoolAccepts(text, &report)) << report << "\n" << text;
    }
    EXPECT_NE(PromText(down).find("zeva_printer_up{printer=\"ORVIK ZV-4100\"} 0\n"), std::string::npos);
    EXPECT_EQ(PromText(down).find("zeva_printer_state"), std::string::npos);
}

TEST(PromText, EscapesAndFileNames) {
    // Each backslash is doubled, a quote gets a backslash in front of it and a newline becomes
    // backslash-n.
    EXPECT_EQ(PromLabelValue("a\\b\"c\nd"), "a\\\\b\\\"c\\nd");
    EXPECT_EQ(PromFileName("ORVIK ZV-4100"), "zeva_ORVIK_ZV-4100.prom");
    // Every backslash and slash becomes an underscore while the dots stay, so the name holds no
    // folder separator.
    EXPECT_EQ(PromFileName("\\\\srv\\q/../x"), "zeva___srv_q_.._x.prom");
    // The two UTF-8 bytes of ü each become an underscore, as the space did in the name above.
    EXPECT_EQ(PromFileName("Dru\xC3\xBC" "cker"), "zeva_Dru__cker.prom");
}

}  // namespace
