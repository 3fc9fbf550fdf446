/*
 * Holds the ink meter's model. Apply maps a WM_USER operation number through kOperations to an
 * Effect, copies slots of the sender's record into State, and clamps the level slots to 0 .. 100;
 * Enable zeroes the levels when the meter is disabled. The queries read that State. CategoryFor
 * groups operation numbers together with the selector in slot 0. LevelOf, MarkOf, MeterColour and
 * Segments then derive from the category what the painter and the screen reader show.
 * ComputeGeometry turns a client box into the tank's frame, front face, usable height and tick
 * rows, and LevelLine uses these to place the fill line.
 */
#include "controls/ink_meter_model.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zev::inkmeter {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0x00FFFF;

// Meter colours by selector 0 .. 14 (0 and anything unlisted: black).
constexpr std::array<std::uint32_t, 15> kMeterColours = {
    kBlack,   0x000000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFF80, 0xFF80FF, 0x008080,
    0x808080, 0x5000FF, 0xFF0050, 0xC0C0C0, 0xC4C4C4, 0x0096FF, 0x00FF3C,
};
// Used only for selector 1 under operation 18 with the alternative colour switched on (see
// MeterColour).
constexpr std::uint32_t kAltBlack = 0xC0C0C0;

// Segment colours of the multi meters by ink set. After the listed ones comes yellow, then white;
// sets 2 and 3 go on with white at once.
struct SegmentSet {
    std::int32_t set;
    // Whether the first segment past the listed colours is yellow instead of white.
    bool yellowAfter;
    // How many entries of colours are used.
    int count;
    std::uint32_t colours[5];
};
// Segments looks a set up by the selector in slot 0; an unlisted selector gets yellow first, then
// white.
constexpr SegmentSet kSegmentSets[] = {
    {2, false, 2, {0xFFFF00, 0xFFFF80}},
    {3, false, 2, {0xFF00FF, 0xFF80FF}},
    {5, true, 4, {0xFFFF00, 0x00FFFF, 0x000000, 0xFF00FF}},
    {6, true, 4, {0xFFFF00, 0xFFFF80, 0xFF00FF, 0xFF80FF}},
    {7, true, 5, {0xFFFF00, 0xFFFF80, 0xFF00FF, 0xFF80FF, 0x008080}},
    {8, true, 3, {0x000000, 0xFF00FF, 0xFFFF00}},
};

// What an operation reads and does. Each entry names its effect; Apply runs the effect.
enum class Effect {
    None, InitSingle, SetSingle, SingleLow, SingleEmpty, InitMulti, CopyMulti, CopyMultiOrLow,
    ClearMulti, InitIndexed, CopySelected, ClearSelected, InitScaled, CopyIndexed, CopyIndexedText,
    ClearIndexed, TextOff, CopyIndexedMark, SetSingleMark, CopyMultiMark, Opaque, AltColour,
    CopyIndexedMarkNoText,
};
struct Operation {
    Effect effect;
    bool clamps;  // clamps slots 1 .. 12 afterwards
};
// Indexed by operation number. Apply treats numbers beyond the table as Effect::None with
// clamping, and several numbers share one effect.
constexpr Operation kOperations[] = {
    /* 0 */ {Effect::InitSingle, true},      /* 1 */ {Effect::SetSingle, true},
    /* 2 */ {Effect::SingleLow, false},      /* 3 */ {Effect::SingleEmpty, false},
    /* 4 */ {Effect::None, false},           /* 5 */ {Effect::InitMulti, true},
    /* 6 */ {Effect::CopyMulti, true},       /* 7 */ {Effect::CopyMultiOrLow, true},
    /* 8 */ {Effect::ClearMulti, false},     /* 9 */ {Effect::InitIndexed, true},
    /* 10 */ {Effect::CopySelected, true},   /* 11 */ {Effect::CopySelected, true},
    /* 12 */ {Effect::ClearSelected, false}, /* 13 */ {Effect::InitScaled, true},
    /* 14 */ {Effect::CopyIndexed, true},    /* 15 */ {Effect::CopyIndexedText, true},
    /* 16 */ {Effect::ClearIndexed, false},  /* 17 */ {Effect::TextOff, false},
    /* 18 */ {Effect::CopyIndexedMark, true}, /* 19 */ {Effect::SetSingleMark, true},
    /* 20 */ {Effect::CopyMultiMark, true},  /* 21 */ {Effect::None, true},
    /* 22 */ {Effect::None, true},           /* 23 */ {Effect::None, true},
    /* 24 */ {Effect::None, true},           /* 25 */ {Effect::None, true},
    /* 26 */ {Effect::Opaque, false},        /* 27 */ {Effect::AltColour, false},
    /* 28 */ {Effect::InitScaled, true},     /* 29 */ {Effect::CopyIndexed, true},
    /* 30 */ {Effect::CopyIndexedText, true}, /* 31 */ {Effect::ClearIndexed, true},
    /* 32 */ {Effect::CopyIndexedMark, true}, /* 33 */ {Effect::CopyIndexedMarkNoText, true},
};

// Effects that read the source record (CopyMultiOrLow only in category 2).
bool ReadsRecord(Effect e) {
    switch (e) {
    case Effect::None: case Effect::SingleLow: case Effect::SingleEmpty: case Effect::ClearMulti:
    case Effect::ClearSelected: case Effect::ClearIndexed: case Effect::TextOff: case Effect::AltColour:
    // CopyMultiOrLow reads the record only in category Pair; Apply checks that case separately as
    // pairCopy.
    case Effect::CopyMultiOrLow:
        return false;
    default:
        return true;
    }
}

// Slot 0 holds the selector, so only slots 1 .. kLevelSlots - 1 may be picked as level slots. The
// index comes from values the sender supplies, so every use checks it.
bool ValidIndex(std::int64_t i) { return i >= 1 && i < kLevelSlots; }

// A record slot as a 32-bit value; pointer-sized slots beyond that range saturate.
std::int32_t Value32(std::intptr_t v) {
    // Example: on 64 bits the value 0x100000000 becomes INT32_MAX; with 32-bit pointers the clamp
    // changes nothing.
    const std::int64_t w = v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(w, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

int Clamp100(std::int32_t v) { return std::clamp(v, 0, 100); }

// Operations 6, 7, 8 and 20 touch n slots from 2: 6 for ink set 7, else 5.
int MultiCount(const State& s) { return s.slot[0] == 7 ? 6 : 5; }

// An out-of-range index leaves the state unchanged and reads nothing from the record.
void CopySlot(State& s, const std::intptr_t* r, std::int64_t index) {
    if (ValidIndex(index)) s.slot[index] = Value32(r[index]);
}
void ClearSlot(State& s, std::int64_t index) {
    if (ValidIndex(index)) s.slot[index] = 0;
}
// Record slots 67 and 68 hold whether the mark shows and whether it is an error rather than a
// warning (see MarkOf).
void CopyMarkSwitches(State& s, const std::intptr_t* r) {
    s.markOn = Value32(r[67]);
    s.markError = Value32(r[68]);
}

}  // namespace

// Returns false, changing nothing, when the effect needs the record and none is given. Otherwise
// the operation number is stored as the display type, even when it is unlisted or has no effect.
bool Apply(State& s, std::intptr_t op, const std::intptr_t* r) {
    const bool listed = op >= 0 && op < static_cast<std::intptr_t>(std::size(kOperations));
    const Operation o = listed ? kOperations[op] : Operation{Effect::None, true};
    // Decided from the selector as it stands before this operation. In category Pair, operation 7
    // copies the levels from the record; otherwise it sets them to 5.
    const bool pairCopy = o.effect == Effect::CopyMultiOrLow && CategoryFor(Value32(op), s.slot[0]) == Category::Pair;
    if (!r && (ReadsRecord(o.effect) || pairCopy)) return false;

    // Saturated, so an out-of-range operation number still falls into category None.
    s.displayType = Value32(op);
    // n comes from the selector as it stands before this operation.
    const int n = MultiCount(s);
    switch (o.effect) {
    case Effect::None:
        break;
    case Effect::InitSingle:
        s.slot[0] = Value32(r[0]);
        s.slot[1] = 0;
        // markModule keeps the whole pointer-sized slot, without saturation.
        s.markModule = r[1];
        break;
    case Effect::SetSingle:
        s.slot[1] = Value32(r[1]);
        break;
    case Effect::SingleLow:
        s.slot[1] = 5;
        break;
    case Effect::SingleEmpty:
        s.slot[1] = 0;
        break;
    case Effect::InitMulti:
        s.slot[0] = Value32(r[0]);
        s.markModule = r[1];
        // Clears slots 2 .. 7, the most a multi meter uses (6 slots for ink set 7).
        std::fill(s.slot + 2, s.slot + 8, 0);
        break;
    case Effect::CopyMulti:
    case Effect::CopyMultiMark:
        // Example: ink set 7 copies r[2] .. r[7]; any other set copies r[2] .. r[6].
        for (int i = 2; i < 2 + n; ++i) s.slot[i] = Value32(r[i]);
        if (o.effect == Effect::CopyMultiMark) CopyMarkSwitches(s, r);
        break;
    case Effect::CopyMultiOrLow:
        for (int i = 2; i < 2 + n; ++i) s.slot[i] = pairCopy ? Value32(r[i]) : 5;
        break;
    case Effect::ClearMulti:
        std::fill(s.slot + 2, s.slot + 2 + n, 0);
        break;
    case Effect::InitIndexed:
        s.slot[0] = Value32(r[0]);
        s.markModule = r[1];
        // The new selector doubles as the level slot index; a selector outside 1 .. kLevelSlots -
        // 1 clears nothing.
        ClearSlot(s, s.slot[0]);
        break;
    case Effect::CopySelected:
        CopySlot(s, r, s.slot[0]);
        break;
    case Effect::ClearSelected:
        ClearSlot(s, s.slot[0]);
        break;
    case Effect::InitScaled:
        s.slot[0] = Value32(r[0]);
        // Record slots 64 .. 68 carry the scaled meter's settings; slot 65 picks the level slot,
        // which is cleared here.
        ClearSlot(s, r[65]);
        s.markModule = r[64];
        s.levelIndex = Value32(r[65]);
        s.heightScale = Value32(r[66]);
        s.switch151 = Value32(r[67]);
        // WM_LBUTTONDOWN sends commandId to the parent as a WM_COMMAND; -1 sends nothing.
        s.commandId = Value32(r[68]);
        break;
    case Effect::CopyIndexed:
        CopySlot(s, r, s.levelIndex);
        break;
    case Effect::CopyIndexedText:
        CopySlot(s, r, s.levelIndex);
        s.percentText = r[67] != 0;
        break;
    case Effect::ClearIndexed:
        ClearSlot(s, s.levelIndex);
        break;
    case Effect::TextOff:
        s.percentText = false;
        break;
    case Effect::CopyIndexedMark:
        CopySlot(s, r, s.levelIndex);
        CopyMarkSwitches(s, r);
        break;
    case Effect::CopyIndexedMarkNoText:
        CopySlot(s, r, s.levelIndex);
        s.percentText = false;
        s.slot[1] = Value32(r[1]);
        CopyMarkSwitches(s, r);
        break;
    case Effect::SetSingleMark:
        s.slot[1] = Value32(r[1]);
        CopyMarkSwitches(s, r);
        break;
    case Effect::Opaque:
        s.opaque = true;
        // Only the low 24 bits are kept as the background colour.
        s.background = static_cast<std::uint32_t>(r[0]) & 0xFFFFFF;
        break;
    case Effect::AltColour:
        s.altColour = true;
        break;
    }
    // Slot 1 and slots 2 .. 12 saturate at 0 .. 100: 150 becomes 100 and -3 becomes 0.
    if (o.clamps)
        for (int i = 1; i <= 12; ++i) s.slot[i] = Clamp100(s.slot[i]);
    return true;
}

void Enable(State& s, bool enabled) {
    s.enabled = enabled;
    // Disabling also zeroes slots 1 .. 12, so a meter that is enabled again shows empty tanks
    // until new levels arrive.
    if (!enabled) std::fill(s.slot + 1, s.slot + 13, 0);
}

Category CategoryOf(const State& s) { return CategoryFor(s.displayType, s.slot[0]); }

// Operations 4, 17, 21 .. 27 and numbers above 33 give None. For 5 .. 8 and 20 the selector picks
// the layout: 2 and 3 give Pair, 5 and 8 give Quad, and any other gives Multi.
Category CategoryFor(std::int32_t t, std::int32_t sel) {
    if ((t >= 0 && t <= 3) || t == 19) return Category::Single;
    if ((t >= 5 && t <= 8) || t == 20) {
        if (sel == 2 || sel == 3) return Category::Pair;
        if (sel == 5 || sel == 8) return Category::Quad;
        return Category::Multi;
    }
    if (t >= 9 && t <= 12) return Category::Indexed;
    if ((t >= 13 && t <= 16) || t == 18) return Category::Scaled;
    if (t >= 28 && t <= 33) return Category::Cartridge;
    return Category::None;
}

std::optional<int> LevelOf(const State& s) {
    if (!s.enabled) return std::nullopt;
    // The minimum of slots from .. to; nothing when from > to, as for a Multi meter whose selector
    // is 1 or below.
    const auto lowest = [&](int from, int to) -> std::optional<int> {  // slots from .. to
        if (from > to) return std::nullopt;
        return Clamp100(*std::min_element(s.slot + from, s.slot + to + 1));
    };
    const auto at = [&](std::int32_t index) -> std::optional<int> {
        if (!ValidIndex(index)) return std::nullopt;
        return Clamp100(s.slot[index]);
    };
    switch (CategoryOf(s)) {
    case Category::Single:
        return Clamp100(s.slot[1]);
    case Category::Multi:
        return lowest(2, std::min(s.slot[0], kLevelSlots - 1));
    case Category::Pair:
        // Pair reads the selector's own slot and the slot three above it: selector 2 uses slots 2
        // and 5, and selector 3 uses slots 3 and 6.
        return std::min(Clamp100(s.slot[s.slot[0]]), Clamp100(s.slot[s.slot[0] + 3]));
    case Category::Quad:
        return lowest(2, 5);
    case Category::Indexed:
        return at(s.slot[0]);
    case Category::Scaled:
    case Category::Cartridge:
        return at(s.levelIndex);
    case Category::None:
        break;
    }
    return std::nullopt;
}

std::uint32_t MeterColour(const State& s, Colours colours) {
    const std::int32_t sel = s.slot[0];
    // A disabled meter, and any selector outside 1 .. 14, are black.
    if (!s.enabled || sel < 1 || sel >= static_cast<std::int32_t>(kMeterColours.size())) return kBlack;
    if (sel == 1 && s.displayType == 18 && s.altColour) return kAltBlack;
    // With the core colours, selectors 13 and 14 are drawn black.
    if (colours == Colours::Core && (sel == 13 || sel == 14)) return kBlack;
    return kMeterColours[sel];
}

int Segments(const State& s, std::uint32_t* colours, int max) {
    int count = 0;
    switch (CategoryOf(s)) {
    case Category::Multi:
        // A Multi meter has one segment per slot from 2 up to the selector: selector 6 gives 5
        // segments.
        count = std::max(0, std::min(s.slot[0], kLevelSlots - 1) - 1);
        break;
    case Category::Pair:
        count = 2;
        break;
    case Category::Quad:
        count = 4;
        break;
    default:
        return 0;
    }
    const SegmentSet* set = nullptr;
    for (const SegmentSet& candidate : kSegmentSets)
        if (candidate.set == s.slot[0]) set = &candidate;
    const int listed = set ? set->count : 0;
    const bool yellowAfter = set ? set->yellowAfter : true;
    // At most max colours are written, but the full count is returned. Example: selector 4 is
    // Multi with 3 segments and no listed set, so it gets yellow, white, white.
    for (int k = 0; k < count && k < max; ++k) {
        if (k < listed)
            colours[k] = set->colours[k];
        else
            colours[k] = (k == listed && yellowAfter) ? kYellow : kWhite;
    }
    return count;
}

Mark MarkOf(const State& s) {
    if (!s.enabled) return Mark::None;
    // The warning and empty operations are marked from their number alone; 18 .. 20, 32 and 33
    // follow the switches copied from record slots 67 and 68.
    switch (s.displayType) {
    case 2: case 7: case 11: case 15: case 30:
        return Mark::Warning;
    case 3: case 8: case 12: case 16: case 31:
        return Mark::Error;
    case 18: case 19: case 20: case 32: case 33:
        if (s.markOn != 0) return s.markError == 0 ? Mark::Warning : Mark::Error;
        return Mark::None;
    default:
        return Mark::None;
    }
}

// Maps a level to a row: 100 lies at front.top, and 0 lies usable pixels below it (the whole front
// for a cartridge). Example: with usable 80 and top 10, level 25 gives 75 * 80 / 100 + 10 = 70.
int Geometry::LevelLine(int level) const {
    level = std::clamp(level, 0, 100);
    if (cartridge) return static_cast<int>((100 - level) * static_cast<std::int64_t>(front.Height()) / 100 + front.top);
    return static_cast<int>((100 - level) * static_cast<std::int64_t>(usable) / 100 + front.top);
}

Geometry ComputeGeometry(const State& s, const Box& client) {
    Geometry g;
    g.client = client;
    g.frame = client;
    if (CategoryOf(s) == Category::Cartridge) {
        g.cartridge = true;
        // A client 7 pixels wide or narrower keeps its full width; a wider one loses 3 pixels on
        // the left and 4 on the right.
        if (client.Width() > 7) {
            g.frame.left += 3;
            g.frame.right -= 4;
        }
        g.front = g.frame;
        g.usable = g.front.Height();
        g.drawable = g.front.Width() > 0 && g.front.Height() > 0;
        return g;
    }
    const int t = s.displayType;
    // Single meters use the middle half of the client's width.
    if ((t >= 0 && t <= 3) || t == 19) {
        const int quarter = client.Width() / 4;
        g.frame.left += quarter;
        g.frame.right -= quarter;
    }
    // d is the smaller of a tenth of the height plus one and a seventh of the width plus one.
    // Example: a frame 40 wide and 100 high gives min(11, 6) = 6, so the top face is 9.
    const int d = std::min(g.frame.Height() / 10 + 1, g.frame.Width() / 7 + 1);
    const int topFace = 3 * d / 2;
    // The height left for the front after the top face and 2 pixels: 100 - 9 - 2 = 89 in that
    // example.
    std::int64_t f = static_cast<std::int64_t>(g.frame.bottom) - topFace - g.frame.top - 2;
    // heightScale is a percentage, taken from record slot 66 by InitScaled.
    if (CategoryOf(s) == Category::Scaled) f = f * s.heightScale / 100;
    g.unit = d;
    // A negative height only marks the meter as not drawable; the upper cap keeps the int products
    // of the tick rows below in range.
    g.usable = static_cast<int>(std::clamp<std::int64_t>(f, -1, std::numeric_limits<std::int32_t>::max() / 128));
    g.sideWidth = d;
    g.front = Box{g.frame.left + 5, g.frame.top + topFace, g.frame.right - 2 - d, g.frame.top + topFace + g.usable};
    // Five tick rows split the usable height into quarters, from the front's top downward.
    for (int k = 0; k < 5; ++k) g.ticksY[k] = g.frame.top + topFace + k * g.usable / 4;
    g.drawable = g.usable > 0 && g.front.Width() > 0 && d > 0;
    return g;
}

}  // namespace zev::inkmeter
