// The ink information dialog (template 106): for each of the nine cartridge slots, what the chip
// reports (production date, cartridge name, cartridge kind, genuine or not), asked of the printer
// slot after slot over a command channel while the dialog shows. The status window opens it from
// its cartridge information button:
//
//   CInkInfoDlg dialog(context);             // resource and bitmap modules, status window, printer
//   dialog.DoModal(inkCodes);                // nine ink codes for the icons (or null); IDCANCEL
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "cartridge/csic_flow_dialog.h"
#include "cartridge/csic_info.h"
#include "controls/modeless_dialog.h"
#include "foundation/gdi_owners.h"

namespace zev {

class CBdCmdChnl;

class CInkInfoDlg : public CModelessDialog {
public:
    // Phases of the exchange.
    static constexpr int kPhaseIdle = 0;
    static constexpr int kPhaseAsking = 1;
    static constexpr int kPhaseDone = 2;

    explicit CInkInfoDlg(const CsicDialogContext& context);
    ~CInkInfoDlg() override;

    // Runs the dialog on the calling thread until the user closes it: IDCANCEL (or kNoWindow /
    // kAbnormalEnd). inkCodes: the nine slots' ink codes for the icons, or null for no icons.
    // logoResult: the printer's logo check result, or -1 to judge the chips' logo texts.
    INT_PTR DoModal(const uint16_t* inkCodes, int32_t logoResult = -1);

    int Phase() const { return m_nPhase; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void SetInkIcon();
    // Opens the command channel and asks for slot 0; false when the exchange cannot start.
    bool StartExchange();
    void OnBdSendRev(WPARAM channel, LPARAM length);
    bool SendRequest(int slot);
    void FillRow(int slot, bool parsed);
    void FillAllNotAvailable();
    void SetCell(int slot, int column, const std::wstring& text);
    void Close();

    CsicDialogContext m_context;
    std::unique_ptr<CBdCmdChnl> m_channel;
    int m_nPhase = kPhaseIdle;
    int m_nCurrentSlot = 0;
    csic::CsicInfo m_csicInfo[csic::kSlotCount];
    uint16_t m_inkCodes[csic::kSlotCount] = {};
    bool m_bHasInkCodes = false;
    int32_t m_nLogoResult = -1;
    bool m_bIconsSet = false;
    ScopedIcon m_icons[csic::kSlotCount];
};

}  // namespace zev
