// The monitoring interval texts of the driver's configuration and the resource module.
#include "foundation/monitor_interval.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(MonitorInterval, FirstFieldIsAPositiveNumberWithBlanksAroundIt) {
    struct Case {
        std::u16string_view text;
        int interval;
    };
    const Case cases[] = {
        {u"15", 15},         {u"15,60", 15},       {u" 15 ,60", 15},     {u"\t7\r\n", 7},
        {u"0", 0},           {u"", 0},             {u",15", 0},          {u"1 5", 0},
        {u"-5", 0},          {u"+5", 0},           {u"15s", 0},          {u"0x10", 0},
        {u"715827882", 715827882},                  {u"715827883", 0},    {u"99999999999999999999", 0},
        {u"\u00a015", 0},  // only the plain blanks count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(ParseMonitorInterval(c.text), c.interval);
    }
}

}  // namespace
}  // namespace zev
