/*
 * Starts the driver's ink monitor program for one ink and one notice kind, but only after every
 * check passes. The slot must form a mark name, no pop-up mark may exist, the ink's per-user
 * record must let the notice through, and all names and the program must be present. After a
 * successful start, the record's "Popup" notes the notice shown, so PopupCheck holds that kind
 * back next time. RecordPath builds the record path for both the check and the write.
 */
#include "inkorder/ink_monitor.h"

#include "foundation/command_file.h"
#include "foundation/driver_key.h"
#include "foundation/ic_jp_flag.h"
#include "foundation/named_mark.h"
#include "foundation/param_texts.h"
#include "foundation/program_start.h"
#include "foundation/reg_key.h"
#include "foundation/setup_data.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "inkorder/ink_monitor_rules.h"

namespace zev {

namespace {

constexpr wchar_t kIsPopup[] = L"IsPopup";
constexpr wchar_t kPopup[] = L"Popup";

struct RequiredName {
    const wchar_t* value;
    const wchar_t* missing;  // the trace line when it is empty
};

}  // namespace

std::wstring CInkMonitor::RecordPath(DWORD slot) const {
    const std::u16string record = PopupInkKeyName(slot);
    // No registration, a slot above kMaxInkSlot and an over-long path all give the same empty
    // answer.
    if (m_targetKey.empty() || record.empty()) return {};
    std::wstring path = m_targetKey + L'\\' + kIcJpSubkey + L'\\' + WideText(record);
    return path.size() < kMaxText ? path : std::wstring();
}

int CInkMonitor::PopupCheck(const wchar_t* printer, const wchar_t* kind, DWORD slot) const {
    if (IsEmptyText(printer)) return 0;
    const std::wstring path = RecordPath(slot);
    if (path.empty()) return 0;
    const CRegKey record(HKEY_CURRENT_USER, path.c_str());
    // With no record the answer is 0, so a notice needs the record to exist first.
    if (!record.IsOpen()) return 0;
    const std::u16string kindText = U16Text(kind != nullptr ? kind : L"");
    // Absent values read as 0 and kPopupNone, which leave the gate open.
    return PopupAllowed(kindText, record.ReadDword(kIsPopup, 0), record.ReadDword(kPopup, kPopupNone)) ? 1 : 0;
}

int CInkMonitor::InkMonitorExec(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                const wchar_t* model, const wchar_t* kind, DWORD slot) {
    CTraceScope trace(L"CInkMonitor::InkMonitorExec");
    // Set before any check, so LastSlot gives the last slot asked for, not the last one started.
    m_slot = slot;
    const std::u16string mark = InkMonitorMarkName(U16Text(printer != nullptr ? printer : L""), slot);
    if (mark.empty()) {
        trace.Printf(L"ink slot %u out of range\n", static_cast<unsigned>(slot));
        return 0;
    }
    // An existing mark means a pop-up for this printer's ink is already open, so no second start
    // is made.
    if (NamedMarkExists(WideText(mark))) {
        trace.Printf(L"Mutex Find\n");
        return 0;
    }
    if (PopupCheck(printer, kind, slot) == 0) {
        trace.Printf(L"PopupCheck FALSE\n");
        return 0;
    }
    const RequiredName names[] = {
        {printer, L"Printer Name don't find\n"},
        {driver, L"Driver Name don't find\n"},
        {port, L"Port Name don't find\n"},
        {model, L"ModelID Name don't find\n"},
    };
    for (const RequiredName& name : names) {
        if (IsEmptyText(name.value)) {
            trace.Printf(L"%s", name.missing);
            return 0;
        }
    }
    // The kind is checked after the names and without a trace line.
    if (IsEmptyText(kind)) return 0;
    // The program comes last among the checks: without one no file is written at all.
    const std::wstring driverKey = kDriverKeyPrefix + std::wstring(driver);
    const std::wstring program = GetPrivateRegString(driverKey.c_str(), kInkMonitorProgramValue, printer, driver);
    if (program.empty()) {
        trace.Printf(L"no ink monitor program\n");
        return 0;
    }
    const ParamText text = InkMonitorText(U16Text(printer), U16Text(driver), U16Text(port), U16Text(model),
                                          U16Text(kind), slot);
    if (!StartWithParamFile(program, text)) return 0;
    trace.Printf(L"\"%s\" started, %s %u\n", program.c_str(), kind, static_cast<unsigned>(slot));
    // Reopened for writing only after the start succeeded. After an "L" start Popup becomes 1, so
    // a later "L" for this slot is held back while "E" still passes.
    CRegKey record(HKEY_CURRENT_USER, RecordPath(slot).c_str(), false, KEY_ALL_ACCESS);
    record.WriteDword(kPopup, PopupAfterNotice(U16Text(kind)));
    return 1;
}

}  // namespace zev
