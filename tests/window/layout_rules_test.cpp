// Layout rules of the status window: sub-view configuration per dialog type, frames, captions,
// button types and the percentage.
#include "window/dialog_layout_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zev {
namespace {

// Each expectation string is read one character per view index v, in the order the inner comment
// lists, so every string must hold kSubViewCount characters; types 0 and 7 stand for values the
// rules do not name.
TEST(LayoutRules, ShownAndEnabledViewsPerType) {
    // Per type: which of status, progress, support, ink tank, maintenance, button, tip are shown
    // (ink-view state off) and enabled.
    struct Case {
        int type;
        const char* shown;
        const char* enabled;
    };
    const Case cases[] = {
        {ZEV_DLGTYPE_POPUP, "1011110", "1011110"},
        {ZEV_DLGTYPE_DETAIL, "1011110", "1011110"},
        {ZEV_DLGTYPE_PROGRESS, "0110001", "0111001"},
        {ZEV_DLGTYPE_HIDEPROGRESS, "0111001", "0000000"},
        {0, "1011110", "1011110"},   // unknown types are laid out like detail
        {7, "1011110", "1011110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (size_t v = 0; v < kSubViewCount; ++v) {
            const SubViewConfig& cfg = SubViewConfigFor(c.type, v);
            // Shown is checked with the ink-view state off. For the progress type, index 3 is '0'
            // in "0110001" but '1' in "0111001": its ink tank is enabled yet hidden until the
            // state turns on.
            EXPECT_EQ(IsShownBy(cfg, false), c.shown[v] == '1') << "view " << v;
            EXPECT_EQ(cfg.enabled, c.enabled[v] == '1') << "view " << v;
        }
    }
    // Only the progress type's ink tank view follows the ink-view state.
    EXPECT_TRUE(IsShownBy(SubViewConfigFor(ZEV_DLGTYPE_PROGRESS, kInkTankView), true));
    // Hide-progress shows its ink tank with the state off while its enabled string is all zeros,
    // so shown and enabled are separate flags.
    EXPECT_TRUE(IsShownBy(SubViewConfigFor(ZEV_DLGTYPE_HIDEPROGRESS, kInkTankView), false));
    // Modes of the status, support, ink tank and button views.
    EXPECT_EQ(SubViewConfigFor(ZEV_DLGTYPE_DETAIL, kStatusView).mode, 2);
    EXPECT_EQ(SubViewConfigFor(ZEV_DLGTYPE_PROGRESS, kSupportView).mode, 3);
    EXPECT_EQ(SubViewConfigFor(ZEV_DLGTYPE_HIDEPROGRESS, kButtonView).mode, 4);
    // The pop-up rule sets the button texts and the progress rule does not.
    EXPECT_TRUE(SubViewConfigFor(ZEV_DLGTYPE_POPUP, kButtonView).setButtonTexts);
    EXPECT_FALSE(SubViewConfigFor(ZEV_DLGTYPE_PROGRESS, kButtonView).setButtonTexts);
}

// For pop-up and detail, the main button decides the frame: only kButtonClose leaves close
// enabled. In the progress cases, close is off and minimize is enabled with a box, whatever the
// button.
TEST(LayoutRules, FramePerType) {
    struct Case {
        int type;
        int32_t main;
        bool close, minimize, box;
    };
    const Case cases[] = {
        {ZEV_DLGTYPE_POPUP, kButtonClose, true, false, false},
        {ZEV_DLGTYPE_POPUP, kButtonStop, false, false, false},
        {ZEV_DLGTYPE_DETAIL, kButtonClose, true, false, false},
        {ZEV_DLGTYPE_DETAIL, kButtonCancel, false, false, false},
        {ZEV_DLGTYPE_PROGRESS, kButtonClose, false, true, true},
        {ZEV_DLGTYPE_HIDEPROGRESS, kButtonStop, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.main);
        const FrameRule f = FrameFor(c.type, c.main);
        EXPECT_EQ(f.closeEnabled, c.close);
        EXPECT_EQ(f.minimizeEnabled, c.minimize);
        EXPECT_EQ(f.minimizeBox, c.box);
    }
}

// The job flag only changes the pop-up cancel case: with a job it stays cancel, without one it
// becomes close. Detail turns stop, stop-reset and cancel into close and drops a print sub button.
// It keeps discharge-paper as the main button and keeps the offline-cancel sub button beside
// close.
TEST(LayoutRules, ButtonTypes) {
    struct Case {
        int type;
        int32_t main, sub;
        bool job;
        ButtonTypes expected;
    };
    const Case cases[] = {
        {ZEV_DLGTYPE_POPUP, kButtonStop, 0, false, {kButtonStop, 0}},
        {ZEV_DLGTYPE_POPUP, kButtonCancel, 0, true, {kButtonCancel, 0}},
        {ZEV_DLGTYPE_POPUP, kButtonCancel, 0, false, {kButtonClose, 0}},  // nothing to reset
        {ZEV_DLGTYPE_POPUP, kButtonStop, kButtonPrint, false, {kButtonStop, kButtonPrint}},
        {ZEV_DLGTYPE_DETAIL, kButtonStop, 0, false, {kButtonClose, 0}},
        {ZEV_DLGTYPE_DETAIL, kButtonStopReset, 0, true, {kButtonClose, 0}},
        {ZEV_DLGTYPE_DETAIL, kButtonCancel, 0, true, {kButtonClose, 0}},
        {ZEV_DLGTYPE_DETAIL, kButtonCancel, 0, false, {kButtonClose, 0}},
        {ZEV_DLGTYPE_DETAIL, kButtonStop, kButtonPrint, false, {kButtonClose, 0}},
        {ZEV_DLGTYPE_DETAIL, kButtonClose, kButtonOfflineCancel, false, {kButtonClose, kButtonOfflineCancel}},
        {ZEV_DLGTYPE_DETAIL, kButtonDischargePaper, 0, false, {kButtonDischargePaper, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.main << "/" << c.sub << "/" << c.job);
        // MapButtonTypes takes the sub type and job flag together with the main type, so one call
        // yields both buttons.
        const ButtonTypes b = MapButtonTypes(c.type, c.main, c.sub, c.job);
        EXPECT_EQ(b.main, c.expected.main);
        EXPECT_EQ(b.sub, c.expected.sub);
    }
}

// Detail and pop-up give "title : name" and fall back to the port when the name is empty. Progress
// drops the title, giving "name - port", or only the port when the name is empty.
TEST(LayoutRules, CaptionForms) {
    EXPECT_EQ(MakeCaption(ZEV_DLGTYPE_DETAIL, u"Printer Status", u"ORVIK ZV-4100", u"LPT1:"),
              u"Printer Status : ORVIK ZV-4100");
    EXPECT_EQ(MakeCaption(ZEV_DLGTYPE_POPUP, u"Printer Status", u"", u"IP_10.0.0.5"),
              u"Printer Status : IP_10.0.0.5");
    EXPECT_EQ(MakeCaption(ZEV_DLGTYPE_PROGRESS, u"Printer Status", u"ORVIK ZV-4100", u"LPT1:"),
              u"ORVIK ZV-4100 - LPT1:");
    EXPECT_EQ(MakeCaption(ZEV_DLGTYPE_PROGRESS, u"Printer Status", u"", u"LPT1:"), u"LPT1:");
}

// PercentDone works with a 64-bit product: 50000000 * 100 = 5000000000 exceeds 4294967295 and
// would wrap in 32 bits. Division truncates (1/3 gives 33). A result over 100 is clamped, and a
// zero total gives 0 instead of dividing.
TEST(LayoutRules, PercentageIn64BitsClamped) {
    struct Case {
        uint32_t done, total, percent;
    };
    const Case cases[] = {
        {45, 100, 45},
        {0, 100, 0},
        {100, 100, 100},
        {1, 3, 33},
        {50000000, 100000000, 50},         // done * 100 passes 32 bits
        {0xFFFFFFFFu, 0xFFFFFFFFu, 100},
        {150, 100, 100},                   // more done than the total
        {5, 0, 0},                         // no total
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << "/" << c.total);
        EXPECT_EQ(PercentDone(c.done, c.total), c.percent);
    }
    // PercentCaption puts "(n%) " in front of the caption it is given.
    EXPECT_EQ(PercentCaption(45, u"ORVIK ZV-4100 - LPT1:"), u"(45%) ORVIK ZV-4100 - LPT1:");
}

}  // namespace
}  // namespace zev
