#include "comm/device_id.h"

#include <gtest/gtest.h>

namespace zev {
namespace {

TEST(DeviceId, ModelFieldNeedsTagAndTerminator) {
    struct Case {
        const char* deviceId;
        const char* model;
    };
    constexpr Case kCases[] = {
        {"MFG:ORVIK;CMD:ZEV;MDL:ZV4100;CLS:PRINTER;", "ZV4100"},
        {"MDL:ZV4100;", "ZV4100"},
        {"MDL:;", ""},
        {"MFG:ORVIK;MDL:ZV4100", ""},         // no ';' after the model
        {"MFG:ORVIK;CMD:ZEV;", ""},           // no model at all
        {"XYZV4100;", ""},                    // no tag: never the text from the fourth character
        {"mdl:ZV4100;", ""},                  // the tag is case-sensitive
        {"MDL:ZV4100;MDL:ZV6200;", "ZV4100"}, // the first tag decides
        {"", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(DeviceIdModel(c.deviceId), c.model) << c.deviceId;
    }
}

TEST(DeviceId, ModelComparisonIgnoresAsciiCaseOnly) {
    EXPECT_TRUE(SameModelIgnoringCase("zv4100", "ZV4100"));
    EXPECT_TRUE(SameModelIgnoringCase("ZV4100", "ZV4100"));
    EXPECT_FALSE(SameModelIgnoringCase("ZV410", "ZV4100"));
    EXPECT_FALSE(SameModelIgnoringCase("ZV6200", "ZV4100"));
    EXPECT_FALSE(SameModelIgnoringCase("", "ZV4100"));
    EXPECT_FALSE(SameModelIgnoringCase("ZV4100\xC4", "ZV4100\xE4"));  // no case folding beyond ASCII
}

}  // namespace
}  // namespace zev
