// Rules of the ink meter without windows: operations, categories, levels, colours, marks and the
// geometry of the tank, with the checks on what callers send.
#include "controls/ink_meter_model.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zev::inkmeter {
namespace {

using Record = std::array<std::intptr_t, kRecordSlots>;

// Every slot not listed stays zero. Each listed index must lie below kRecordSlots.
Record MakeRecord(std::initializer_list<std::pair<int, std::intptr_t>> slots) {
    Record r{};
    for (auto [i, v] : slots) r[i] = v;
    return r;
}

// Runs the operations in order on a default State. Apply's result is dropped, so a refused
// operation simply leaves the state as it was.
State After(std::initializer_list<std::pair<std::intptr_t, Record>> ops) {
    State s;
    for (const auto& [op, rec] : ops) Apply(s, op, rec.data());
    return s;
}

TEST(InkMeterModel, InitialStateIsAnEnabledEmptyTransparentMeter) {
    const State s;
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(s.percentText);
    EXPECT_EQ(s.commandId, -1);
    EXPECT_EQ(s.background, 0x808000u);
    EXPECT_FALSE(s.opaque);
    EXPECT_EQ(CategoryOf(s), Category::Single);
    EXPECT_EQ(LevelOf(s), 0);
}

TEST(InkMeterModel, CategoryFollowsDisplayTypeAndSelector) {
    struct Case {
        int type, selector;
        Category expected;
    };
    // Display types 5 to 8 and 20 are split by the selector: 2 and 3 give Pair, 5 and 8 give Quad,
    // 6 and 7 give Multi. Types 0 to 3 and 19 are Single whatever the selector. Types 9 and 12 are
    // Indexed, 13 and 18 Scaled, 28 and 33 Cartridge. Types 17, 4, 26, 34 and -1 have no category.
    const Case cases[] = {
        {0, 1, Category::Single},   {3, 9, Category::Single},     {19, 2, Category::Single},
        {5, 2, Category::Pair},     {8, 3, Category::Pair},       {20, 5, Category::Quad},
        {6, 8, Category::Quad},     {7, 6, Category::Multi},      {6, 7, Category::Multi},
        {9, 4, Category::Indexed},  {12, 4, Category::Indexed},   {13, 1, Category::Scaled},
        {18, 1, Category::Scaled},  {17, 1, Category::None},      {28, 1, Category::Cartridge},
        {33, 1, Category::Cartridge}, {4, 1, Category::None},     {26, 1, Category::None},
        {34, 1, Category::None},    {-1, 1, Category::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CategoryFor(c.type, c.selector), c.expected) << c.type << "/" << c.selector;
}

TEST(InkMeterModel, SingleLevelIsClampedAfterEachChange) {
    for (auto [sent, shown] : {std::pair{130, 100}, {-5, 0}, {40, 40}, {100, 100}}) {
        // Operation 0 sets up a single meter with selector 3. Operation 1 stores slot 1 already
        // clamped to 0..100, and the display type becomes the last operation's number.
        State s = After({{0, MakeRecord({{0, 3}})}, {1, MakeRecord({{1, sent}})}});
        EXPECT_EQ(s.slot[1], shown);
        EXPECT_EQ(LevelOf(s), shown);
        EXPECT_EQ(s.displayType, 1);
    }
    // Low and empty without a record.
    State s = After({{0, MakeRecord({{0, 3}})}, {1, MakeRecord({{1, 60}})}});
    // Low and empty need no record: they show 5 and 0 whatever level came before, here 60.
    EXPECT_TRUE(Apply(s, 2, nullptr));
    EXPECT_EQ(LevelOf(s), 5);
    EXPECT_TRUE(Apply(s, 3, nullptr));
    EXPECT_EQ(LevelOf(s), 0);
}

TEST(InkMeterModel, InitialisingOperationsTakeTheMarkModule) {
    EXPECT_EQ(After({{0, MakeRecord({{0, 2}, {1, 0x7000}})}}).markModule, 0x7000);
    EXPECT_EQ(After({{5, MakeRecord({{0, 6}, {1, 0x7100}})}}).markModule, 0x7100);
    EXPECT_EQ(After({{9, MakeRecord({{0, 20}, {1, 0x7200}})}}).markModule, 0x7200);
    // Operation 13 reads its settings from slots 64 to 68, not slot 1: module, level index, height
    // scale, switch and command id.
    const State s = After({{13, MakeRecord({{0, 4}, {64, 0x7300}, {65, 30}, {66, 80}, {67, 1}, {68, 555}})}});
    EXPECT_EQ(s.markModule, 0x7300);
    EXPECT_EQ(s.levelIndex, 30);
    EXPECT_EQ(s.heightScale, 80);
    EXPECT_EQ(s.switch151, 1);
    EXPECT_EQ(s.commandId, 555);
}

TEST(InkMeterModel, MultiMetersShowTheLowestLevelOfTheirSet) {
    const Record levels = MakeRecord({{2, 70}, {3, 40}, {4, 90}, {5, 20}, {6, 60}, {7, 10}});
    struct Case {
        int set;
        int expected;
    };
    // Set 2: slots 2 and 5; set 3: 3 and 6; sets 5 and 8: slots 2..5; set 6: 2..6; set 7 copies
    // six slots (2..7) and shows the lowest of them.
    for (const Case c : {Case{2, 20}, Case{3, 40}, Case{5, 20}, Case{8, 20}, Case{6, 20}, Case{7, 10}, Case{4, 40}}) {
        // Operation 5 sets up a multi meter with its set in slot 0; operation 6 copies the levels.
        // For set 2, the lowest of slots 2 (70) and 5 (20) is 20; for set 3, the lowest of 40 and
        // 60 is 40.
        const State s = After({{5, MakeRecord({{0, c.set}})}, {6, levels}});
        EXPECT_EQ(LevelOf(s), c.expected) << "set " << c.set;
    }
    // Only five slots are copied for sets other than 7.
    EXPECT_EQ(After({{5, MakeRecord({{0, 6}})}, {6, levels}}).slot[7], 0);
}

TEST(InkMeterModel, LowMultiMeterCopiesOnlyForPairs) {
    const Record levels = MakeRecord({{2, 70}, {3, 40}, {4, 90}, {5, 20}, {6, 60}});
    // For a pair, operation 7 copies the record like operation 6. Slot 2 gets 70 and the level is
    // the lowest of slots 2 and 5, so 20.
    State pair = After({{5, MakeRecord({{0, 2}})}, {7, levels}});
    EXPECT_EQ(pair.slot[2], 70);
    EXPECT_EQ(LevelOf(pair), 20);
    for (int set : {5, 6, 7, 8}) {
        State other = After({{5, MakeRecord({{0, set}})}, {7, levels}});
        // Other sets ignore the record: each of their slots (six for set 7, five otherwise) is set
        // to 5.
        const int n = set == 7 ? 6 : 5;
        for (int i = 2; i < 2 + n; ++i) EXPECT_EQ(other.slot[i], 5) << set;
        EXPECT_EQ(LevelOf(other), 5);
    }
    // Without a record a pair cannot copy: nothing changes; the others need none.
    State s = After({{5, MakeRecord({{0, 2}})}});
    // Refused: the display type stays 5, not 7.
    EXPECT_FALSE(Apply(s, 7, nullptr));
    EXPECT_EQ(s.displayType, 5);
    s = After({{5, MakeRecord({{0, 6}})}});
    EXPECT_TRUE(Apply(s, 7, nullptr));
    EXPECT_EQ(s.slot[2], 5);
}

TEST(InkMeterModel, IndicesOutsideTheLevelSlotsWriteNothingAndShowNoLevel) {
    for (std::intptr_t bad : {std::intptr_t{0}, std::intptr_t{-1}, std::intptr_t{64}, std::intptr_t{138},
                              std::intptr_t{1} << 20}) {
        // The bad number goes into both slot 0 (the indexed meter's selector) and slot 65 (the
        // level index of scaled and cartridge meters), so one record tests both paths.
        Record r = MakeRecord({{0, bad}, {1, 0}, {65, bad}});
        // Indexed meter: the selector names the slot.
        State s;
        // Slot 63 is a marker: a bad index clamped to the last slot would overwrite it.
        s.slot[63] = 33;
        EXPECT_TRUE(Apply(s, 9, r.data()));
        EXPECT_TRUE(Apply(s, 10, r.data()));
        EXPECT_TRUE(Apply(s, 12, nullptr));
        EXPECT_EQ(LevelOf(s), std::nullopt) << bad;
        EXPECT_EQ(s.slot[63], 33);
        // Scaled and cartridge meters: the level index names it.
        for (int init : {13, 28}) {
            State t;
            t.slot[63] = 44;
            EXPECT_TRUE(Apply(t, init, r.data()));
            // Scaled operations 14, 15, 16 and 18 have cartridge counterparts 15 higher: 29, 30,
            // 31 and 33.
            for (int op : {14, 15, 16, 18}) Apply(t, init == 13 ? op : op + 15, r.data());
            EXPECT_EQ(LevelOf(t), std::nullopt) << bad;
            EXPECT_EQ(t.slot[63], 44);
        }
    }
    // Slot 63 is the last valid one; category 1 stops there.
    State s = After({{9, MakeRecord({{0, 63}})}, {10, MakeRecord({{63, 77}})}});
    EXPECT_EQ(LevelOf(s), 77);
    // Set 500 reaches past the slots, yet the lowest level is taken only over 2..63. The 12 in
    // slot 63 is found, so the scan stops there and goes no further.
    State multi = After({{5, MakeRecord({{0, 500}})}});
    for (int i = 2; i < 64; ++i) multi.slot[i] = 50;
    multi.slot[63] = 12;
    EXPECT_EQ(LevelOf(multi), 12);
    State none = After({{5, MakeRecord({{0, 1}})}});  // slots 2 .. 1: no level
    EXPECT_EQ(LevelOf(none), std::nullopt);
}

TEST(InkMeterModel, LevelsBeyondSlot12AreClampedWhenDrawn) {
    // Indexed slot 20 keeps the raw 150, while single slot 1 is clamped when it is stored. The
    // clamp to 0..100 happens in LevelOf.
    State s = After({{9, MakeRecord({{0, 20}})}, {10, MakeRecord({{20, 150}})}});
    EXPECT_EQ(s.slot[20], 150);  // kept as sent
    EXPECT_EQ(LevelOf(s), 100);
    // Scaled meter with level index 40: -20 in slot 40 shows 0.
    s = After({{13, MakeRecord({{0, 1}, {65, 40}})}, {14, MakeRecord({{40, -20}})}});
    EXPECT_EQ(LevelOf(s), 0);
}

TEST(InkMeterModel, OperationsThatReadTheRecordIgnoreNone) {
    // Each of these operations reads its record. With none it returns false and leaves the display
    // type, slot 1 and the module untouched.
    for (int op : {0, 1, 5, 6, 9, 10, 11, 13, 14, 15, 18, 19, 20, 26, 28, 29, 30, 32, 33}) {
        State s = After({{0, MakeRecord({{0, 2}, {1, 0x10}})}, {1, MakeRecord({{1, 50}})}});
        const State before = s;
        EXPECT_FALSE(Apply(s, op, nullptr)) << op;
        EXPECT_EQ(s.displayType, before.displayType) << op;
        EXPECT_EQ(s.slot[1], 50) << op;
        EXPECT_EQ(s.markModule, 0x10) << op;
    }
    // These operations need no record. Each succeeds on a default state and sets the display type
    // to its own number.
    for (int op : {2, 3, 4, 8, 12, 16, 17, 21, 27, 31}) {
        State s;
        EXPECT_TRUE(Apply(s, op, nullptr)) << op;
        EXPECT_EQ(s.displayType, op);
    }
}

TEST(InkMeterModel, MarksFollowTheDisplayTypeAndSwitches) {
    struct Case {
        int type;
        int on, error;  // slots 153 and 152
        Mark expected;
    };
    // Types 2, 7, 11, 15 and 30 always warn, and 3, 8, 12, 16 and 31 always show an error. On the
    // switched types (18, 19, 32, 33), markOn 0 gives no mark; otherwise any nonzero error slot
    // gives Error, else Warning. Types 1, 14 and 20 never mark.
    const Case cases[] = {
        {2, 0, 0, Mark::Warning},  {7, 0, 0, Mark::Warning},  {11, 0, 0, Mark::Warning}, {15, 0, 0, Mark::Warning},
        {30, 0, 0, Mark::Warning}, {3, 0, 0, Mark::Error},    {8, 0, 0, Mark::Error},    {12, 0, 0, Mark::Error},
        {16, 0, 0, Mark::Error},   {31, 0, 0, Mark::Error},   {33, 1, 0, Mark::Warning}, {33, 1, 4, Mark::Error},
        {33, 2, 0, Mark::Warning}, {33, 0, 1, Mark::None},    {18, 1, 0, Mark::Warning}, {19, 3, 1, Mark::Error},
        {20, 0, 0, Mark::None},    {32, 1, 1, Mark::Error},   {1, 1, 1, Mark::None},     {14, 1, 1, Mark::None},
    };
    for (const Case& c : cases) {
        State s;
        s.displayType = c.type;
        s.markOn = c.on;
        s.markError = c.error;
        EXPECT_EQ(MarkOf(s), c.expected) << c.type << " " << c.on << " " << c.error;
        // A disabled meter shows no mark, whatever its type and switches.
        s.enabled = false;
        EXPECT_EQ(MarkOf(s), Mark::None);
    }
}

TEST(InkMeterModel, MeterColoursPerSelectorAndCopy) {
    const std::uint32_t expected[] = {0,        0x000000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFF80, 0xFF80FF, 0x008080,
                                      0x808080, 0x5000FF, 0xFF0050, 0xC0C0C0, 0xC4C4C4, 0x0096FF, 0x00FF3C, 0};
    // Selectors 0 and 15 give 0. The core table differs from the full one only at selectors 13 and
    // 14, where it gives 0.
    for (int sel = 0; sel < 16; ++sel) {
        State s = After({{0, MakeRecord({{0, sel}})}});
        EXPECT_EQ(MeterColour(s, Colours::Full), expected[sel]) << sel;
        EXPECT_EQ(MeterColour(s, Colours::Core), sel == 13 || sel == 14 ? 0u : expected[sel]) << sel;
    }
    // Light grey for colour 1 only in display type 18 with the alternative switch.
    State s = After({{13, MakeRecord({{0, 1}, {65, 2}})}, {27, {}}, {18, MakeRecord({{2, 50}})}});
    EXPECT_EQ(MeterColour(s, Colours::Core), 0xC0C0C0u);
    // Operation 14 makes display type 14, and colour 1 is 0 again.
    Apply(s, 14, MakeRecord({{2, 50}}).data());
    EXPECT_EQ(MeterColour(s, Colours::Core), 0u);
    // A disabled meter is black, and its levels 1 .. 12 are gone.
    s = After({{0, MakeRecord({{0, 3}})}, {1, MakeRecord({{1, 50}})}});
    // Disabling clears slot 1, so enabling again shows 0, not the 50 sent before.
    Enable(s, false);
    EXPECT_EQ(MeterColour(s, Colours::Full), 0u);
    EXPECT_EQ(s.slot[1], 0);
    EXPECT_EQ(LevelOf(s), std::nullopt);
    Enable(s, true);
    EXPECT_EQ(LevelOf(s), 0);
}

TEST(InkMeterModel, SegmentsFollowTheInkSets) {
    struct Case {
        int set;
        std::vector<std::uint32_t> colours;
    };
    const Case cases[] = {
        {2, {0xFFFF00, 0xFFFF80}},
        {3, {0xFF00FF, 0xFF80FF}},
        {5, {0xFFFF00, 0x00FFFF, 0x000000, 0xFF00FF}},
        {8, {0x000000, 0xFF00FF, 0xFFFF00, 0x00FFFF}},
        {6, {0xFFFF00, 0xFFFF80, 0xFF00FF, 0xFF80FF, 0x00FFFF}},
        {7, {0xFFFF00, 0xFFFF80, 0xFF00FF, 0xFF80FF, 0x008080, 0x00FFFF}},
        {4, {0x00FFFF, 0xFFFFFF, 0xFFFFFF}},
    };
    for (const Case& c : cases) {
        // Each set lists one colour per strip: 2 for a pair, 4 for sets 5 and 8 in different
        // orders, 5 for set 6 and 6 for set 7. Set 4 has 3, two of them 0xFFFFFF.
        const State s = After({{5, MakeRecord({{0, c.set}})}});
        std::uint32_t got[kLevelSlots];
        // Segments fills at most the given capacity and returns how many it wrote.
        const int n = Segments(s, got, kLevelSlots);
        EXPECT_EQ(std::vector<std::uint32_t>(got, got + n), c.colours) << "set " << c.set;
    }
    // This single meter yields no segments into a null buffer of capacity 0.
    EXPECT_EQ(Segments(After({{0, MakeRecord({{0, 2}})}}), nullptr, 0), 0);
}

TEST(InkMeterModel, OpaqueBackgroundAndTextSwitches) {
    // Operation 26 makes the meter opaque, with its background colour taken from slot 0.
    State s = After({{26, MakeRecord({{0, 0x123456}})}});
    EXPECT_TRUE(s.opaque);
    EXPECT_EQ(s.background, 0x123456u);
    // Scaled operation 15 takes the percent text switch from slot 67 (0 off, 1 on). Operation 17
    // turns it off without a record.
    s = After({{13, MakeRecord({{0, 1}, {65, 3}})}, {15, MakeRecord({{3, 30}, {67, 0}})}});
    EXPECT_FALSE(s.percentText);
    Apply(s, 15, MakeRecord({{3, 30}, {67, 1}}).data());
    EXPECT_TRUE(s.percentText);
    Apply(s, 17, nullptr);
    EXPECT_FALSE(s.percentText);
    // Cartridge operation 33 with 1 in slots 67 and 68 leaves the text off. It clamps slot 1 from
    // 140 to 100, stores 60 at level index 3 and shows the error mark.
    s = After({{28, MakeRecord({{0, 1}, {65, 3}})}, {33, MakeRecord({{1, 140}, {3, 60}, {67, 1}, {68, 1}})}});
    EXPECT_FALSE(s.percentText);
    EXPECT_EQ(s.slot[1], 100);
    EXPECT_EQ(s.slot[3], 60);
    EXPECT_EQ(MarkOf(s), Mark::Error);
}

TEST(InkMeterModel, PointerSizedSlotsSaturateInsteadOfWrapping) {
    // Where intptr_t is 32 bits, no value beyond 32 bits can be sent, so there is nothing to
    // check.
    if constexpr (sizeof(std::intptr_t) == 8) {
        // 2^32 + 20 would read as 20 if cut to 32 bits.
        const State s = After({{0, MakeRecord({{0, 2}})}, {1, MakeRecord({{1, (std::intptr_t{1} << 32) + 20}})}});
        EXPECT_EQ(LevelOf(s), 100);
    }
}

TEST(InkMeterModel, TankGeometryFollowsTheUnitAndUsableHeight) {
    struct Case {
        int type;
        Box client;
        int left, right;  // narrowed frame
        int d, f;
        int level, line;
    };
    // Unit d = min(height / 10 + 1, narrowed width / 7 + 1), and the top face is 3d / 2. Usable
    // height f = bottom - top face - top - 2. LevelLine(v) = (100 - v) * f / 100 + top + 3d / 2.
    // Only single meters are narrowed; types 6 and 10 keep the client's width.
    const Case cases[] = {
        // Single meters lose a quarter of the width on each side: 60 wide -> 15 .. 45.
        {1, {0, 0, 60, 100}, 15, 45, 5, 91, 40, 61},
        // d = min(100 / 10 + 1, 30 / 7 + 1) = 5, f = 100 - 7 - 0 - 2 = 91; (100 - 40) * 91 / 100 + 7 = 61.
        {6, {0, 0, 40, 120}, 0, 40, 6, 109, 25, 90},
        // d = min(13, 6) = 6, f = 120 - 9 - 2 = 109; 75 * 109 / 100 + 9 = 90.
        {10, {10, 20, 80, 60}, 10, 80, 5, 31, 100, 27},
        // d = min(5, 11) = 5, f = 60 - 7 - 20 - 2 = 31; level 100 at the top of the face (27).
    };
    for (const Case& c : cases) {
        State s;
        s.displayType = c.type;
        const Geometry g = ComputeGeometry(s, c.client);
        EXPECT_TRUE(g.drawable);
        EXPECT_EQ(g.frame.left, c.left);
        EXPECT_EQ(g.frame.right, c.right);
        EXPECT_EQ(g.unit, c.d);
        EXPECT_EQ(g.usable, c.f);
        // Front face, first case: x from 15 + 5 = 20 to 45 - 2 - 5 = 38, y from 7 to 98. Its
        // bottom is client.bottom - 2, and its top plus f also reaches the bottom.
        EXPECT_EQ(g.front.left, c.left + 5);
        EXPECT_EQ(g.front.right, c.right - 2 - c.d);
        EXPECT_EQ(g.front.top, c.client.top + 3 * c.d / 2);
        EXPECT_EQ(g.front.bottom, c.client.bottom - 2);
        EXPECT_EQ(g.LevelLine(c.level), c.line);
        EXPECT_EQ(g.LevelLine(0), g.front.bottom);
        // The five ticks run from the face's top to its top plus f; ticksY[4] is 98 in the first
        // case.
        EXPECT_EQ(g.ticksY[0], g.front.top);
        EXPECT_EQ(g.ticksY[4], g.front.top + c.f);
    }
}

TEST(InkMeterModel, ScaledAndCartridgeGeometry) {
    // Height scale 50 halves f. The face then ends at top + f (53), not at client.bottom - 2.
    State scaled = After({{13, MakeRecord({{0, 1}, {65, 2}, {66, 50}})}});
    Geometry g = ComputeGeometry(scaled, Box{0, 0, 40, 100});
    // d = min(11, 6) = 6, f = (100 - 9 - 2) * 50 / 100 = 44.
    EXPECT_EQ(g.usable, 44);
    EXPECT_EQ(g.front.bottom, 9 + 44);
    State cart = After({{28, MakeRecord({{0, 1}, {65, 2}})}});
    g = ComputeGeometry(cart, Box{0, 0, 30, 80});
    // The cartridge body is 3 .. 26 on a 30-wide client. It has no top face: the level line is
    // measured from the client's top over the full 80 rows.
    EXPECT_TRUE(g.cartridge);
    EXPECT_EQ(g.front.left, 3);
    EXPECT_EQ(g.front.right, 26);
    EXPECT_EQ(g.LevelLine(25), 60);  // (100 - 25) * 80 / 100
    g = ComputeGeometry(cart, Box{0, 0, 7, 80});  // not wider than 7: not narrowed
    EXPECT_EQ(g.front.left, 0);
    EXPECT_EQ(g.front.right, 7);
}

TEST(InkMeterModel, TinyClientsAreNotDrawn) {
    State s;
    // A height of 3 or 0, a width of 6, an empty box and an inverted box (right and bottom below
    // left and top) are all too small to draw.
    for (const Box b : {Box{0, 0, 40, 3}, Box{0, 0, 40, 0}, Box{0, 0, 6, 100}, Box{0, 0, 0, 0}, Box{5, 5, 2, 2}}) {
        EXPECT_FALSE(ComputeGeometry(s, b).drawable) << b.right << "x" << b.bottom;
    }
    // A negative height scale leaves a scaled meter nothing to draw.
    State scaled = After({{13, MakeRecord({{0, 1}, {65, 2}, {66, -50}})}});
    EXPECT_FALSE(ComputeGeometry(scaled, Box{0, 0, 40, 100}).drawable);
}

}  // namespace
}  // namespace zev::inkmeter
