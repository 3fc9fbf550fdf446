// The texts of the settings: printer options, help topics, the agent setup program's command line
// and the tray agent's command file of the preferences. Portable: runs natively and under Wine.
#include <gtest/gtest.h>

#include <string>

#include "foundation/param_texts.h"
#include "settings/agent_setup_command.h"
#include "settings/friendly_name.h"
#include "settings/help_topic.h"

namespace zev {
namespace {

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(SettingsTexts, PrinterOptionIsCutAtItsFirstCommaAndOneTrailingBlank) {
    struct Case {
        std::u16string option;
        std::u16string name;
    };
    const Case cases[] = {
        {u"Printer A,LPT1:", u"Printer A"},
        {u"Printer A ,LPT1:", u"Printer A"},
        {u"Printer A  ,LPT1:", u"Printer A "},  // only one character goes
        {u"Printer A\t,x,y", u"Printer A"},
        {u"Printer A", u"Printer A"},
        {u"Printer A ", u"Printer A"},
        {u",LPT1:", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Narrow(SplitPrinterFriendlyName(c.option)), Narrow(c.name)) << Narrow(c.option);
    }
    EXPECT_EQ(Narrow(NameAfterLastBackslash(u"\\\\server\\Printer A")), "Printer A");
    EXPECT_EQ(Narrow(NameAfterLastBackslash(u"Printer A")), "");
}

// The topic keeps its backslash and its id: a C format with "\0" in it would have ended at
// "::HTML".
TEST(SettingsTexts, CompiledHelpTopicNamesTheIdsPageAndTheWindowType) {
    EXPECT_EQ(Narrow(CompiledHelpTopic(u"C:\\Drv\\ZVHLPENU.CHM", 0x3000, kHelpWindowType)),
              "C:\\Drv\\ZVHLPENU.CHM::HTML\\0X3000.htm>ZevHH_Context");
    EXPECT_EQ(Narrow(CompiledHelpTopic(u"h.chm", 0x3015, u"W")), "h.chm::HTML\\0X3015.htm>W");
    EXPECT_EQ(Narrow(CompiledHelpTopic(u"h.chm", 0xAB, u"W")), "h.chm::HTML\\0X00AB.htm>W");
    EXPECT_EQ(Narrow(CompiledHelpTopic(u"h.chm", 0x12345, u"W")), "h.chm::HTML\\0X12345.htm>W");
}

TEST(SettingsTexts, AgentSetupCommandLineSwitchesTheAgentAndNamesTheWindow) {
    EXPECT_EQ(Narrow(AgentSetupProgramPath(u"C:\\BD")), "C:\\BD\\bdapiset.exe");
    EXPECT_EQ(Narrow(AgentSetupProgramPath(u"C:\\BD\\")), "C:\\BD\\bdapiset.exe");
    EXPECT_EQ(Narrow(AgentSetupProgramPath(u"")), "");

    const std::u16string program = u"C:\\Program Files\\BD\\bdapiset.exe";
    EXPECT_EQ(Narrow(AgentSetupCommandLine(program, 0x1A2B, 0x40A, 1).text),
              "\"C:\\Program Files\\BD\\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:1A2B;40A /Agt=On");
    EXPECT_EQ(Narrow(AgentSetupCommandLine(program, 0x10000, 0x40A, 0).text),
              "\"C:\\Program Files\\BD\\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:10000;40A /Agt=Off");
    EXPECT_EQ(Narrow(AgentSetupCommandLine(program, 0, 0x40A, 0).text),
              "\"C:\\Program Files\\BD\\bdapiset.exe\" /Act=Ch /BDP=A:NC /Ret=WM:0;40A /Agt=Off");
    // Other states do nothing; a path that cannot be quoted is refused.
    EXPECT_FALSE(AgentSetupCommandLine(program, 1, 0x40A, 2).Ok());
    EXPECT_FALSE(AgentSetupCommandLine(u"C:\\B\"D\\bdapiset.exe", 1, 0x40A, 1).Ok());
    EXPECT_TRUE(AgentSetupCommandLine(u"C:\\B\"D\\bdapiset.exe", 1, 0x40A, 1).text.empty());
}

TEST(SettingsTexts, TrayIconFileIsTheOrderedWritersForm) {
    const ParamText on = TrayIconExeText(u"ORVIK ZV-4100", u"LPT1:", u"ZV4100", false);
    EXPECT_EQ(Narrow(on.text), "/P13 \"ORVIK ZV-4100\"\n/O5 \"LPT1:\"\n/M6 \"ZV4100\"\n");
    ParamValues values;
    values.Set(ParamSwitch::P, u"ORVIK ZV-4100");
    values.Set(ParamSwitch::O, u"LPT1:");
    values.Set(ParamSwitch::M, u"ZV4100");
    values.SetFlag(ParamSwitch::R);
    const ParamText off = TrayIconExeText(u"ORVIK ZV-4100", u"LPT1:", u"ZV4100", true);
    EXPECT_EQ(Narrow(off.text), Narrow(WriteParamText(values).text));
    // Length-prefixed values may hold quotes; over 259 characters nothing is written.
    EXPECT_EQ(Narrow(TrayIconExeText(u"A \"B\"", u"", u"M", false).text), "/P5 \"A \"B\"\"\n/O0 \"\"\n/M1 \"M\"\n");
    EXPECT_FALSE(TrayIconExeText(std::u16string(260, u'x'), u"", u"M", false).Ok());
}

}  // namespace
}  // namespace zev
