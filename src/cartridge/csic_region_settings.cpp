/*
 * Reads and writes the registry and profile values the cartridge warning flow needs, and turns
 * each into the portable types of the region code. Every registry read goes through ReadText, so a
 * missing key and an unreadable value both arrive as empty text. That text then fails to parse,
 * and the callers treat it as absent. The two last-check functions share FindRegistration, which
 * finds the printer's key by printer name first and tries the port name only when no printer name
 * is given.
 */
#include "cartridge/csic_region_settings.h"

#include <string>

#include "foundation/os_version.h"
#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"

namespace zev {

namespace {

// A text value of a key, empty when missing or too long for a name of the system.
std::u16string ReadText(HKEY root, const wchar_t* path, const wchar_t* name) {
    CRegKey key(root, path);
    if (!key.IsOpen()) return {};
    return U16Text(key.ReadText(name));
}

// The registration key of the printer (by printer name, else by port name in the network list).
bool FindRegistration(const wchar_t* printerName, const wchar_t* portName, wchar_t (&path)[kMaxText]) {
    // The path is cleared first so a failed lookup never leaves an old path behind. A zero return
    // with an empty path still counts as not found.
    path[0] = L'\0';
    // Only one name is ever tried: a non-empty printer name that finds nothing does not fall back
    // to the port name.
    if (!IsEmptyText(printerName)) return FindTargetKey(printerName, false, path, kMaxText) == 0 && path[0] != L'\0';
    if (!IsEmptyText(portName)) return FindTargetKey(portName, true, path, kMaxText) == 0 && path[0] != L'\0';
    return false;
}

}  // namespace

std::optional<int32_t> LookupNation() {
    if (auto debug = csic::ParseNation(ReadText(HKEY_CURRENT_USER, kCsicDebugKey, kCsicDebugNation))) return debug;
    return csic::ParseNation(ReadText(HKEY_CURRENT_USER, kCsicGeoKey, kCsicGeoNation));
}

csic::CivilDate CsicToday() {
    // This override is read from HKEY_LOCAL_MACHINE, unlike the nation override, and it is used
    // only when it names a calendar day.
    if (auto debug = csic::ParseCsicDate(ReadText(HKEY_LOCAL_MACHINE, kCsicDebugKey, kCsicDebugToday))) return *debug;
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    return csic::CivilDate{now.wYear, now.wMonth, now.wDay};
}

std::optional<csic::CivilDate> ReadCsicLastCheck(const wchar_t* printerName, const wchar_t* portName) {
    wchar_t path[kMaxText];
    if (!FindRegistration(printerName, portName, path)) return std::nullopt;
    return csic::ParseCsicDate(ReadText(HKEY_CURRENT_USER, path, kCsicLastCheck));
}

bool WriteCsicLastCheck(const wchar_t* printerName, const wchar_t* portName, const csic::CivilDate& date) {
    wchar_t path[kMaxText];
    if (!FindRegistration(printerName, portName, path)) return false;
    CRegKey key(HKEY_CURRENT_USER, path, false, KEY_SET_VALUE);
    if (!key.IsOpen()) return false;
    const std::u16string text = csic::FormatCsicDate(date);
    return key.WriteString(kCsicLastCheck, std::wstring(text.begin(), text.end()).c_str());
}

int ReadMkiwt(const wchar_t* inkInfoFile) {
    if (IsEmptyText(inkInfoFile)) return 0;
    return static_cast<int>(::GetPrivateProfileIntW(L"CSIC", kCsicMkiwtKey, 0, inkInfoFile));
}

CsicRegion LookupCsicRegion(int mkiwt) {
    CsicRegion region;
    const OsVersion os = CurrentOsVersion();
    region.modernSystem = os.platform == OsPlatform::WinNT && os.major >= 5;
    // Without MKIWT 1, or on an older system, the nation is never read. modernSystem is still
    // filled in, because the wait flow uses it to choose its path.
    if (mkiwt != 1 || !region.modernSystem) return region;
    const std::optional<int32_t> nation = LookupNation();
    if (!nation) return region;
    const csic::RegionEntry entry = csic::LookupRegion(*nation);
    region.regional = true;
    region.variant = entry.variant;
    region.dateRule = entry.dateRule;
    region.helpFlag = entry.helpFlag;
    return region;
}

}  // namespace zev
