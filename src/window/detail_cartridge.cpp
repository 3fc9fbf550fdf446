#include "window/detail_cartridge.h"

#include <array>
#include <cstdint>

#include "cartridge/ink_info_dlg.h"
#include "window/detail.h"

namespace zev {

namespace {

using InkCodes = std::array<uint16_t, csic::kSlotCount>;

// The nine slots' ink codes of a status with a reply; false without one.
bool InkCodesOf(const CPrinterStatus* status, InkCodes& codes) {
    StatusBuff buff{};
    if (status == nullptr || status->GetStatusBuff(&buff) != 1) return false;
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = buff.wInkCode[i];
    return true;
}

}  // namespace

void CDetailCartridge::Open() {
    if (m_dialog != nullptr || m_detail.IsClosing()) return;
    const DetailStart& start = m_detail.Start();
    CsicDialogContext context;
    context.resources = m_detail.Resources();
    context.pictures = m_detail.Pictures();
    context.owner = m_detail.Hwnd();
    context.printerName = start.printerName;
    context.portName = start.portName;
    context.inkInfoFile = start.datFile;
    context.installFolder = start.installPath;

    CInkInfoDlg dialog(context);
    InkCodes codes{};
    const bool haveCodes = InkCodesOf(m_detail.GetZevDispInfoPrt().get(), codes);
    m_dialog = &dialog;
    dialog.DoModal(haveCodes ? codes.data() : nullptr);
    m_dialog = nullptr;
    // The window may have ended meanwhile; nothing of it is touched here after the loop.
}

void CDetailCartridge::UpdateInkIcons(const CPrinterStatus* status) {
    InkCodes codes{};
    if (m_dialog != nullptr && InkCodesOf(status, codes)) m_dialog->SetInkCodes(codes.data());
}

void CDetailCartridge::Close() {
    if (m_dialog != nullptr) m_dialog->CloseFromOwner();
}

}  // namespace zev
