#include "status/state_keywords.h"

#include <iterator>

#include "status/ink_tables.h"
#include "status/status_info.h"

namespace zev {

namespace {

constexpr uint8_t kIdle = kPrinterStateIdle;
constexpr uint8_t kBusy = kPrinterStateProcessing;
constexpr uint8_t kStop = kPrinterStateStopped;

// One row per status number of the status tables, in the order of their meaning.
constexpr StateKeywordRow kStateKeywordTable[] = {
    // Ready, printing, and the printer busy with something of its own.
    {1, kIdle, "none"},
    {11, kBusy, "none"},
    {10, kBusy, "other-report"},    // cleaning the print head
    {16, kBusy, "other-report"},    // in use by another program
    {45, kBusy, "other-report"},    // cancelling the job
    {47, kBusy, "other-report"},    // charging ink, drying the paper
    {50, kBusy, "other-report"},    // busy
    {79, kBusy, "other-report"},    // updating its firmware
    {81, kBusy, "other-report"},    // waiting for the printer
    {102, kBusy, "other-report"},   // getting ready
    {1000, kIdle, "connecting-to-device-report"},  // no status yet
    // Communication and the spooler.
    {21, kStop, "timed-out-error"},
    {22, kStop, "timed-out-error"},
    {72, kStop, "offline-report"},  // the queue works offline
    // Covers.
    {34, kStop, "cover-open-error"},
    {43, kStop, "cover-open-error"},
    {44, kStop, "cover-open-error"},
    {48, kStop, "cover-open-error"},
    {94, kStop, "cover-open-error"},
    // Paper.
    {5, kStop, "media-empty-error"},
    {40, kStop, "media-empty-error"},
    {6, kStop, "media-jam-error"},
    {36, kStop, "media-jam-error"},
    {59, kStop, "media-jam-error"},
    {35, kStop, "media-needed-error"},
    {37, kStop, "media-needed-error"},
    {41, kStop, "media-needed-error"},
    {39, kStop, "input-tray-missing-error"},
    {68, kStop, "output-tray-missing-error"},
    {82, kBusy, "media-low-report"},
    {83, kBusy, "media-low-report"},
    {84, kBusy, "media-low-report"},
    {85, kBusy, "media-low-warning"},
    {86, kBusy, "media-low-warning"},
    {87, kBusy, "media-low-warning"},
    // Ink.
    {20, kIdle, "marker-supply-low-report"},
    {51, kIdle, "marker-supply-low-warning"},
    {2, kStop, "marker-supply-empty-error"},
    {76, kStop, "marker-supply-empty-error"},
    {25, kStop, "marker-supply-missing-error"},
    {77, kStop, "marker-supply-missing-error"},
    {96, kStop, "marker-supply-missing-error"},
    // Maintenance boxes.
    {88, kStop, "marker-waste-full-error"},
    {89, kStop, "marker-waste-full-error"},
    {91, kStop, "marker-waste-full-error"},
    {92, kStop, "marker-waste-full-error"},
    {99, kIdle, "marker-waste-almost-full-warning"},
    {100, kIdle, "marker-waste-almost-full-warning"},
    {101, kIdle, "marker-waste-almost-full-warning"},
    {64, kIdle, "other-warning"},   // a maintenance part near the end of its life
    // Memory.
    {97, kStop, "spool-area-full-error"},
    // Everything else that stops the printer: no standard keyword of its own.
    {7, kStop, "other-error"},      // print head cannot move
    {9, kStop, "other-error"},
    {14, kStop, "other-error"},
    {18, kStop, "other-error"},     // interface error
    {38, kStop, "other-error"},     // paper lever
    {49, kStop, "other-error"},     // cartridge error
    {60, kStop, "other-error"},     // needs service
    {63, kStop, "other-error"},     // too hot or too cold
    {67, kStop, "other-error"},     // paper too thick
    {69, kStop, "other-error"},     // print head not installed
    {70, kStop, "other-error"},     // cutter stopped
    {71, kStop, "other-error"},     // cutter worn out
    {90, kStop, "other-error"},     // maintenance box not installed
    {93, kStop, "other-error"},     // maintenance box not recognised
    {95, kStop, "other-error"},     // maintenance box installed incorrectly
    {98, kStop, "other-error"},     // print data damaged
};

// Colours of the colour keys of the ink table, as marker-colors gives them.
constexpr const char* kColourKeyRgb[] = {
    "#000000",                // 0 black
    "#00FFFF",                // 1 cyan
    "#FF00FF",                // 2 magenta
    "#FFFF00",                // 3 yellow
    "#80FFFF",                // 4 light cyan
    "#FF80FF",                // 5 light magenta
    "#C0C000",                // 6 dark yellow
    "#808080",                // 7 light black
    "#000000",                // 8 matte black
    "#FF0000",                // 9 red
    "#0000FF",                // 10 blue
    "#FF8000",                // 11 orange
    "#C0C0C0",                // 12 light light black
    "#00FFFF#FF00FF#FFFF00",  // 13 colour cartridge
    "#00FF00",                // 14 green
};

constexpr int32_t kLevelUnknown = -2;

}  // namespace

const StateKeywordRow kUnknownStateKeywords = {0, kIdle, "other-report"};

const StateKeywordRow& FindStateKeywords(int32_t statusNo) {
    for (const StateKeywordRow& row : kStateKeywordTable) {
        if (row.wStatusNo == statusNo) return row;
    }
    return kUnknownStateKeywords;
}

bool HasStateKeywords(int32_t statusNo) {
    return &FindStateKeywords(statusNo) != &kUnknownStateKeywords;
}

const char* PrinterStateName(uint8_t state) {
    switch (state) {
    case kPrinterStateIdle: return "idle";
    case kPrinterStateProcessing: return "processing";
    default: return "stopped";
    }
}

int32_t MarkerLevel(uint8_t remain) {
    if (remain <= 100) return remain;
    return remain == kRemainRefill ? 0 : kLevelUnknown;
}

int32_t WasteMarkerLevel(uint8_t tank) {
    return tank <= 100 ? tank : kLevelUnknown;
}

const char* MarkerColour(uint8_t inkCode) {
    for (const InkTableRow& row : kNineInkTable) {
        if (row.nPosition < 0) break;
        if (row.byInkCode != inkCode) continue;
        if (row.nColourKey < 0 || static_cast<size_t>(row.nColourKey) >= std::size(kColourKeyRgb)) break;
        return kColourKeyRgb[row.nColourKey];
    }
    return "none";
}

}  // namespace zev
