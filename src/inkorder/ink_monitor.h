// The ink monitor pop-up launch: starts the driver's ink monitor program for one ink and one
// notice kind ("L" low, "E" end) with a command file, unless a pop-up for that ink is open (its
// mark exists) or the ink's record in the printer's registration holds the notice back. After a
// start the record notes which notice was shown.
//
//   zev::CInkMonitor monitor(identity.targetKey);
//   monitor.InkMonitorExec(printer, driver, port, model, L"E", 2);
#pragma once

#include <windows.h>

#include <string>

namespace zev {

// Below a printer's registration: the ink notice switches and one record per ink slot.
constexpr wchar_t kInkMonitorProgramValue[] = L"INKMONITOR_NAME";

class CInkMonitor {
public:
    // targetKey: the registration of the monitored printer (below HKEY_CURRENT_USER).
    explicit CInkMonitor(std::wstring targetKey) : m_targetKey(std::move(targetKey)) {}

    // 1 when the ink monitor program was started; 0 otherwise (traced).
    int InkMonitorExec(const wchar_t* printer, const wchar_t* driver, const wchar_t* port, const wchar_t* model,
                       const wchar_t* kind, DWORD slot);
    // 1 when a notice of this kind may be shown for this ink; 0 otherwise (no record, or held back).
    int PopupCheck(const wchar_t* printer, const wchar_t* kind, DWORD slot) const;

    DWORD LastSlot() const { return m_slot; }

private:
    // The ink's record below the registration: "<target key>\IC_JP\PopupInk<slot>"; empty when
    // it cannot be formed.
    std::wstring RecordPath(DWORD slot) const;

    std::wstring m_targetKey;
    DWORD m_slot = 0;
};

}  // namespace zev
