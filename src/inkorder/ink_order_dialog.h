// The ink order dialog (template 140 of the ink order resource module): which inks are low or
// empty, the message, and the choices buy now, remind me later and cancel (no more notices until
// the status window clears the stop).
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "controls/highlight_button.h"
#include "controls/modeless_dialog.h"
#include "foundation/gdi_owners.h"
#include "inkorder/ink_order_info.h"

namespace zev {

// End values besides the system's.
constexpr INT_PTR kInkOrderRemindLater = 31021;
constexpr INT_PTR kInkOrderCancelled = IDCANCEL;

class CInkOrderDialog : public CModelessDialog {
public:
    // resources: texts and template; pictures: the logo and the meters' marks (may equal
    // resources). targetKey: the printer's registration below HKEY_CURRENT_USER.
    CInkOrderDialog(HMODULE resources, HMODULE pictures, CInkOrderInfo& info, std::wstring targetKey);

    // Writes the order levels, the notice switch and the stop as the button asks (also used by
    // the dialog's own buttons).
    static void RemindLater(const std::wstring& targetKey, const CInkOrderInfo& info, bool noticesWanted);
    static void StopNotices(const std::wstring& targetKey, bool noticesWanted);

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void PrepareHeader();
    void FillInkRows(std::array<bool, kInkOrderMaxInks>& withText2);
    void SetTitle();
    void SetButtons();
    bool NoticesChecked() const;
    void OnBuyNow();

    HMODULE m_resources;
    HMODULE m_pictures;
    CInkOrderInfo& m_info;
    std::wstring m_targetKey;
    CHighlightButton m_buyNow;
    ScopedFont m_titleFont;
    ScopedBitmap m_logo;
};

// Whether notices are wanted for the printer: its IoEnablePopup when present, else the driver's
// EnablePopup (ink-ordering key).
bool InkNoticesWanted(const std::wstring& targetKey, const std::wstring& driverName);

// Opens the order page: INK_OrderURL of the driver after the address prefix (string 31085),
// followed by parameters; first asks (string 31080) unless the model's BuyInkMsgDlg in the profile
// is 0. Only http and https addresses are opened. True when a page was opened.
bool OpenBuyNowURL(HWND owner, HMODULE resources, const InkOrderNotice& notice, const std::wstring& parameters);

}  // namespace zev
