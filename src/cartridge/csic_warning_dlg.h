// The cartridge warning dialog: shown when a chip is rejected, in the variant of the user's
// region (templates 132 to 135 of the resource module). It names the cartridges of the rejected
// slots, takes its texts, help file, icon placement, colours and fonts from strings of the
// resource module, and ends with the user's answer: IDOK (go on), IDCANCEL, or kJobChanged when
// the job it was shown for changed meanwhile.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cartridge/csic_info.h"
#include "cartridge/meter_notice_window.h"
#include "controls/modeless_dialog.h"
#include "foundation/gdi_owners.h"

namespace zev {

class CProgressMeter;

// Controls of the warning templates.
constexpr int kCsicWarnOk = 32102;
constexpr int kCsicWarnHelp = 32103;
constexpr int kCsicWarnHowToBuy = 32104;
constexpr int kCsicWarnFirstText = 32110;
constexpr int kCsicWarnFirstName = 32900;
// Strings and icons.
constexpr UINT kCsicWarnCaption = 32122;
constexpr UINT kCsicWarnBitmapIcon = 32124;    // icon of the bitmap module
constexpr UINT kCsicWarnResourceIcon = 32125;  // group icon of the resource module, preferred
constexpr UINT kCsicWarnHowToBuyTarget = 33012;

// End value when the job changed while the warning was shown (or it was closed from outside).
constexpr INT_PTR kCsicWarnJobChanged = 16;

struct CsicWarningRequest {
    uint32_t flags[csic::kSlotCount] = {};  // 1 = rejected
    std::array<std::wstring, csic::kSlotCount> names;  // cartridge name per slot (empty: none)
    CProgressMeter* meter = nullptr;  // the job's meter, or none
    int helpFlag = 0;                 // 1: offer the variant's help file
    std::wstring installFolder;       // the driver's install folder, ending in "\" (help files)
};

class CCsicWarningDlg : public CModelessDialog {
public:
    // variant: 0..3 of the region table, or -1 (no lookup). The template of a variant that the
    // resource module lacks falls back to the default dialog's.
    CCsicWarningDlg(HMODULE resources, HMODULE pictures, int variant, HWND owner);
    ~CCsicWarningDlg() override;

    // Shows the warning and waits for the answer: IDOK, IDCANCEL, kCsicWarnJobChanged, or
    // kNoWindow / kAbnormalEnd.
    INT_PTR DoModal(const CsicWarningRequest& request);

    // The variant actually shown (0 for the default dialog) and its template.
    int ShownVariant() const { return m_nVariant; }
    static int EffectiveVariant(HMODULE resources, int variant);
    static UINT TemplateOf(int variant);

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct TextBlock {
        ScopedFont font;
        COLORREF colour = 0;
        bool hasColour = false;
    };

    void Finish(INT_PTR result);
    void ApplyStyling();
    void SetTexts();
    void PrepareHelp();
    void OnHelp();
    void OnPaint();
    INT_PTR OnCtlColor(HDC dc, HWND control);
    // A string of the resource module ("" when missing).
    std::wstring Text(UINT id) const;

    HMODULE m_resources;
    HMODULE m_pictures;
    int m_nVariant;
    CsicWarningRequest m_request;
    CMeterNoticeWindow m_notice;
    std::wstring m_helpFile;
    POINT m_iconPos{10, 10};
    SIZE m_iconSize{32, 32};
    ScopedIcon m_icon;
    ScopedBrush m_background;
    COLORREF m_backgroundColour = 0;
    std::vector<TextBlock> m_blocks;
};

}  // namespace zev
