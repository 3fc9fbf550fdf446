// The SNMP read community comes from the driver's setup data, "public" without one.
#include "comm/snmp_community.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/bdapi_ex2.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

// Builds the text from the stored community bytes and their length, with no terminator needed.
std::string CommunityOf(const SnmpCommandSettings& settings) {
    return std::string(reinterpret_cast<const char*>(settings.community), settings.communityLength);
}

// Nonempty printable ASCII up to kMaxSnmpCommunity characters is taken, as "A!~" shows. A blank, a
// tab, a character beyond ASCII or one character too many falls back to "public". The enterprise
// number stays the default either way.
TEST(SnmpCommunity, APrintableTextUpToItsLimitIsTheCommunity) {
    struct Case {
        std::wstring value;
        std::string community;
    };
    const Case cases[] = {
        {L"zevnet", "zevnet"},
        {L"A!~", "A!~"},
        {std::wstring(kMaxSnmpCommunity, L'c'), std::string(kMaxSnmpCommunity, 'c')},
        {L"", "public"},
        {std::wstring(kMaxSnmpCommunity + 1, L'c'), "public"},
        {L"with blank", "public"},
        {L"caf\u00e9", "public"},
        {L"tab\t", "public"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.community);
        const SnmpCommandSettings settings = SnmpCommandSettingsWithCommunity(c.value);
        EXPECT_EQ(CommunityOf(settings), c.community);
        EXPECT_EQ(settings.enterpriseNumber, kDefaultSnmpEnterpriseNumber);
    }
}

TEST(SnmpCommunity, ADriverThatNamesNoneKeepsTheDefault) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const test::SamplePrinter& printer = installed.fourInk;
    // A driver whose setup data names no community, a null driver name and a printer that does not
    // exist all give "public". So does the community a CBdApiEx2 channel for the printer reads.
    EXPECT_EQ(CommunityOf(ReadSnmpCommandSettings(printer.driverName.c_str(), printer.printerName.c_str())), "public");
    EXPECT_EQ(CommunityOf(ReadSnmpCommandSettings(nullptr, printer.printerName.c_str())), "public");
    EXPECT_EQ(CommunityOf(ReadSnmpCommandSettings(nullptr, L"ZV comm no such printer")), "public");
    CBdApiEx2 channel(kBdKindPrinter, printer.printerName.c_str());
    EXPECT_EQ(CommunityOf(channel.SnmpSettings()), "public");
}

}  // namespace
}  // namespace zev
