/*
 * Writes the standard printer-state and marker attributes of a status into a JsonWriter. State
 * names, reason keywords, colours and levels come from the shared keyword tables.
 */
#include "ipp_json.h"

#include "status/state_keywords.h"

namespace zevstat {

namespace {

std::wstring Wide(const char* ascii) {
    // Each byte becomes one wide character, which suits only the ASCII keywords of those tables.
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

}  // namespace

void StateJson(JsonWriter& w, int32_t statusNo) {
    const zev::StateKeywordRow& row = zev::FindStateKeywords(statusNo);
    w.Field("printerState", Wide(zev::PrinterStateName(row.byPrinterState)));
    w.BeginArray("printerStateReasons");
    w.String(Wide(row.pszReason));
    // A status number has a single reason keyword, but it is still written as an array.
    w.EndArray();
}

void MarkersJson(JsonWriter& w, const std::vector<MarkerInk>& inks, const std::vector<uint8_t>& tanks) {
    w.Key("markers");
    w.BeginObject();
    w.BeginArray("names");
    for (const MarkerInk& ink : inks) w.String(ink.name);
    // The four arrays are parallel: entry k of names, levels, colors and types describes the same
    // marker. With two inks and one tank, each array has three entries, and the third name is
    // "Maintenance tank 1".
    for (size_t i = 0; i < tanks.size(); ++i) w.String(L"Maintenance tank " + std::to_wstring(i + 1));
    w.EndArray();
    w.BeginArray("levels");
    for (const MarkerInk& ink : inks) w.Number(zev::MarkerLevel(ink.remain));
    for (uint8_t t : tanks) w.Number(zev::WasteMarkerLevel(t));
    w.EndArray();
    w.BeginArray("colors");
    for (const MarkerInk& ink : inks) w.String(Wide(zev::MarkerColour(ink.code)));
    for (size_t i = 0; i < tanks.size(); ++i) w.String(L"none");
    w.EndArray();
    w.BeginArray("types");
    for (size_t i = 0; i < inks.size(); ++i) w.String(Wide(zev::kMarkerTypeInk));
    for (size_t i = 0; i < tanks.size(); ++i) w.String(Wide(zev::kMarkerTypeWaste));
    w.EndArray();
    w.EndObject();
}

}  // namespace zevstat
