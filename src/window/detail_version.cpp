/*
 * Shows the version dialog modally over the detail window, passing the start data's printer,
 * driver and model.
 */
#include "window/detail_version.h"

#include "window/detail.h"
#include "window/version_dialog.h"

namespace zev {

void CDetailVersion::Run(UINT) {
    const DetailStart& start = m_detail.Start();
    CVersionDlg dialog(m_detail.Resources(), m_detail.Hwnd(), {start.printerName, start.driverName, start.modelId});
    dialog.DoModal();
}

}  // namespace zev
