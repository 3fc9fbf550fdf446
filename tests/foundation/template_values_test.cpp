// Templates with several values: conversions take the values in order, everything else is
// literal. Portable: runs natively and under Wine.
#include "foundation/template_values.h"

#include <gtest/gtest.h>

#include <string>

namespace zev {
namespace {

TEST(TemplateValues, ConversionsTakeValuesInOrderAndTheRestIsLiteral) {
    struct Case {
        std::u16string templ;
        std::u16string expected;
    };
    const std::u16string name = u"ZV-4100";
    const Case cases[] = {
        {u"%s has %d inks", u"ZV-4100 has 4 inks"},
        {u"%ls/%ld/%hs", u"ZV-4100/4/-12"},
        {u"100%% %s", u"100% ZV-4100"},
        {u"%x %n %5s %-d %p %", u"%x %n %5s %-d %p %"},  // not conversions of a template: literal
        {u"PopupInk%.2d", u"PopupInkZV-4100"},          // a text is written as it is
        {u"%s %s %s %s %s", u"ZV-4100 4 -12  "},         // missing values are empty
        {u"no conversions", u"no conversions"},
        {u"%.s", u"%.s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FillTemplateValues(c.templ, {name, 4, -12}), c.expected)
            << std::string(c.templ.begin(), c.templ.end());
    }
}

TEST(TemplateValues, NumbersTakeTheLeastDigitsOfAPrecision) {
    EXPECT_EQ(FillTemplateValues(u"%s\\IC_JP\\PopupInk%.2d", {u"P000", 3}), u"P000\\IC_JP\\PopupInk03");
    EXPECT_EQ(FillTemplateValues(u"%.2d|%.2d|%.3d", {100, -5, 7}), u"100|-05|007");
    EXPECT_EQ(FillTemplateValues(L"%d %s", {4294967295u, L"x"}), L"4294967295 x");
}

}  // namespace
}  // namespace zev
