// The settings behind the cartridge warnings: the user's nation (a debug override, then the
// system's), today's date (a debug override, then the system clock in UTC), the date of the last
// confirmed warning of a printer ("CsicLastCheck" of its registration key), and the MKIWT switch
// of the model's data file. Malformed values count as absent.
#pragma once

#include <windows.h>

#include <optional>

#include "cartridge/csic_region.h"

namespace zev {

constexpr wchar_t kCsicDebugKey[] = L"Software\\Orvik\\ZEVA\\Debug";
constexpr wchar_t kCsicDebugNation[] = L"Debug_Nation";
constexpr wchar_t kCsicGeoKey[] = L"Control Panel\\International\\Geo";
constexpr wchar_t kCsicGeoNation[] = L"Nation";
constexpr wchar_t kCsicDebugToday[] = L"DebugSysTimeStr";
constexpr wchar_t kCsicLastCheck[] = L"CsicLastCheck";
constexpr wchar_t kCsicMkiwtKey[] = L"MKIWT";

// The user's nation: Debug_Nation, else Nation (both HKEY_CURRENT_USER, decimal text); nothing
// when neither holds a number.
std::optional<int32_t> LookupNation();

// Today: DebugSysTimeStr of HKEY_LOCAL_MACHINE (year,month,day) when it names a day, else the
// system clock (UTC).
csic::CivilDate CsicToday();

// The last confirmed warning of the printer's registration key (printer name, else port name in
// the network list); nothing when there is no key or no valid date.
std::optional<csic::CivilDate> ReadCsicLastCheck(const wchar_t* printerName, const wchar_t* portName);
// Writes the date; false when the printer has no registration key or the write fails.
bool WriteCsicLastCheck(const wchar_t* printerName, const wchar_t* portName, const csic::CivilDate& date);

// MKIWT of the data file's "CSIC" section (0 when absent).
int ReadMkiwt(const wchar_t* inkInfoFile);

// The warning variant, the date rule and the help flag of the user's nation when MKIWT is 1 and
// the system is NT 5 or later, as the warning flows use them. regional is false when no lookup
// was made (MKIWT not 1, an older system, or no nation): the variant is then kVariantNone.
struct CsicRegion {
    bool regional = false;
    bool modernSystem = false;  // NT 5 or later
    int variant = csic::kVariantNone;
    int dateRule = csic::kDateRuleNever;
    int helpFlag = 0;
};
CsicRegion LookupCsicRegion(int mkiwt);

}  // namespace zev
