#include "window/detail_ink_order.h"

#include <memory>

#include "foundation/text_util.h"
#include "inkorder/ink_monitor_data.h"
#include "inkorder/ink_order.h"
#include "status/printer_status.h"
#include "status/status_object.h"
#include "window/detail.h"

namespace zev {

CDetailInkOrder::CDetailInkOrder(CDetail& detail) : m_detail(detail) {
    const DetailStart& start = detail.Start();
    CopyFixed(m_printer.printerName, start.printerName.c_str());
    CopyFixed(m_printer.driverName, start.driverName.c_str());
    CopyFixed(m_printer.portName, start.portName.c_str());
    CopyFixed(m_printer.modelId, start.modelId.c_str());
    CopyFixed(m_printer.datFile, start.datFile.c_str());
    CopyFixed(m_printer.targetKey, detail.TargetKey().c_str());
    m_inkCount = ReadInkColorNum(m_printer.datFile, m_printer.modelId);
    // A registration without order levels would count every ink as below them.
    CInkOrder(m_printer).InitOrderLevels(m_printer.targetKey);
}

void CDetailInkOrder::ClearDisabledState() {
    CInkOrder order(m_printer);
    if (order.IsOrderDisabled(m_printer.targetKey) != 0) order.SetDisableState(m_printer.targetKey, 0);
}

void CDetailInkOrder::PopupInkOrder(const CPrinterStatus& status) {
    StatusBuff buff{};
    if (status.GetStatusBuff(&buff) == 1) zev::PopupInkOrder(m_printer, buff);
}

void CDetailInkOrder::PopupInkMonitor() {
    const std::unique_ptr<CPrinterStatus> copy = m_detail.GetZevDispInfoPrt();
    StatusBuff buff{};
    const bool decoded = copy != nullptr && copy->GetStatusBuff(&buff) == 1;
    zev::PopupInkMonitor(m_printer, decoded ? &buff : nullptr, static_cast<uint32_t>(m_inkCount < 0 ? 0 : m_inkCount));
}

void CDetailInkOrder::OnWhereToBuy() {
    // The buttons stay unavailable (the view's default) until the ink order dialog's buy-now
    // address is part of the window; no click reaches here before.
}

}  // namespace zev
