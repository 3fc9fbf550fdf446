// Standard names of what the status monitor sees, for monitoring systems: every status number
// maps to the printer state and the printer-state-reasons keyword of the Internet Printing
// Protocol (with its -report, -warning or -error suffix), and every ink and maintenance tank
// maps to the protocol's marker attributes (marker-names, -levels, -colors, -types).
#pragma once

#include <cstdint>

namespace zev {

// printer-state values.
constexpr uint8_t kPrinterStateIdle = 3;
constexpr uint8_t kPrinterStateProcessing = 4;
constexpr uint8_t kPrinterStateStopped = 5;

struct StateKeywordRow {
    uint16_t wStatusNo;
    uint8_t byPrinterState;
    const char* pszReason;  // printer-state-reasons keyword with its suffix ("none" has none)
};

// The row of a status number; statuses the table does not know (a reply kind's default row)
// take kUnknownStateKeywords.
const StateKeywordRow& FindStateKeywords(int32_t statusNo);
// True when the table has a row of its own for the number.
bool HasStateKeywords(int32_t statusNo);
extern const StateKeywordRow kUnknownStateKeywords;

// printer-state as its keyword: "idle", "processing", "stopped".
const char* PrinterStateName(uint8_t state);

// marker-levels value of a remaining-ink byte: the percentage for 0..100; 0 for an ink that
// must be refilled; -2 (unknown) for "check", "not available" and anything else.
int32_t MarkerLevel(uint8_t remain);
// marker-levels value of a maintenance tank byte: the percentage for 0..100, else -2.
int32_t WasteMarkerLevel(uint8_t tank);

// marker-colors value of an ink code of a status reply: "#RRGGBB" (several for a colour ink),
// "none" for an unknown ink.
const char* MarkerColour(uint8_t inkCode);

// marker-types values.
constexpr char kMarkerTypeInk[] = "ink-cartridge";
constexpr char kMarkerTypeWaste[] = "waste-ink";

}  // namespace zev
