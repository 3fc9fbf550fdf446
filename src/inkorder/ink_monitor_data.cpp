/*
 * Keeps each ink slot's per-user record in step with the decoded status, then asks CInkMonitor for
 * the notices the status calls for. PopupInkMonitor needs a driver name, synced IC_JP switches
 * that are machine-wide and not disabled, and a status. UpdateInkRecord resets a record whose
 * colour changed and tracks the stored level, reopening the gate on a refill. Notices are launched
 * only after every slot is written, so each gate check reads the updated records.
 */
#include "inkorder/ink_monitor_data.h"

#include <algorithm>
#include <string>

#include "foundation/command_file.h"
#include "foundation/ic_jp_flag.h"
#include "foundation/reg_key.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/ink_monitor.h"
#include "inkorder/ink_monitor_rules.h"

namespace zev {

namespace {

constexpr wchar_t kColor[] = L"Color";
constexpr wchar_t kInkRemain[] = L"InkRemain";
constexpr wchar_t kPopup[] = L"Popup";
constexpr wchar_t kIsPopup[] = L"IsPopup";

constexpr DWORD kRemainAfterReset = 100;

// Brings one ink's record in step with the status; false when the ink code has no colour
// letters (the pass then stops).
bool UpdateInkRecord(const std::wstring& perUserPath, uint32_t slot, const StatusBuff& status) {
    // An unknown ink code ends the whole pass before any notice is launched.
    const std::u16string_view letters = InkColourLetters(status.wInkCode[slot]);
    if (letters.empty()) return false;
    const std::wstring path = perUserPath + L'\\' + WideText(PopupInkKeyName(slot));
    // A path that is too long or a record that cannot be opened only skips this slot; the pass
    // goes on.
    if (path.size() >= kMaxText) return true;
    CRegKey record(HKEY_CURRENT_USER, path.c_str(), true, KEY_ALL_ACCESS);
    if (!record.IsOpen()) return true;
    const std::wstring colour = WideText(letters);
    // Another ink in the slot (or a new record): the gate opens and the level starts full.
    if (record.ReadText(kColor) != colour) {
        record.WriteDword(kPopup, kPopupNone);
        record.WriteDword(kInkRemain, kRemainAfterReset);
        record.WriteDword(kIsPopup, 0);
        record.WriteString(kColor, colour.c_str());
    }
    const uint8_t level = status.byInkRemain[slot];
    // Levels of 253 and above carry no level, so the stored level and gate stay as they are.
    if (IsNoInkLevel(level)) return true;
    const DWORD stored = record.ReadDword(kInkRemain, 0);
    // A refilled or replaced ink may be notified again.
    if (level > stored) record.WriteDword(kPopup, kPopupNone);
    // HasValue catches a record without InkRemain whose default read of 0 equals a level of 0.
    if (level != stored || !record.HasValue(kInkRemain)) record.WriteDword(kInkRemain, level);
    return true;
}

}  // namespace

int PopupInkMonitor(const PrinterIdentity& printer, const StatusBuff* status, uint32_t inkCount) {
    CTraceScope trace(L"CDetail::PopupInkMonitor");
    if (IsEmptyText(printer.driverName)) return 0;
    IcJpSwitches switches;
    // A negative sync result, or switches not marked machine-wide, ends the pass before any record
    // is written.
    if (SyncIcJpSwitches(printer.driverName, printer.targetKey, &switches) < 0 || !switches.machineWide) return 0;
    if (switches.disable == 1) {
        trace.Printf(L"InkMonitorPopup Disable    = %d\n", static_cast<int>(switches.disable));
        return 0;
    }
    if (status == nullptr) {
        trace.Printf(L"Don't Get Status\n");
        return 0;
    }
    // The same kMaxInks bound that InkMonitorNotices applies.
    const uint32_t inks = std::min<uint32_t>(inkCount, kMaxInks);
    const std::wstring perUserPath = std::wstring(printer.targetKey) + L'\\' + kIcJpSubkey;
    for (uint32_t slot = 0; slot < inks; ++slot) {
        if (!UpdateInkRecord(perUserPath, slot, *status)) return 0;
    }
    trace.Printf(L"InkStatus Write Registry Complete\n");

    CInkMonitor monitor(printer.targetKey);
    int started = 0;
    // Each successful start adds 1 to the count.
    for (const InkNotice& notice : InkMonitorNotices(*status, inks)) {
        started += monitor.InkMonitorExec(printer.printerName, printer.driverName, printer.portName, printer.modelId,
                                          WideText(notice.kind).c_str(), notice.slot);
    }
    return started;
}

}  // namespace zev
