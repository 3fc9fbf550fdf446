// Track bar rules without a window: range operations, layout, moves, drag and key repeat states.
#include "controls/track_bar_model.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace zev;

// Packs the low value into the low 16 bits and the high value above them, so Packed(10, 50) = (50
// << 16) | 10 = 3276810; operation 0 reads a range in this form.
constexpr int64_t Packed(int32_t low, int32_t high) { return (int64_t{high} << 16) | low; }

// Builds a bar with a client size and a range, the starting point of most cases below; the layout
// is given before operation 0 sets the range.
CTrackBarModel Bar(int32_t width, int32_t height, int32_t min, int32_t max) {
    CTrackBarModel bar;
    bar.Layout(width, height);
    bar.Operate(0, Packed(min, max));
    return bar;
}

// Operation 9 reads back the maximum and operation 3 the position, so each case checks both ends
// of the range as operation 0 left them.
TEST(TrackBarModel, RangeOperations) {
    struct Case {
        int32_t min, max;           // operation 0
        int32_t wantMin, wantMax;
    };
    const Case cases[] = {
        {10, 50, 10, 50},
        {5, 5, 0, 1},      // equal values become 0 .. 1
        {0, 65535, 0, 65535},
        {50, 10, 50, 51},  // a maximum below the minimum keeps the minimum with one step
    };
    for (const Case& c : cases) {
        CTrackBarModel bar = Bar(200, 30, c.min, c.max);
        EXPECT_EQ(bar.Operate(9, 0).nResult, c.wantMax) << c.min << ".." << c.max;
        EXPECT_EQ(bar.Operate(3, 0).nResult, c.wantMin) << "position starts at the minimum";
        EXPECT_EQ(bar.Minimum(), c.wantMin);
    }
}

// With a 200 x 30 client the thumb sits at the 12-pixel left margin, and every move or drag
// reports no change.
TEST(TrackBarModel, NoRangeYetMeansNoSteps) {
    // Before the first range operation there is nothing to divide by and nowhere to move.
    CTrackBarModel bar;
    bar.Layout(200, 30);
    EXPECT_EQ(bar.Operate(9, 0).nResult, 0);
    EXPECT_EQ(bar.ThumbX(), 12);
    EXPECT_FALSE(bar.DragTo(150));
    EXPECT_FALSE(bar.Move(TrackMove::ToMax));
    EXPECT_FALSE(bar.PageToward(150));
    EXPECT_EQ(bar.Position(), 0);
}

// Operation 2 sets the position and operation 8 the maximum. A maximum of 10, 3 or -100 with
// minimum 10 leaves the range at one step, so the maximum becomes 11 and the thumb stays on the
// channel.
TEST(TrackBarModel, SetMaximumKeepsMinimumAndAtLeastOneStep) {
    CTrackBarModel bar = Bar(200, 30, 10, 50);
    bar.Operate(2, 40);
    bar.Operate(8, 30);
    EXPECT_EQ(bar.Minimum(), 10);
    EXPECT_EQ(bar.Maximum(), 30);
    EXPECT_EQ(bar.Position(), 30) << "a position past the new maximum moves to it";
    for (int64_t max : {10, 3, -100}) {
        bar.Operate(8, max);
        EXPECT_EQ(bar.Minimum(), 10) << max;
        EXPECT_EQ(bar.Range(), 1) << max;
        EXPECT_GE(bar.ThumbX(), bar.Metrics().nLeftMargin);
    }
}

// Operation 2 takes only values inside 10..50 and puts any other at the minimum. Operation 5
// returns 1 for a value inside the range and stores it relative to the minimum (20 gives 10, 50
// gives 40, 10 gives 0); outside it returns 0 and clears the selection to -1. The position stays
// at 10 throughout.
TEST(TrackBarModel, PositionAndSelection) {
    CTrackBarModel bar = Bar(200, 30, 10, 50);
    struct Case {
        uint32_t op;
        int64_t value;
        int64_t result;
        int32_t position, selection;
    };
    const Case steps[] = {
        {2, 25, 0, 25, -1}, {2, 50, 0, 50, -1}, {2, 51, 0, 10, -1},  // outside: the minimum
        {2, 30, 0, 30, -1}, {2, 9, 0, 10, -1},  {5, 20, 1, 10, 10},
        {5, 50, 1, 10, 40}, {5, 51, 0, 10, -1}, {5, 10, 1, 10, 0},
        {5, 3, 0, 10, -1},  {10, 99, 0, 10, -1}, {12, 1, 0, 10, -1},  // unknown operations
    };
    for (const Case& c : steps) {
        EXPECT_EQ(bar.Operate(c.op, c.value).nResult, c.result) << c.op << " " << c.value;
        EXPECT_EQ(bar.Position(), c.position) << c.op << " " << c.value;
        EXPECT_EQ(bar.Selection(), c.selection) << c.op << " " << c.value;
    }
}

// With page size 4 from 0 to 10, pages go 0, 4, 8 and then stop at 10 instead of 12. A move
// already at its end returns false; from 10 a line down gives 9, a page down 5 and ToMin 0.
TEST(TrackBarModel, MovesStopAtTheEnds) {
    CTrackBarModel bar = Bar(200, 30, 0, 10);
    bar.Operate(1, 4);  // page size
    struct Case {
        TrackMove move;
        bool moved;
        int32_t position;
    };
    const Case steps[] = {
        {TrackMove::LineToMin, false, 0}, {TrackMove::PageToMin, false, 0}, {TrackMove::ToMin, false, 0},
        {TrackMove::PageToMax, true, 4},  {TrackMove::PageToMax, true, 8},  {TrackMove::PageToMax, true, 10},
        {TrackMove::PageToMax, false, 10}, {TrackMove::LineToMax, false, 10}, {TrackMove::ToMax, false, 10},
        {TrackMove::LineToMin, true, 9},  {TrackMove::PageToMin, true, 5},  {TrackMove::ToMin, true, 0},
        {TrackMove::ToMax, true, 10},
    };
    for (const Case& c : steps) {
        EXPECT_EQ(bar.Move(c.move), c.moved) << static_cast<int>(c.move) << " at " << bar.Position();
        EXPECT_EQ(bar.Position(), c.position);
    }
    // Operation 7 steps by one and reports a move only when there was one.
    EXPECT_TRUE(bar.Operate(7, 0).bMoved);
    EXPECT_EQ(bar.Position(), 9);
    EXPECT_TRUE(bar.Operate(7, 1).bMoved);
    EXPECT_FALSE(bar.Operate(7, 1).bMoved);
    EXPECT_FALSE(bar.Operate(7, 2).bMoved);
    EXPECT_EQ(bar.Position(), 10);
}

// Heights 30 and 23 use the larger metrics: channel at y 10, margin 12 and length width minus 36
// (200 gives 164). Height 22 uses the smaller ones: y 7, margin 7 and length width minus 21 (200
// gives 179).
TEST(TrackBarModel, LayoutByClientSize) {
    struct Case {
        int32_t width, height;
        int32_t channelY, channelLength, leftMargin;
    };
    const Case cases[] = {
        {200, 30, 10, 200 - 10 - 14 - 12, 12},
        {200, 23, 10, 164, 12},
        {200, 22, 7, 200 - 6 - 8 - 7, 7},
        {30, 30, 10, 1, 12},  // narrower than margins and thumb: one pixel, never 0 or less
        {0, 0, 7, 1, 7},
    };
    for (const Case& c : cases) {
        CTrackBarModel bar = Bar(c.width, c.height, 0, 100);
        EXPECT_EQ(bar.ChannelY(), c.channelY) << c.width << "x" << c.height;
        EXPECT_EQ(bar.ChannelLength(), c.channelLength) << c.width << "x" << c.height;
        EXPECT_EQ(bar.StepX(0), c.leftMargin);
        EXPECT_EQ(bar.StepX(100), c.leftMargin + c.channelLength);
        bar.Move(TrackMove::ToMax);
        // After ToMax, a drag far left of the channel lands on the minimum and counts as a move.
        EXPECT_TRUE(bar.DragTo(-50));
        EXPECT_EQ(bar.Position(), 0);
    }
}

// The spacing of the short ticks is the smallest multiple of the frequency whose ticks are no
// closer than a pixel: the search it replaces, for small ranges, and computed for the largest.
TEST(TrackBarModel, TickSpacingKeepsTicksAPixelApart) {
    // Operation 8 sets the maximum, operation 4 with 1 shows the ticks and operation 6 sets the
    // frequency. The hidden bar below skips operation 4 and gets no spacing.
    struct Case {
        int32_t width, maximum, frequency;
        int64_t spacing;  // -1: as the step-by-step search finds it
    };
    // A width of 66 gives a 30-pixel channel, and 2147483647 / 31 = 69273666, so 69273667 is the
    // first spacing with 2147483647 / spacing <= 30. A width of 30 gives one pixel, so the spacing
    // is 2^30, where the quotient is 1.
    const Case cases[] = {
        {200, 10, 1, -1},   {200, 10, 3, -1},   {66, 100, 1, -1},   {66, 100, 7, -1},  {66, 31, 1, -1},
        {66, 30, 1, -1},    {30, 1000, 1, -1},  {0, 999, 4, -1},    {200, 65535, 1, -1},
        {66, 0x7FFFFFFF, 1, 69273667},          // 30 pixels: 2^31 - 1 / 31, plus one
        {30, 0x7FFFFFFF, 1, 1073741824},        // one pixel: half the range
        {66, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {200, 10, 0, 0},    {200, 10, -2, 0},   // no frequency: no short ticks
    };
    for (const Case& c : cases) {
        CTrackBarModel bar = Bar(c.width, 30, 0, 1);
        bar.Operate(8, c.maximum);
        bar.Operate(4, 1);
        bar.Operate(6, c.frequency);
        int64_t want = c.spacing;
        // Steps in multiples of the frequency until the integer quotient of range by spacing fits
        // the channel length. This runs only for the small ranges, since for 2^31 - 1 it would
        // take millions of rounds.
        if (want < 0) {
            want = c.frequency;
            while (bar.Range() / want > bar.ChannelLength()) want += c.frequency;
        }
        EXPECT_EQ(bar.TickSpacing(), want) << c.width << " " << c.maximum << " " << c.frequency;
        if (want > 0) EXPECT_LE(bar.Range() / want, bar.ChannelLength());
    }
    CTrackBarModel hidden = Bar(200, 30, 0, 10);
    hidden.Operate(6, 1);
    EXPECT_EQ(hidden.TickSpacing(), 0) << "ticks not shown";
}

// For range 41 on a 164-pixel channel the widest allowed gap is 164 / 41 + 1 = 5. For range 1000
// it is 1, and gaps of 0 are allowed.
TEST(TrackBarModel, StepsSpreadEvenly) {
    // Every step's thumb position lies at or right of the one before, and steps never lie more
    // than one pixel further apart than the average.
    for (int32_t range : {1, 3, 7, 41, 164, 165, 1000}) {
        CTrackBarModel bar = Bar(200, 30, 0, range);
        const int32_t length = bar.ChannelLength();
        const int32_t widest = length / range + 1;
        for (int32_t s = 1; s <= range; ++s) {
            const int32_t gap = bar.StepX(s) - bar.StepX(s - 1);
            EXPECT_GE(gap, 0) << range << " step " << s;
            EXPECT_LE(gap, widest) << range << " step " << s;
        }
    }
}

// Each range that fits in the channel gives every step its own pixel, so a drag onto StepX(s) must
// land on s. For every range, drags 20 pixels past either end stop at the end steps.
TEST(TrackBarModel, DragGoesToNearestStep) {
    for (int32_t range : {1, 4, 9, 10, 37, 164, 500}) {
        CTrackBarModel bar = Bar(200, 30, 0, range);
        if (range <= bar.ChannelLength()) {
            for (int32_t s = 0; s <= range; ++s) {
                bar.DragTo(bar.StepX(s));
                EXPECT_EQ(bar.Step(), s) << "range " << range;
            }
        }
        bar.DragTo(bar.StepX(0) - 20);
        EXPECT_EQ(bar.Step(), 0) << range;
        bar.DragTo(bar.StepX(range) + 20);
        EXPECT_EQ(bar.Step(), range) << range;
    }
    // Two steps 41 pixels apart: 20 pixels right of the lower is nearer to it, the middle
    // (tie) goes to the upper step.
    CTrackBarModel bar = Bar(200, 30, 0, 4);  // channel 164: steps at 12, 53, 94, 135, 176
    ASSERT_EQ(bar.StepX(1), 53);
    ASSERT_EQ(bar.StepX(2), 94);
    bar.DragTo(53 + 20);
    EXPECT_EQ(bar.Step(), 1);
    EXPECT_TRUE(bar.DragTo(53 + 21));
    EXPECT_EQ(bar.Step(), 2);
    // A drag onto the step already current returns false.
    EXPECT_FALSE(bar.DragTo(94)) << "no move, no change";
    // Width 78 minus 36 gives a 42-pixel channel with steps 21 apart, so the midpoint from 12 is
    // 22.5: 22 stays on step 0 and 23 goes to step 1.
    CTrackBarModel even = Bar(42 + 36, 30, 0, 2);  // channel 42: steps at 12, 33, 54
    even.DragTo(12 + 10);
    EXPECT_EQ(even.Step(), 0);
    even.DragTo(12 + 11);
    EXPECT_EQ(even.Step(), 1);
    even.DragTo(33 + 10);
    EXPECT_EQ(even.Step(), 1);
    even.DragTo(33 + 11);
    EXPECT_EQ(even.Step(), 2);
    // Steps 20 apart put 22 exactly between 12 and 32, and that tie goes to the upper step.
    CTrackBarModel tie = Bar(40 + 36, 30, 0, 2);  // channel 40: steps at 12, 32, 52
    tie.DragTo(22);
    EXPECT_EQ(tie.Step(), 1) << "halfway between two steps goes up";
}

// The 30-high bar has a thumb 5 pixels each side of x 12, from y 2 to 22. The 20-high bar has one
// 3 each side of x 7, from y 2 to 15. InThumb counts the right and bottom edges (10 and 15) as
// inside, but not 11, 16 or y 1.
TEST(TrackBarModel, ThumbRectangleByMetrics) {
    CTrackBarModel tall = Bar(200, 30, 0, 10);
    int32_t r[4];
    tall.ThumbRect(r);
    EXPECT_EQ(r[0], 12 - 5);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 12 + 5);
    EXPECT_EQ(r[3], 22);
    CTrackBarModel low = Bar(200, 20, 0, 10);
    low.ThumbRect(r);
    EXPECT_EQ(r[0], 7 - 3);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 7 + 3);
    EXPECT_EQ(r[3], 15);
    EXPECT_TRUE(low.InThumb(4, 2));
    EXPECT_TRUE(low.InThumb(10, 15));
    EXPECT_FALSE(low.InThumb(11, 10));
    EXPECT_FALSE(low.InThumb(7, 16));
    EXPECT_FALSE(low.InThumb(7, 1));
}

// With page 10 at position 50, a click right of the thumb pages up to 60 and a click left pages
// back to 50.
TEST(TrackBarModel, ClickBesideTheThumbPagesTowardIt) {
    CTrackBarModel bar = Bar(200, 30, 0, 100);
    bar.Operate(1, 10);
    bar.Operate(2, 50);
    EXPECT_TRUE(bar.PageToward(bar.ThumbX() + 30));
    EXPECT_EQ(bar.Position(), 60);
    EXPECT_TRUE(bar.PageToward(bar.ThumbX() - 30));
    EXPECT_EQ(bar.Position(), 50);
}

TEST(TrackBarModel, ArrowKeyRepeatStates) {
    // These are the Windows virtual key codes for the left, right and down arrows.
    constexpr uint32_t kLeft = 0x25, kRight = 0x27, kDown = 0x28;
    CTrackBarModel bar;
    struct Step {
        char what;  // d: key down, r: repeated key down, u: key up
        uint32_t key;
        int32_t direction;
        int32_t lineMove;
        bool startTimer;
        bool stopTimer;
        TrackKeyState state;
        int32_t repeat;
    };
    // The first press moves one line and the first repeat starts the timer without a line move.
    // Pressing left while right repeats only flips the direction to -1. Releasing right keeps that
    // state, and releasing left stops the timer. From Idle, a repeat that arrives first moves one
    // line and enters Down.
    const Step steps[] = {
        {'d', kRight, 1, 1, false, false, TrackKeyState::Down, 0},
        {'r', kRight, 1, 0, true, false, TrackKeyState::Repeating, 1},
        {'r', kRight, 1, 0, false, false, TrackKeyState::Repeating, 1},
        {'d', kLeft, -1, 0, false, false, TrackKeyState::Switched, -1},  // switches the repeat
        {'u', kRight, 1, 0, false, false, TrackKeyState::Switched, -1},  // not the repeated key
        {'u', kLeft, -1, 0, false, true, TrackKeyState::Idle, 0},
        {'d', kDown, 1, 1, false, false, TrackKeyState::Down, 0},
        {'d', kLeft, -1, -1, false, false, TrackKeyState::Down, 0},  // another key, not repeating
        {'u', kLeft, -1, 0, false, true, TrackKeyState::Idle, 0},
        {'r', kLeft, -1, -1, false, false, TrackKeyState::Down, 0},  // a repeat seen first moves once
    };
    int n = 0;
    for (const Step& s : steps) {
        if (s.what == 'u') {
            EXPECT_EQ(bar.ArrowUp(s.key), s.stopTimer) << "step " << n;
        } else {
            const TrackKeyAction a = bar.ArrowDown(s.key, s.direction, s.what == 'r');
            EXPECT_EQ(a.nLineMove, s.lineMove) << "step " << n;
            EXPECT_EQ(a.bStartTimer, s.startTimer) << "step " << n;
        }
        EXPECT_EQ(bar.KeyState(), s.state) << "step " << n;
        EXPECT_EQ(bar.RepeatDirection(), s.repeat) << "step " << n;
        ++n;
    }
}

// The notice carries the absolute position 260, not its offset from the minimum 100.
TEST(TrackBarModel, NoticeForms) {
    CTrackBarModel bar = Bar(200, 30, 100, 300);
    bar.Operate(2, 260);
    const uintptr_t hwnd = 0x1234;
    TrackScrollNotice legacy = bar.Notice(hwnd);
    // The first form leaves wParam 0 and packs the window value above the position in lParam:
    // (0x1234 << 16) | 260.
    EXPECT_EQ(legacy.wParam, 0u);
    EXPECT_EQ(legacy.lParam, (uintptr_t{0x1234} << 16) | 260u);
    // After operation 11 the position moves into wParam as 0x80000 + 260, and lParam holds the
    // window value alone.
    EXPECT_EQ(bar.Operate(11, 0).nResult, 0);
    TrackScrollNotice coded = bar.Notice(hwnd);
    EXPECT_EQ(coded.wParam, 0x80000u + 260u);
    EXPECT_EQ(coded.lParam, hwnd);
}

}  // namespace
