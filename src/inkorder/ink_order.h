// The ink order decision and launch: per printer, the ink levels of the last check and the order
// level below which the next notice is due live in the printer's registration; when a notice is
// due, the driver's ink-order program is started with a command file. Only printers whose driver
// key has "InkOrder\InkTankType" take part.
//
//   zev::CInkOrder order(identity);                  // reads DepExe, InkTankType and BorderLine
//   order.InitOrderLevels(identity.targetKey);       // when the status window opens
//   zev::PopupInkOrder(identity, status);            // on each good status
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "foundation/printer_identity.h"
#include "inkorder/ink_order_rules.h"
#include "status/status_buff.h"

namespace zev {

class CInkOrder {
public:
    // Reads the program path ("DepExe"), the ink tank type (which enables ordering) and the
    // borders of the printer's driver.
    explicit CInkOrder(const PrinterIdentity& printer);

    bool IsEnabled() const { return m_enabled; }
    const std::wstring& ProgramPath() const { return m_programPath; }
    const InkBorders& Borders() const { return m_borders; }

    // 1 when the user's "IoEnablePopup" is 1, or, while the user has none, the driver's
    // "EnablePopup" is 1; else 0.
    int IsPopupEnabled() const;

    // The value (100 when absent, 0 when the key cannot be opened); writes the value.
    DWORD GetLastRemain(const wchar_t* targetKey, const wchar_t* valueName) const;
    int SetLastRemain(const wchar_t* targetKey, const wchar_t* valueName, DWORD level) const;

    // "InkOrderDisable" (0 when absent or unreadable); writes it.
    int IsOrderDisabled(const wchar_t* targetKey) const;
    int SetDisableState(const wchar_t* targetKey, DWORD value) const;

    // The lowest order level (unsigned), absent ones counting as 0xFFFFFFFF.
    DWORD GetOrderLevel(const wchar_t* targetKey) const;
    // Re-reads the borders; writes the first border into every absent order level. 1 when the
    // key was open.
    int InitOrderLevels(const wchar_t* targetKey);
    // Re-reads the borders; writes the border for the lowest level into all order levels.
    int ResetOrderLevels(const wchar_t* targetKey, DWORD lowest);
    DWORD GetNoticeBorder(DWORD level) const { return m_enabled ? NoticeBorder(m_borders, level) : 0; }

    // 1 while the ink-order program shows its notice for this printer (its running mark exists).
    int CheckPopupState(const wchar_t* targetKey) const;

    // Writes the command file for the record's inks and the notice level and starts the
    // ink-order program: 1 started, or nothing to start (no program); 0 otherwise.
    int CallInkOrder(const StatusBuff& record, DWORD noticeLevel) const;

private:
    void ReadBorderLine();

    PrinterIdentity m_printer;
    bool m_enabled = false;
    std::wstring m_inkTankType;
    std::wstring m_programPath;
    InkBorders m_borders;
};

// The decision on one good status of the printer: replacement, order level, notice, last levels.
// 1 when the ink-order program was started; 0 otherwise.
int PopupInkOrder(const PrinterIdentity& printer, const StatusBuff& status);

}  // namespace zev
