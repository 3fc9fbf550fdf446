/*
 * Implements the ink queries: each checks level, pointers and buffer sizes, looks its printer up
 * through its own CInkQueryPrinter, and fills the caller's fixed-layout structures. The two status
 * queries go through PrinterQuery, which adds the resource module, the system-wide CInkQueryMark
 * and the model check. They then run a chip status check and copy the results of each slot into
 * arrays. The static info, ink name and spec queries read only the ink table, resource texts or
 * the profile file. Sizes follow one protocol: a too-small size is answered with -57 and the
 * needed size written back, before any null data pointer is reported.
 */
#include "api/ink_query.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "api/ink_query_mark.h"
#include "api/model_check.h"
#include "cartridge/csic_ii_status_check.h"
#include "cartridge/csic_names.h"
#include "cartridge/csic_status_check.h"
#include "comm/bdapi_base.h"
#include "foundation/driver_key.h"
#include "foundation/resource_paths.h"
#include "foundation/setup_data.h"
#include "foundation/trace_scope.h"
#include "status/ink_tables.h"
#include "status/prn_ink_info.h"
#include "zevcore.h"

namespace zev {

namespace {

// The only query level; any other level gets kInkErrLevel, with this value written to
// supportLevel.
constexpr DWORD kOnlyLevel = 1;
// The value written to dwTimeOut of every ZEV_SPEC answer.
constexpr DWORD kSpecTimeOut = 20;
// Profile key, in the model ID's section, of the maintenance tank count. It sizes the maintenance
// pairs of QueryInkStatus and fills MainteTankNum of ZEV_SPEC.
constexpr wchar_t kMainteTankNumKey[] = L"MaintenanceTankNum";
// Bytes of the extra data callers get (the reply keeps up to 20).
constexpr size_t kExtraBytesOut = 10;
// Upper bound for counts stored in byte fields; the tank count of QueryInkStatus is clamped to it
// as well.
constexpr uint8_t kByteMax = 0xFF;
// CheckModelID's answer for another model or no answer; PrGetInkStatus passes it on as it is.
constexpr int kModelCheckFailed = -1;

// Reinterprets UTF-16 text as wchar_t, which matches on Windows, where wchar_t is 16 bits.
const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Copies text into a field of N characters, cut so that the last one is always the terminator.
template <size_t N>
void PutText(WCHAR (&field)[N], const std::wstring& text) {
    // Example: a 40-character text in a 32-character field copies 31 characters and ends with NUL.
    // A short text has the rest filled with zeros, so no stale bytes reach the caller.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n * sizeof(WCHAR));
    std::fill(field + n, field + N, L'\0');
}

// A count for its byte field.
BYTE ClampByte(int value) { return static_cast<BYTE>(std::clamp(value, 0, static_cast<int>(kByteMax))); }

// A missing key, section or profile file gives the default 0, which callers treat as no tanks or
// no chip slots.
int ProfileInt(const PrinterIdentity& id, const wchar_t* section, const wchar_t* key) {
    return static_cast<int>(::GetPrivateProfileIntW(section, key, 0, id.datFile));
}

// The checks every query that takes a level makes first: kInkErrLevel with 1 written back for
// another level, kInkErrNull without a printer name or size pointer, else 0.
int CheckLevelAndPointers(DWORD level, DWORD* supportLevel, const wchar_t* printerName, const DWORD* dataSize) {
    // The level is checked before the null pointers, so a wrong level is reported even with a null
    // printer name.
    if (level != kOnlyLevel) {
        if (supportLevel != nullptr) *supportLevel = kOnlyLevel;
        return kInkErrLevel;
    }
    return printerName == nullptr || dataSize == nullptr ? kInkErrNull : 0;
}

// False, with the needed size written back, when the caller's size is below it.
bool HasRoom(DWORD* dataSize, DWORD need) {
    // The size pointer is not null here: every caller has already checked it.
    if (*dataSize >= need) return true;
    *dataSize = need;
    return false;
}

// Size protocol of a query header: 0 when a header of the build's size is given; otherwise the
// needed size is written back (-57), or -50 when the caller gave the size but no header.
int CheckHeaderSize(const void* data, DWORD* dataSize, DWORD headerSize) {
    // The size comes first, so a caller probing with a null header and size 0 learns the needed
    // size (-57) rather than getting -50.
    if (!HasRoom(dataSize, headerSize)) return kInkErrTooSmall;
    return data == nullptr ? kInkErrNull : 0;
}

// The two queries that talk to the printer: their common start, resource module, system-wide
// mark and model check.
struct PrinterQuery {
    // Declared before mark, so the mark is destroyed, and so released, before the printer's
    // resource module and addon binding.
    CInkQueryPrinter printer;
    CInkQueryMark mark;

    // 0 when the query may go on; otherwise its result. otherModel is what kModelCheckFailed
    // gives.
    int Open(const wchar_t* printerName, DWORD level, DWORD* supportLevel, const DWORD* dataSize, int otherModel) {
        // Each step runs only if every step before it returned 0; the first failing step's code is
        // the result.
        int result = CheckLevelAndPointers(level, supportLevel, printerName, dataSize);
        if (result == 0) result = printer.Start(printerName, true);
        if (result == 0) result = printer.LoadResources();
        if (result != 0) return result;
        // Claimed only after the printer is found and its resources loaded. While it is held, a
        // claim by any other object, in any process, gets kInkErrBusy.
        if (!mark.Claim()) return kInkErrBusy;
        const PrinterIdentity& id = printer.Identity();
        // kModelCheckFailed maps to otherModel (-1 for PrGetInkStatus, -55 for the Ex query),
        // other negative results pass through, and any non-negative result lets the query go on.
        const int model = CheckModelID(id.printerName, id.modelId);
        if (model == kModelCheckFailed) return otherModel;
        return model < 0 ? model : 0;
    }
};

}  // namespace

// Fills m_identity step by step and returns at the first failure, so Identity() is complete only
// after a 0 result.
int CInkQueryPrinter::Start(const wchar_t* printerName, bool needProfile) {
    CTraceScope trace(L"CInkQueryPrinter::Start");
    if (printerName == nullptr) return kInkErrNull;
    // An empty name is told apart from a null one: -51 instead of -50.
    if (printerName[0] == L'\0') return kInkErrEmptyName;
    // A name longer than any printer name cannot name a printer of the spooler.
    if (!CopyFixed(m_identity.printerName, printerName)) return kInkErrNoDriver;
    // The configuration library is bound by printer name before the driver lookup; kAddonFailed
    // stops the query with -69.
    if (InitializeDriverAddon(kAddonByPrinter, printerName) == kAddonFailed) return kInkErrNoDriverLibrary;
    PrinterIdentity& id = m_identity;
    // A driver name that is found but empty counts as no driver.
    if (!GetDriverNameOfPrinter(id.printerName, id.driverName, kMaxText) || id.driverName[0] == L'\0') {
        return kInkErrNoDriver;
    }
    // The driver key is kDriverKeyPrefix followed by the driver name, and the ModelID value is
    // read under it.
    const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + id.driverName;
    CopyFixed(id.driverKey, driverKey.c_str());
    const std::wstring modelId = GetPrivateRegString(driverKey.c_str(), L"ModelID", id.printerName, id.driverName);
    // An empty model ID and one too long for its field both give -54.
    if (modelId.empty() || !CopyFixed(id.modelId, modelId.c_str())) return kInkErrNoModelId;
    // Without a profile the path is left empty; QueryInkName passes needProfile false and carries
    // on, since it needs only the resource module.
    if (!GetProfilePath(id.datFile, kMaxText, id.driverName, id.modelId, id.printerName)) {
        id.datFile[0] = L'\0';
        if (needProfile) return kInkErrNoProfile;
    }
    // A missing resource module is not an error here; LoadResources reports it as -71.
    if (!GetResPath(id.resourceModule, kMaxText, id.driverName, id.modelId, id.printerName)) id.resourceModule[0] = L'\0';
    // The communication library is the one this printer's driver names; a library bound for
    // another printer forgets that printer's channels and device ID.
    CBdApiBase::Process().SetPrinterIdentity(id.driverName, id.modelId, id.printerName);
    trace.Printf(L"driver \"%s\" model \"%s\"", id.driverName, id.modelId);
    return 0;
}

int CInkQueryPrinter::LoadResources() {
    // An empty path, left by Start when GetResPath fails, gives -71 without any attempt to load.
    if (m_identity.resourceModule[0] == L'\0') return kInkErrNoResources;
    // Only texts and dialog templates are needed: the module is mapped as data.
    m_resources.Reset(::LoadLibraryExW(m_identity.resourceModule, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    return m_resources ? 0 : kInkErrNoResources;
}

// Answer protocol: the caller passes a header holding its array sizes. -57 comes back with the
// header size, slot array size and maintenance size written; on success, the arrays the header
// points to are filled.
int QueryInkStatus(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize,
                   const CsicCheckSettings& settings) {
    CTraceScope trace(L"PrGetInkStatus");
    PrinterQuery query;
    int result = query.Open(printerName, level, supportLevel, dataSize, kModelCheckFailed);
    if (result != 0) return result;
    const PrinterIdentity& id = query.printer.Identity();

    // Example: a profile tank count of 2 needs 4 maintenance bytes; a missing or negative count
    // needs none, and counts above 255 are cut to 255.
    const int tanks = std::clamp(ProfileInt(id, id.modelId, kMainteTankNumKey), 0, static_cast<int>(kByteMax));
    const DWORD mainteNeed = static_cast<DWORD>(2 * tanks);
    result = CheckHeaderSize(data, dataSize, sizeof(ZEV_INK_STATUS_HEADER));
    if (result != 0) return result;
    auto* header = static_cast<ZEV_INK_STATUS_HEADER*>(data);
    // Both sizes are checked before the status check runs, so a too-small call never reaches it.
    if (header->dwIcStatusSize < ZEV_IC_STATUS_ARRAY_SIZE || header->dwMainteSize < mainteNeed) {
        *dataSize = sizeof(ZEV_INK_STATUS_HEADER);
        header->dwIcStatusSize = ZEV_IC_STATUS_ARRAY_SIZE;
        header->dwMainteSize = mainteNeed;
        return kInkErrTooSmall;
    }

    CsicStatusCheck check(query.printer.Resources(), nullptr, settings);
    // The status check runs in kCsicModeAll, and any result other than kCsicOk is returned as it
    // is.
    result = check.CheckPrnStatus(id.printerName, kCsicModeAll);
    if (result != kCsicOk) return result;
    const CPrinterStatus* status = check.PrinterStatus();
    // A null slot array or a missing status gives -50, after the status check has run.
    if (header->pIcStatus == nullptr || status == nullptr) return kInkErrNull;

    // Each table is zeroed first, so entries GetInkInfo leaves unwritten report 0.
    uint8_t remain[kInkInfoCount] = {}, capacity[kInkInfoCount] = {}, condition[kInkInfoCount] = {},
            codes[kInkInfoCount] = {};
    status->GetInkInfo(kInkInfoRemainLetters, remain, kInkInfoCount);
    status->GetInkInfo(kInkInfoCapacity, capacity, kInkInfoCount);
    status->GetInkInfo(kInkInfoCondition, condition, kInkInfoCount);
    status->GetInkInfo(kInkInfoCodes, codes, kInkInfoCount);
    // Logo error flags per chip slot; a non-zero flag marks the slot as not genuine once the check
    // has evaluated.
    uint32_t flags[csic::kSlotCount] = {};
    check.GetLogoErrFlags(flags, sizeof(flags));
    CPrnInkInfo inkInfo(query.printer.Resources());
    ZEV_IC_STATUS inks[ZEV_INK_SLOTS] = {};
    for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
        // The name is looked up from the slot's ink code through the resource module; PutText cuts
        // it to the field.
        PutText(inks[p].szName, inkInfo.GetInkNameByCode(id.printerName, codes[p], p));
        inks[p].dwColorCode = ColourBitOfPosition(*status, p);
        inks[p].byRemain = remain[p];
        inks[p].byCondition = condition[p];
        // Not evaluated overrides the flags; otherwise any non-zero flag means not genuine.
        inks[p].byGenuine = !check.IsEvaluated() ? ZEV_INK_NOT_EVALUATED : flags[p] != 0 ? ZEV_INK_NOT_GENUINE : ZEV_INK_GENUINE;
        inks[p].byCapacity = capacity[p];
    }

    // Pairs are written only with a pointer and room for at least one pair; otherwise dwMainteSize
    // keeps the caller's value.
    if (header->pMainte != nullptr && header->dwMainteSize >= 2) {
        // One (level, state) pair per tank the caller has room for. The status knows three and
        // reports them only to room for exactly three; every other pair says "no tank" (0xFF, 0).
        // Nothing is allocated by the caller's size, which may be up to 4 GiB.
        const size_t pairs = header->dwMainteSize / 2;
        uint8_t levels[kMaintInfoCount] = {0xFF, 0xFF, 0xFF};
        uint8_t states[kMaintInfoCount] = {};
        // Example: dwMainteSize 6 gives three pairs with the status values, while 4 or 8 give two
        // or four pairs that all read (0xFF, 0).
        if (pairs == kMaintInfoCount) {
            status->GetMaintenanceInfo(kMaintInfoBytes, levels, kMaintInfoCount);
            status->GetMaintenanceInfo(kMaintInfoTankStates, states, kMaintInfoCount);
        }
        for (size_t i = 0; i < pairs; ++i) {
            header->pMainte[2 * i] = i < kMaintInfoCount ? levels[i] : 0xFF;
            header->pMainte[2 * i + 1] = i < kMaintInfoCount ? states[i] : 0;
        }
        // An odd size drops its last byte: 7 gives three pairs and 6 is written back.
        header->dwMainteSize = static_cast<DWORD>(2 * pairs);
    }
    // Here 1 or 0; the Ex query writes the evaluated count instead.
    header->dwEvaluated = check.IsEvaluated() ? 1 : 0;
    header->dwIcStatusSize = ZEV_IC_STATUS_ARRAY_SIZE;
    std::memcpy(header->pIcStatus, inks, sizeof(inks));
    // Optional, and at most 10 bytes are written whatever the reply holds.
    if (header->pExtraBytes != nullptr) status->GetExtraBytes(header->pExtraBytes, kExtraBytesOut);
    return 0;
}

// Same size protocol as QueryInkStatus, with one array and no maintenance part; another model
// gives -55.
int QueryInkStatusEx(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize,
                     const CsicCheckSettings& settings) {
    CTraceScope trace(L"PrGetInkStatusEx");
    PrinterQuery query;
    int result = query.Open(printerName, level, supportLevel, dataSize, kInkErrOtherModel);
    if (result != 0) return result;
    const PrinterIdentity& id = query.printer.Identity();

    result = CheckHeaderSize(data, dataSize, sizeof(ZEV_INK_STATUS_EX_HEADER));
    if (result != 0) return result;
    auto* header = static_cast<ZEV_INK_STATUS_EX_HEADER*>(data);
    if (header->dwIcStatusExSize < ZEV_IC_STATUS_EX_ARRAY_SIZE) {
        *dataSize = sizeof(ZEV_INK_STATUS_EX_HEADER);
        header->dwIcStatusExSize = ZEV_IC_STATUS_EX_ARRAY_SIZE;
        return kInkErrTooSmall;
    }

    // The chip II check is given the profile path as well as the resource module.
    CsicIIStatusCheck check(id.datFile, query.printer.Resources(), nullptr, settings);
    // Chip status is read in kCsicModeAll, and a result other than kCsicOk is returned unchanged.
    result = check.CheckComInkStatus(id.printerName, kCsicModeAll, 0);
    if (result != kCsicOk) return result;
    const CPrinterStatus* status = check.StatusCheck().PrinterStatus();
    if (header->pIcStatusEx == nullptr || status == nullptr) return kInkErrNull;

    csic::CsicInfo chips[csic::kSlotCount];
    check.GetCsicInfo(chips, csic::kSlotCount);
    uint32_t flags[csic::kSlotCount] = {};
    check.GetLogoErrFlags(flags, sizeof(flags));
    ZEV_IC_STATUS_EX inks[ZEV_INK_SLOTS] = {};
    for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
        const csic::CsicInfo& chip = chips[p];
        // There is no not-evaluated state per slot here; evaluation is reported only as a count in
        // dwEvaluated.
        inks[p].byGenuine = flags[p] != 0 ? ZEV_INK_NOT_GENUINE : ZEV_INK_GENUINE;
        std::wstring logo;
        // Each logo byte is widened on its own, so byte 0xC0 becomes U+00C0 and is not decoded as
        // a multi-byte sequence.
        for (const char* c = chip.szLogo; *c != '\0'; ++c) logo += static_cast<wchar_t>(static_cast<unsigned char>(*c));
        PutText(inks[p].Logo, logo);
        inks[p].dwColorCode = ColourBitOfPosition(*status, p);
        // Slots without a colour bit keep an empty name.
        if (inks[p].dwColorCode != 0) PutText(inks[p].szName, check.GetCartridgeName(chip.wIC1, chip.wIC2));
        inks[p].byYear = chip.byPDY;
        inks[p].byMonth = chip.byPDM;
    }
    header->dwEvaluated = static_cast<DWORD>(check.EvaluatedCount());
    header->dwIcStatusExSize = ZEV_IC_STATUS_EX_ARRAY_SIZE;
    std::memcpy(header->pIcStatusEx, inks, sizeof(inks));
    return 0;
}

// Starts no CInkQueryPrinter: no mark, model check or status check, so any non-empty printer name
// gets an answer.
int QueryStaticInkInfo(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize) {
    CTraceScope trace(L"PrGetStaticInkInfo");
    int result = CheckLevelAndPointers(level, supportLevel, printerName, dataSize);
    // The size is checked against ZEV_STATIC_INK_SIZE; the copy at the end writes the whole slot
    // array.
    if (result == 0) result = CheckHeaderSize(data, dataSize, ZEV_STATIC_INK_SIZE);
    if (result != 0) return result;
    // The empty-name check comes after the size checks, so a size probe with an empty name still
    // learns the size.
    if (printerName[0] == L'\0') return kInkErrEmptyName;
    CPrnInkInfo inkInfo(nullptr);
    ZEV_STATIC_INK inks[ZEV_INK_SLOTS] = {};
    for (int p = 0; p < ZEV_INK_SLOTS; ++p) {
        std::wstring names;
        // Each table row for the slot adds its colour bit, and names are joined with slashes.
        // Example: rows named A and B give A/B, and a row with an empty name adds only its bit.
        for (const InkTableRow& row : kNineInkTable) {
            if (row.nPosition != p) continue;
            inks[p].dwColorCode |= ColourBitOfKey(row.nColourKey);
            const std::wstring name = inkInfo.GetInkNameByCode(printerName, row.byInkCode, p);
            if (name.empty()) continue;
            if (!names.empty()) names += L'/';
            names += name;
        }
        PutText(inks[p].szName, names);
    }
    std::memcpy(data, inks, sizeof(inks));
    return 0;
}

// Needs neither profile nor mark: Start with needProfile false and the resource module are enough.
int QueryInkName(const wchar_t* printerName, DWORD colourBits, wchar_t* name, DWORD* nameSize) {
    CTraceScope trace(L"PrGetInkName");
    if (printerName == nullptr || nameSize == nullptr) return kInkErrNull;
    CInkQueryPrinter printer;
    int result = printer.Start(printerName, false);
    if (result == 0) result = printer.LoadResources();
    if (result != 0) return result;
    const std::wstring names = CPrnInkInfo(printer.Resources()).GetColourNames(colourBits);
    if (names.empty()) return kInkErrNoColourName;
    // The size is in characters, not bytes. Example: names of 12 characters need 13, counting the
    // terminator.
    const DWORD need = static_cast<DWORD>(names.size() + 1);
    if (!HasRoom(nameSize, need)) return kInkErrTooSmall;
    // A null buffer is reported only when the size was enough.
    if (name == nullptr) return kInkErrNull;
    std::memcpy(name, names.c_str(), need * sizeof(wchar_t));
    return 0;
}

int QueryZevSpec(const wchar_t* printerName, DWORD level, DWORD* supportLevel, void* data, DWORD* dataSize) {
    CTraceScope trace(L"PrGetZevSpec");
    int result = CheckLevelAndPointers(level, supportLevel, printerName, dataSize);
    if (result != 0) return result;
    // The size is checked before the printer is looked up, so a size probe needs no driver.
    if (!HasRoom(dataSize, sizeof(ZEV_SPEC))) return kInkErrTooSmall;
    CInkQueryPrinter printer;
    // A profile is required here: without one, Start returns -56.
    result = printer.Start(printerName, true);
    if (result != 0) return result;
    // The data pointer is checked after the lookup, so lookup errors are reported first.
    if (data == nullptr) return kInkErrNull;
    const PrinterIdentity& id = printer.Identity();
    // Zeroed, so strings the profile lacks stay empty.
    ZEV_SPEC facts = {};
    facts.dwTimeOut = kSpecTimeOut;
    ::GetPrivateProfileStringW(id.modelId, L"OVWVER", L"", facts.Ovwver, static_cast<DWORD>(std::size(facts.Ovwver)),
                               id.datFile);
    ::GetPrivateProfileStringW(id.modelId, L"DRVNAME", L"", facts.Driver, static_cast<DWORD>(std::size(facts.Driver)),
                               id.datFile);
    // Any non-zero chip slot count sets bCsic. A negative count sets bCsic too, but clamps IInum
    // to 0.
    const int chipSlots = ProfileInt(id, Wide(csic::kCsicSection), Wide(csic::kIInumKey));
    facts.bCsic = chipSlots != 0 ? 1 : 0;
    facts.IInum = ClampByte(chipSlots);
    // The same tank count QueryInkStatus uses to size its maintenance pairs.
    facts.MainteTankNum = ClampByte(ProfileInt(id, id.modelId, kMainteTankNumKey));
    std::memcpy(data, &facts, sizeof(facts));
    return 0;
}

}  // namespace zev
