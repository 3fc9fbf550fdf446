// zevstat inks, run as a process against the nine-ink sample printer and the printer simulator:
// the ink query exports as a driver sees them, as JSON, and the exit codes.
#include <gtest/gtest.h>

#include <string>

#include "support/simulator_test_base.h"
#include "zevstat_runner.h"

namespace {

// Nine inks, the Light Cyan chip (slot 4) not recognised by the printer; every chip answers.
std::string NineInkScenario() {
    // The scenario in the simulator's text format. There is one printer on the status channel the
    // tool opens, one status step with nine inks, three maintenance tanks and a data24 value.
    std::string text = "[printer nine]\nname = ORVIK ZV-9900\nport = COM1:\ndevice_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZV9900;\n"
                       "channel = 0x10000005 0x0007\n[step nine]\nstatus = 4\n"
                       "ink = 0x07 0x05 70 0x50\nink = 0x0F 0x0C 65 0x50\nink = 0x0B 0x00 80 0x50\n"
                       "ink = 0x0A 0x08 55 0x50\nink = 0x06 0x04 40 0x50\nink = 0x03 0x01 35 0x50\n"
                       "ink = 0x04 0x02 60 0x50\nink = 0x01 0x00 90 0x50\nink = 0x05 0x03 75 0x50\n"
                       "maintenance = 30 20 10\ndata24 = 0x00000010\n";
    // One chip section per slot 0 to 8. ic1 is written in decimal as 0x9900 plus the slot, and
    // slot 4 alone gets the OTHER logo.
    for (int slot = 0; slot < 9; ++slot) {
        text += "[chip nine]\nslot = " + std::to_string(slot) + "\nyear = 0x25\nmonth = 1\nic1 = " +
                std::to_string(0x9900 + slot) + "\nic2 = 1\nlogo = " + (slot == 4 ? "OTHER" : "ORVIK") + "\n";
    }
    return text;
}

// The prefix names the simulator's scratch files for this fixture.
class ZevstatInks : public zev::test::SimulatorTestBase {
protected:
    ZevstatInks() : SimulatorTestBase(L"zevstat_inks_") {}
};

TEST_F(ZevstatInks, ShowsWhatTheInkQueriesAnswer) {
    // The scenario must be written before zevstat starts, because the run reads it.
    WriteScenario(NineInkScenario());
    const zev::test::ToolRun run = zev::test::RunZevstat(L"inks \"ORVIK ZV-9900\" --json");
    ASSERT_EQ(run.exitCode, 0u) << run.err << run.out;
    // Driver, chip and evaluation results expected in the JSON. These include the OTHER logo of
    // slot 4 and a tank at level 30 with state 0.
    for (const char* part : {"\"chipSlots\":9", "\"maintenanceTanks\":3", "\"driver\":\"ORVIK ZV-9900 Series\"",
                             "\"evaluated\":true", "\"name\":\"ZV99 Light/Magenta\"", "\"colourName\":\"Light Magenta\"",
                             "\"genuine\":1", "{\"level\":30,\"state\":0}", "\"logo\":\"OTHER\"",
                             "\"name\":\"ORVIK ZV99 Cyan\"", "\"evaluated\":9"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
    }
    // Nine BDSend calls, as many as the chip slots in the scenario.
    EXPECT_EQ(Calls("BDSend").size(), 9u);
}

TEST_F(ZevstatInks, ExitCodes) {
    // The status step answers with result -17, so PrGetInkStatus fails and the tool exits with 6.
    WriteScenario("[printer nine]\nname = ORVIK ZV-9900\nchannel = 0x10000005 0x0007\n[step nine]\nresult = -17\n");
    const zev::test::ToolRun failed = zev::test::RunZevstat(L"inks \"ORVIK ZV-9900\"");
    EXPECT_EQ(failed.exitCode, 6u);
    EXPECT_NE(failed.out.find("PrGetInkStatus failed with -"), std::string::npos) << failed.out;
    // Exit 1 for an unknown printer, 2 for a missing printer name, and 3 for a core library that
    // cannot be loaded.
    EXPECT_EQ(zev::test::RunZevstat(L"inks \"ZV no such printer\"").exitCode, 1u);
    EXPECT_EQ(zev::test::RunZevstat(L"inks").exitCode, 2u);
    EXPECT_EQ(zev::test::RunZevstat(L"inks \"ORVIK ZV-9900\" --core \"C:\\no\\such.dll\"").exitCode, 3u);
}

}  // namespace
