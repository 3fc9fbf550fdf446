/*
 * Decides and launches ink-order notices for printers whose driver key names an ink tank type.
 * CInkOrder reads the program path, the tank type and the borders; without a tank type m_enabled
 * is false and each member returns its disabled answer. Its members read and write values in the
 * printer's registration below HKEY_CURRENT_USER. PopupInkOrder runs one check: it compares the
 * levels with the remembered last levels, resets the order levels on a replacement, fills absent
 * ones, and lets DecideInkOrder judge. It starts the program only when ordering is not disabled
 * and no notice is open, then stores the new last levels.
 */
#include "inkorder/ink_order.h"

#include <algorithm>
#include <span>

#include "foundation/command_file.h"
#include "foundation/driver_key.h"
#include "foundation/ink_order_mark.h"
#include "foundation/ink_order_url.h"
#include "foundation/named_mark.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "status/ink_tables.h"

namespace zev {

namespace {

constexpr wchar_t kDepExe[] = L"DepExe";
constexpr wchar_t kInkOrderSubkey[] = L"\\InkOrder";
constexpr wchar_t kInkTankType[] = L"InkTankType";
constexpr wchar_t kBorderLine[] = L"BorderLine";
constexpr wchar_t kEnablePopup[] = L"EnablePopup";
constexpr wchar_t kIoEnablePopup[] = L"IoEnablePopup";
constexpr wchar_t kInkOrderDisable[] = L"InkOrderDisable";

// "InkOrderLast_1" ... "InkOrderLast_8" and "InkOrderLevel_1" ... "InkOrderLevel_8".
struct OrderValueNames {
    std::array<std::wstring, kOrderLevelCount> last;
    std::array<std::wstring, kOrderLevelCount> level;
    OrderValueNames() {
        for (size_t i = 0; i < kOrderLevelCount; ++i) {
            last[i] = L"InkOrderLast_" + std::to_wstring(i + 1);
            level[i] = L"InkOrderLevel_" + std::to_wstring(i + 1);
        }
    }
};
// Built once on first use as a function-local static, so the value names are formed only once.
const OrderValueNames& Names() {
    static const OrderValueNames names;
    return names;
}

CRegKey OpenTarget(const wchar_t* targetKey, bool write) {
    // An empty target key gives a default-constructed CRegKey.
    if (IsEmptyText(targetKey)) return {};
    return CRegKey(HKEY_CURRENT_USER, targetKey, false, write ? KEY_ALL_ACCESS : KEY_READ);
}

// The lowest order level of an open registration (unsigned); absent ones count as kNoOrderLevel.
DWORD LowestOrderLevel(const CRegKey& key) {
    DWORD lowest = kNoOrderLevel;
    // An unsigned min: absent levels read as kNoOrderLevel, so any present level wins; if all are
    // absent the result is kNoOrderLevel.
    for (const std::wstring& name : Names().level) lowest = std::min(lowest, key.ReadDword(name.c_str(), kNoOrderLevel));
    return lowest;
}

// The first border into every order level that is absent; true when one was written.
bool FillAbsentOrderLevels(CRegKey& key, DWORD firstBorder) {
    bool wrote = false;
    for (const std::wstring& name : Names().level) {
        // WriteDword comes before "|| wrote" so short-circuiting never skips a write.
        if (!key.HasValue(name.c_str())) wrote = key.WriteDword(name.c_str(), firstBorder) || wrote;
    }
    return wrote;
}

void WriteOrderLevels(CRegKey& key, DWORD level) {
    for (const std::wstring& name : Names().level) key.WriteDword(name.c_str(), level);
}

// The record's inks: at most kMaxInks levels.
std::span<const uint8_t> InkLevels(const StatusBuff& status) {
    // byInkCount is clamped to kMaxInks.
    return {status.byInkRemain, std::min<size_t>(status.byInkCount, kMaxInks)};
}

}  // namespace

CInkOrder::CInkOrder(const PrinterIdentity& printer) : m_printer(printer) {
    wchar_t program[kMaxText] = {};
    GetDriverRegString(program, kMaxText, kDepExe, printer.driverName, printer.modelId, printer.printerName);
    m_programPath = program;
    const std::wstring inkOrderKey = kDriverKeyPrefix + std::wstring(printer.driverName) + kInkOrderSubkey;
    // The tank type is read only when the driver is named and the key fits in kMaxText. Otherwise
    // it stays empty and ordering is disabled.
    if (!IsEmptyText(printer.driverName) && inkOrderKey.size() < kMaxText) {
        m_inkTankType = GetPrivateRegString(inkOrderKey.c_str(), kInkTankType, printer.printerName, printer.driverName);
    }
    m_enabled = !m_inkTankType.empty();
    ReadBorderLine();
}

void CInkOrder::ReadBorderLine() {
    ApplyBorderLine(U16Text(ReadInkOrderText(m_printer.driverName, kBorderLine)), m_borders);
}

int CInkOrder::IsPopupEnabled() const {
    if (!m_enabled) return 0;
    const LONG user = OpenTarget(m_printer.targetKey, false).ReadDword(kIoEnablePopup);
    // Any user value other than -1 decides, and only 1 enables. At -1 the driver's EnablePopup
    // decides, with 0 when absent.
    if (user != -1) return user == 1 ? 1 : 0;
    return ReadInkOrderDword(m_printer.driverName, kEnablePopup, 0) == 1 ? 1 : 0;
}

DWORD CInkOrder::GetLastRemain(const wchar_t* targetKey, const wchar_t* valueName) const {
    if (!m_enabled) return 0;
    const CRegKey key = OpenTarget(targetKey, false);
    // An absent value (kDefaultLastLevel) is kept apart from a key that cannot be opened (0).
    return key.IsOpen() ? key.ReadDword(valueName, kDefaultLastLevel) : 0;
}

int CInkOrder::SetLastRemain(const wchar_t* targetKey, const wchar_t* valueName, DWORD level) const {
    if (!m_enabled) return 0;
    CRegKey key = OpenTarget(targetKey, true);
    return key.WriteDword(valueName, level) ? 1 : 0;
}

int CInkOrder::IsOrderDisabled(const wchar_t* targetKey) const {
    if (!m_enabled) return 0;
    // The stored value is returned as is; callers test it against 1.
    return static_cast<int>(OpenTarget(targetKey, false).ReadDword(kInkOrderDisable, 0));
}

int CInkOrder::SetDisableState(const wchar_t* targetKey, DWORD value) const {
    if (!m_enabled) return 0;
    CRegKey key = OpenTarget(targetKey, true);
    return key.WriteDword(kInkOrderDisable, value) ? 1 : 0;
}

DWORD CInkOrder::GetOrderLevel(const wchar_t* targetKey) const {
    if (!m_enabled) return kNoOrderLevel;
    const CRegKey key = OpenTarget(targetKey, false);
    return key.IsOpen() ? LowestOrderLevel(key) : kNoOrderLevel;
}

int CInkOrder::InitOrderLevels(const wchar_t* targetKey) {
    if (!m_enabled) return 0;
    ReadBorderLine();
    CRegKey key = OpenTarget(targetKey, true);
    if (!key.IsOpen()) return 0;
    // Only absent levels get the first border, so levels already lowered stay as they are.
    FillAbsentOrderLevels(key, m_borders.line[0]);
    return 1;
}

int CInkOrder::ResetOrderLevels(const wchar_t* targetKey, DWORD lowest) {
    if (!m_enabled) return 0;
    ReadBorderLine();
    CRegKey key = OpenTarget(targetKey, true);
    if (!key.IsOpen()) return 0;
    // All order levels receive the single value ResetOrderLevel picks for the lowest level.
    WriteOrderLevels(key, ResetOrderLevel(m_borders, lowest));
    return 1;
}

int CInkOrder::CheckPopupState(const wchar_t* targetKey) const {
    if (!m_enabled || m_programPath.empty() || IsEmptyText(targetKey)) return 0;
    const std::wstring name = InkOrderMarkName(targetKey, m_programPath);
    // The mark name comes from the target key and the program path; an empty name gives 0.
    return !name.empty() && NamedMarkExists(name) ? 1 : 0;
}

int CInkOrder::CallInkOrder(const StatusBuff& record, DWORD noticeLevel) const {
    CTraceScope trace(L"CInkOrder::CallInkOrder");
    if (!m_enabled) return 0;
    if (m_programPath.empty()) return 1;
    const std::span<const uint8_t> levels = InkLevels(record);
    // An empty type means this notice level calls for no notice, so nothing is started.
    const std::u16string_view type = NoticeType(m_borders, noticeLevel, LowestLevel(levels));
    if (type.empty()) {
        trace.Printf(L"no notice type for level %u\n", static_cast<unsigned>(noticeLevel));
        return 0;
    }
    std::array<InkOrderInk, kOrderFileInks> inks{};
    // At most kOrderFileInks inks go into the command file.
    const size_t count = std::min(levels.size(), kOrderFileInks);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t code = record.wInkCode[i];
        inks[i].level = levels[i];
        inks[i].inkCode = code;
        // Codes above 0xFF get meter colour 0, because the lookup takes a byte.
        inks[i].meterColour = code <= 0xFF ? static_cast<uint32_t>(MeterColourOfInkCode(static_cast<uint8_t>(code))) : 0;
    }
    const ParamText text = InkOrderText(type, U16Text(m_printer.printerName), U16Text(m_printer.driverName),
                                        U16Text(m_printer.modelId), U16Text(m_printer.portName),
                                        std::span<const InkOrderInk>(inks.data(), count));
    trace.Printf(L"\"%s\" /FU, notice %s\n", m_programPath.c_str(), WideText(type).c_str());
    return StartWithParamFile(m_programPath, text) ? 1 : 0;
}

int PopupInkOrder(const PrinterIdentity& printer, const StatusBuff& status) {
    CTraceScope trace(L"CDetail::PopupInkOrder");
    CInkOrder order(printer);
    if (order.IsPopupEnabled() != 1) return 0;
    // The decision keeps its memory in the registration; without one every check would notify.
    CRegKey key = OpenTarget(printer.targetKey, true);
    if (!key.IsOpen()) {
        trace.Printf(L"no registration\n");
        return 0;
    }
    const std::span<const uint8_t> levels = InkLevels(status);
    const size_t remembered = std::min(levels.size(), kOrderLevelCount);
    std::array<uint32_t, kOrderLevelCount> last{};
    // Absent last levels read as kDefaultLastLevel.
    for (size_t i = 0; i < remembered; ++i) last[i] = key.ReadDword(Names().last[i].c_str(), kDefaultLastLevel);

    const uint32_t lowest = LowestLevel(levels);
    // A replacement is judged against the last levels; the order levels are then rewritten from
    // the current lowest level.
    if (InkReplaced(levels, std::span<const uint32_t>(last.data(), remembered))) {
        trace.Printf(L"ink replaced, lowest %u\n", lowest);
        order.ResetOrderLevels(printer.targetKey, lowest);
    }
    // A fresh registration has no order levels: every level would count as below them.
    if (FillAbsentOrderLevels(key, order.Borders().line[0])) trace.Printf(L"order levels initialised\n");
    const DWORD orderLevel = LowestOrderLevel(key);
    const InkOrderDecision decision = DecideInkOrder(order.Borders(), levels, orderLevel);
    trace.Printf(L"lowest %u, order level %u, due %d, notice level %u\n", decision.lowest,
                 static_cast<unsigned>(orderLevel), decision.due ? 1 : 0, decision.noticeLevel);

    int started = 0;
    // These checks run only when a notice is due; short-circuiting skips the registry read and the
    // mark lookup otherwise.
    if (decision.due && order.IsOrderDisabled(printer.targetKey) != 1 &&
        order.CheckPopupState(printer.targetKey) != 1) {
        started = order.CallInkOrder(status, decision.noticeLevel);
    }
    // Written whether or not a notice started, and only for changed levels, so the next check
    // compares against this status.
    for (size_t i = 0; i < remembered; ++i) {
        if (last[i] != levels[i]) key.WriteDword(Names().last[i].c_str(), levels[i]);
    }
    return started;
}

}  // namespace zev
