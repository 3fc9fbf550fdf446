// The version dialog's communication library line: whether it is shown and what it says, for the
// library generations, file names, sharing agent settings and version values of the registry.
#include "window/version_line_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zev {
namespace {

// Registry state the line rules read; driverKey false stands for a driver key that could not be
// opened, infoKey false for a missing information key.
struct Registry {
    bool driverKey = true;
    uint32_t agentType = 0;
    std::u16string networkName;
    bool infoKey = true;
    std::map<std::u16string, std::u16string> info;
};

// Agent type and network name are taken only when the driver key is open, so a closed key reads as
// agent 0 with no network name. infoValue copies the map into the lambda, so the source keeps
// working after r is gone, and an unknown name reads as an empty string.
VersionLineSource SourceOf(const Registry& r) {
    VersionLineSource s;
    s.driverKeyOpen = r.driverKey;
    s.agentType = r.driverKey ? r.agentType : 0;
    s.networkName = r.driverKey ? r.networkName : u"";
    s.infoKeyOpen = r.infoKey;
    s.infoValue = [info = r.info](std::u16string_view name) {
        const auto it = info.find(std::u16string(name));
        return it != info.end() ? it->second : std::u16string();
    };
    return s;
}

TEST(VersionLineRules, LineByGenerationFileAndRegistry) {
    const std::map<std::u16string, std::u16string> all = {
        {u"BDAPIVersion", u"3.10"}, {u"BDAPI4Version", u"4.02"}, {u"BDAPI2Version", u"2.50"}};
    struct Case {
        const char* what;
        uint32_t version;
        std::u16string file;
        Registry registry;
        VersionLine line;
    };
    // Version 0 takes the generation from the file name without regard to case: bdapi3.dll acts as
    // generation 3 and BdApi4.Dll as 4. Version 5 is handled like generation 4. With a network
    // name, the own and base texts are joined: 2.50 and 3.10 give "Ver. 2.50 / 3.10". A shown line
    // with empty text leaves the template text in place. With agent 1, a missing own text falls
    // back to the base text alone, and a missing base text hides the line.
    const Case cases[] = {
        {"generation 3 hides whatever the registry holds", 3, u"BDAPI.DLL", {true, 0, u"NET", true, all},
         {false, false, u""}},
        {"generation 1: the base text", 1, u"BDAPI4.DLL", {true, 0, u"", true, all}, {true, true, u"Ver. 3.10"}},
        {"generation 2: its own text", 2, u"BDAPI.DLL", {true, 0, u"", true, all}, {true, true, u"Ver. 2.50"}},
        {"generation 2 on a network: own and base", 2, u"BDAPI.DLL", {true, 0, u"NET", true, all},
         {true, true, u"Ver. 2.50 / 3.10"}},
        {"generation 4, agent 1 without network name: hidden", 4, u"BDAPI.DLL", {true, 1, u"", true, all},
         {false, false, u""}},
        {"generation 4, agent 1 with network name", 4, u"BDAPI.DLL", {true, 1, u"NET", true, all},
         {true, false, u"Ver. 4.02 / 3.10"}},
        {"generation 4 without agent", 5, u"BDAPI.DLL", {true, 0, u"", true, all}, {true, true, u"Ver. 4.02"}},
        {"generation 4, driver key missing", 4, u"BDAPI.DLL", {false, 1, u"", true, all}, {true, true, u"Ver. 4.02"}},
        {"generation 0, third-generation file in lower case", 0, u"bdapi3.dll", {true, 0, u"", true, all},
         {false, false, u""}},
        {"generation 0, fourth-generation file through the agent", 0, u"BdApi4.Dll", {true, 1, u"NET", true, all},
         {true, false, u"Ver. 4.02 / 3.10"}},
        {"generation 0, second-generation file", 0, u"BDAPI2.DLL", {true, 0, u"", true, all},
         {true, true, u"Ver. 2.50"}},
        {"generation 0, other file: the base text", 0, u"BDAPI.DLL", {true, 0, u"", true, all},
         {true, true, u"Ver. 3.10"}},
        {"no information key: hidden", 1, u"BDAPI.DLL", {true, 0, u"", false, all}, {false, true, u""}},
        {"base text from Version", 1, u"BDAPI.DLL", {true, 0, u"", true, {{u"Version", u"1.5"}}},
         {true, true, u"Ver. 1.5"}},
        {"plain line without any text keeps the template", 1, u"BDAPI.DLL", {true, 0, u"", true, {}},
         {true, true, u""}},
        {"agent line without a base text: hidden", 4, u"BDAPI.DLL", {true, 1, u"NET", true, {{u"BDAPI4Version", u"4.02"}}},
         {false, false, u""}},
        {"own text missing on a network: the base text", 4, u"BDAPI.DLL",
         {true, 1, u"NET", true, {{u"BDAPIVersion", u"3.10"}}}, {true, false, u"Ver. 3.10"}},
        {"own text missing, no network: nothing", 2, u"BDAPI.DLL", {true, 0, u"", true, {{u"BDAPIVersion", u"3.10"}}},
         {true, true, u""}},
    };
    // Each case is compared field by field, with its label on failure.
    for (const Case& c : cases) {
        EXPECT_EQ(DecideVersionLine(c.version, c.file, SourceOf(c.registry)), c.line) << c.what;
    }
}

TEST(VersionLineRules, FileNameAndTheLinesThatFollowFromIt) {
    // An empty name falls back to BDAPI.DLL, and any other name is kept as it is.
    EXPECT_EQ(VersionLibraryFileName(u""), u"BDAPI.DLL");
    EXPECT_EQ(VersionLibraryFileName(u"ZVBDAPI3.DLL"), u"ZVBDAPI3.DLL");
    // The whole name is compared without regard to case: bdapi3.dll hides the receiver line, while
    // ZVBDAPI3.DLL, which only contains that name, does not.
    EXPECT_TRUE(HidesReceiverLine(u"bdapi3.dll"));
    EXPECT_FALSE(HidesReceiverLine(u"ZVBDAPI3.DLL"));
    // The environment notice stays possible for the plain library name in any case, but not for
    // the fourth-generation file.
    EXPECT_TRUE(MayShowEnvironmentNotice(u"bdapi.DLL"));
    EXPECT_FALSE(MayShowEnvironmentNotice(u"BDAPI4.DLL"));
}

}  // namespace
}  // namespace zev
