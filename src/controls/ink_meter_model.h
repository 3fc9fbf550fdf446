// State and rules of the ink meter control, without windows: what each WM_USER operation does to
// the state, which level a meter shows, its colours, its mark and the geometry of its tank.
// The window class (ink_meter.h) paints from these; the rules are tested natively.
//
// Everything that comes from the caller is checked here: the selector and the level index name a
// level slot only when they are 1 .. 63 (otherwise nothing is written and no level is drawn), a
// missing source record makes an operation that reads it do nothing, and levels are limited to
// 0 .. 100 whenever they are drawn.
#pragma once

#include <cstdint>
#include <optional>

namespace zev::inkmeter {

constexpr int kLevelSlots = 64;   // slot 0 the selector, 1 .. 63 levels
constexpr int kRecordSlots = 69;  // slots of the source record
constexpr std::uint32_t kTransparentKey = 0x808000;  // background of a transparent meter

// The meter colours 13 and 14 exist only in the driver UI modules' copy; the core's is black.
enum class Colours { Core, Full };

// State of one meter. Names follow the slots of the meter's state block.
struct State {
    std::int32_t slot[kLevelSlots]{};  // 0 selector; 1 single level; 2 .. 63 levels
    std::int32_t displayType = 0;      // the code of the last operation
    bool enabled = true;
    std::intptr_t markModule = 0;      // module whose bitmaps give the marks (0: no marks)
    std::int32_t levelIndex = 0;       // level slot of operations 13 .. 18 and 28 .. 33
    std::int32_t heightScale = 0;      // percent of the usable height in category 4
    bool percentText = true;
    std::int32_t commandId = -1;       // WM_COMMAND id sent on a click; -1 none
    std::int32_t switch151 = 0;
    std::int32_t markError = 0;        // slot 152: 0 warning, else error
    std::int32_t markOn = 0;           // slot 153
    std::uint32_t background = kTransparentKey;
    bool opaque = false;
    bool altColour = false;            // light grey for selector 1 in display type 18
};

enum class Category : int {
    Single = 0,     // slot 1
    Multi = 1,      // lowest of slots 2 .. selector
    Pair = 2,       // selector 2 or 3: lower of slots s and s + 3
    Indexed = 3,    // slot named by the selector
    Scaled = 4,     // slot named by the level index, height scaled
    None = 6,       // no level
    Quad = 7,       // selector 5 or 8: lowest of slots 2 .. 5
    Cartridge = 8,  // slot named by the level index, drawn as a cartridge
};

enum class Mark { None, Warning, Error };

// Applies WM_USER operation op with the source record (kRecordSlots values, or nullptr). False
// when the operation needs the record and has none: then nothing changes.
bool Apply(State& state, std::intptr_t op, const std::intptr_t* record);
// WM_ENABLE: a disabled meter loses its levels 1 .. 12.
void Enable(State& state, bool enabled);

Category CategoryOf(const State& state);
Category CategoryFor(std::int32_t displayType, std::int32_t selector);
// The level drawn (0 .. 100), or none: no level for the category, an index out of range, or a
// disabled meter.
std::optional<int> LevelOf(const State& state);
// Fill colour of single, indexed, scaled and cartridge meters (0x00BBGGRR).
std::uint32_t MeterColour(const State& state, Colours colours);
// The front face's segments of a multi meter (categories 1, 2, 7), left to right; 0 for others.
// Fills up to max colours and returns how many segments there are.
int Segments(const State& state, std::uint32_t* colours, int max);
// The mark wanted by the display type and switches (the module is not looked at).
Mark MarkOf(const State& state);

// Rectangles are left, top, right (exclusive), bottom (exclusive).
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Geometry of a tank (categories 0 .. 7) or cartridge (8) in a client rectangle.
struct Geometry {
    bool drawable = false;  // false for a client too small to hold the tank
    bool cartridge = false;
    Box client;
    Box frame;      // the narrowed rectangle the tank is built in
    int unit = 0;   // d
    int usable = 0; // f, the height of the front face
    Box front;      // the front face
    int sideWidth = 0;
    int ticksY[5]{};
    // Level line for a level 0 .. 100: the first row of the fill.
    int LevelLine(int level) const;
};

Geometry ComputeGeometry(const State& state, const Box& client);

}  // namespace zev::inkmeter
