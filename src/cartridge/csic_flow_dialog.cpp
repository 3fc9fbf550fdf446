#include "cartridge/csic_flow_dialog.h"

#include "cartridge/csic_check_run.h"

namespace zev {

namespace {

// Posted by the dialog to itself: the flow starts once WM_INITDIALOG has returned.
constexpr UINT WM_CSIC_FLOW_START = WM_APP + 0x107;

}  // namespace

CCsicFlowDialog::CCsicFlowDialog(const CsicDialogContext& context)
    : CModelessDialog(context.resources, kCsicCheckTemplate, context.owner), m_context(context) {}

INT_PTR CCsicFlowDialog::RunFlowDialog() {
    if (m_bCreateWindow && m_context.resources != nullptr) {
        const INT_PTR end = Run();
        if (end != kNoWindow) return end;
    }
    // No template in the module (or no module): the flow runs without a window.
    m_bCreateWindow = false;
    return RunFlow();
}

HWND CCsicFlowDialog::FlowOwner() const {
    HWND own = GetSafeHwnd();
    return own != nullptr ? own : m_context.owner;
}

BOOL CCsicFlowDialog::OnInitDialog() {
    ::PostMessageW(GetSafeHwnd(), WM_CSIC_FLOW_START, 0, 0);
    return FALSE;
}

INT_PTR CCsicFlowDialog::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CSIC_FLOW_START) {
        const INT_PTR result = RunFlow();
        // The flow's nested loops may have seen the dialog end already (destroyed from outside).
        if (!IsEnding()) EndDialog(result);
        return TRUE;
    }
    if (msg == WM_COMMAND) return TRUE;  // the invisible dialog answers no keys
    return CModelessDialog::DialogProc(msg, wParam, lParam);
}

}  // namespace zev
