// The status window's part for ink ordering: the order levels and the disabled state when the
// window opens, the order decision on each good status, the ink monitor's per-ink notices after
// each progress record, and the where-to-buy buttons.
#pragma once

#include "foundation/printer_identity.h"
#include "window/detail_hooks.h"

namespace zev {

class CDetail;

class CDetailInkOrder final : public IDetailInkOrder {
public:
    // Takes the window's printer and registration; initialises the order levels that are missing.
    explicit CDetailInkOrder(CDetail& detail);

    void ClearDisabledState() override;
    void PopupInkOrder(const CPrinterStatus& status) override;
    void PopupInkMonitor() override;
    void OnWhereToBuy() override;

private:
    CDetail& m_detail;
    PrinterIdentity m_printer;
    int m_inkCount;
};

}  // namespace zev
