// Base of the wait dialogs that run the cartridge checks (template 107 of the resource module):
// the dialog exists while its flow runs, so that the checks' and warnings' windows have an owner
// and the flow's nested loops keep the caller's windows answering. The flow starts from a message
// the dialog posts to itself once it exists; when the template is missing the flow runs without a
// window. Whatever way, Run's caller gets the flow's end value.
#pragma once

#include <windows.h>

#include <string>

#include "cartridge/csic_settings.h"
#include "controls/modeless_dialog.h"

namespace zev {

// What the cartridge dialogs need of the printer and the driver.
struct CsicDialogContext {
    HMODULE resources = nullptr;  // texts and templates (107, 132..135)
    HMODULE pictures = nullptr;   // icons; may equal resources
    HWND owner = nullptr;         // the status window, or none
    std::wstring printerName;
    std::wstring portName;        // for the registration key when there is no printer name
    std::wstring inkInfoFile;     // the model's data file (section "CSIC")
    std::wstring installFolder;   // the driver's install folder ending in "\" (help files)
    CsicCheckSettings settings;
};

class CCsicFlowDialog : public CModelessDialog {
public:
    // End value when the dialog loop ended abnormally (its window destroyed from outside).
    static constexpr INT_PTR kFlowAbnormal = kAbnormalEnd;

    explicit CCsicFlowDialog(const CsicDialogContext& context);

    // 1 (after construction): run with the dialog; 0: without a window.
    void SetCreateWindow(int flag) { m_bCreateWindow = flag != 0; }
    int GetCreateWindow() const { return m_bCreateWindow ? 1 : 0; }

protected:
    // Runs the flow in the form the window flag asks for; the flow's end value, or kFlowAbnormal.
    INT_PTR RunFlowDialog();
    // The flow; its value ends the dialog. Runs on the caller's thread.
    virtual INT_PTR RunFlow() = 0;
    // Whether the flow should stop (the dialog is ending or gone).
    bool FlowAborted() const { return m_bCreateWindow && (IsEnding() || GetSafeHwnd() == nullptr); }
    // The window that owns what the flow shows: the dialog, else the context's owner.
    HWND FlowOwner() const;

    const CsicDialogContext& Context() const { return m_context; }

    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CsicDialogContext m_context;
    bool m_bCreateWindow = true;
};

}  // namespace zev
