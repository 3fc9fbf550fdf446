#include "window/detail_ink_order.h"

#include <memory>

#include "foundation/ink_order_url.h"
#include "foundation/text_util.h"
#include "inkorder/ink_order_dialog.h"
#include "inkorder/ink_order_info.h"
#include "inkorder/ink_monitor_data.h"
#include "inkorder/ink_order.h"
#include "status/printer_status.h"
#include "status/status_object.h"
#include "window/detail.h"

namespace zev {

namespace {

// The driver's own caption of the where-to-buy buttons (ink-ordering key).
constexpr wchar_t kWhereToBuyCaption[] = L"Custom_BtnWhereToBuy";

}  // namespace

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

void CDetailInkOrder::SetUpWhereToBuy() {
    const bool offered = InkOrderKeyOpens(m_printer.driverName);
    m_detail.View().SetWhereToBuy(offered, offered ? ReadInkOrderText(m_printer.driverName, kWhereToBuyCaption)
                                                   : std::wstring());
}

void CDetailInkOrder::OnWhereToBuy() {
    if (!CInkOrder(m_printer).IsEnabled()) return;
    InkOrderNotice notice;
    notice.printerName = m_printer.printerName;
    notice.driverName = m_printer.driverName;
    notice.portName = m_printer.portName;
    notice.modelId = m_printer.modelId;
    OpenBuyNowURL(nullptr, m_detail.Resources(), notice, std::wstring());
}

}  // namespace zev
