/*
 * Adds the ink-ordering options to the base preferences dialog through its four virtual hooks, and
 * each hook runs the base part first where there is one. GetFromReg reads the three values.
 * InitVariantControls notes which of their controls the template has and sets them.
 * TakeVariantControls copies the present controls back, and SetToReg writes only those. The hide
 * flags start true and the banner starts as not shown, so nothing of the variant is written unless
 * InitVariantControls has run.
 */
#include "settings/env_dialog2.h"

#include "foundation/ic_jp_flag.h"
#include "foundation/reg_key.h"
#include "foundation/trace_scope.h"
#include "settings/settings_ids.h"

namespace zev {

CZevEnvDlg2::CZevEnvDlg2(const PreferencesRequest& request, CResourceModules::Snapshot modules)
    : CZevEnvDlg(request, std::move(modules), kEnvDialog2Template) {}

void CZevEnvDlg2::GetFromReg() {
    CTraceScope trace(L"CZevEnvDlg2::GetFromReg");
    CZevEnvDlg::GetFromReg();
    if (m_targetKey.empty()) return;
    CRegKey target(HKEY_CURRENT_USER, m_targetKey.c_str(), false, KEY_ALL_ACCESS);
    if (!target.IsOpen()) return;
    const LONG popup = target.ReadDword(kIoEnablePopup);
    // A read of -1 is taken as missing. The value then comes from the machine key's EnablePopup,
    // or 0 when that key or value is absent, and is written to the user's key at once.
    if (popup != -1) {
        m_ioEnablePopup = static_cast<DWORD>(popup);
    } else {
        const std::wstring machineKey = L"Software\\ORVIK\\" + m_request.driverName + L" IO_URL";
        CRegKey machine(HKEY_LOCAL_MACHINE, machineKey.c_str());
        m_ioEnablePopup = machine.IsOpen() ? machine.ReadDword(L"EnablePopup", 0) : 0;
        target.WriteDword(kIoEnablePopup, m_ioEnablePopup);
    }
    const LONG banner = target.ReadDword(kSsGetBanner);
    // Only 0 or 1 counts. A missing or any other value leaves the banner invalid and 0, which
    // disables its check and keeps both TakeVariantControls and SetToReg away from it.
    m_bannerValid = banner == 0 || banner == 1;
    m_banner = m_bannerValid ? static_cast<DWORD>(banner) : 0;
    DWORD envCheck = 1;
    // EnvCheck starts at 1, and a negative result resets it to 1 whatever the call left in it.
    if (CheckIniFlagIC_JP(m_request.driverName.c_str(), m_targetKey.c_str(), &envCheck) < 0) envCheck = 1;
    m_envCheck = envCheck;
}

void CZevEnvDlg2::InitVariantControls() {
    m_hidePopup = Item(kEnvInkPopupCheck) == nullptr;
    m_hideEnvCheck = Item(kEnvInkNoticesCheck) == nullptr;
    m_hideBanner = Item(kEnvBannerCheck) == nullptr;
    m_bannerShown = !m_hideBanner;
    Check(kEnvInkPopupCheck, m_ioEnablePopup == 1);
    Check(kEnvInkNoticesCheck, m_envCheck == 1);
    Check(kEnvBannerCheck, m_banner == 1);
    ::EnableWindow(Item(kEnvBannerCheck), m_bannerValid);
}

void CZevEnvDlg2::TakeVariantControls() {
    if (!m_hidePopup) m_ioEnablePopup = Checked(kEnvInkPopupCheck) ? 1 : 0;
    if (!m_hideEnvCheck) m_envCheck = Checked(kEnvInkNoticesCheck) ? 1 : 0;
    if (m_bannerShown && m_bannerValid) m_banner = Checked(kEnvBannerCheck) ? 1 : 0;
}

void CZevEnvDlg2::SetToReg() {
    CTraceScope trace(L"CZevEnvDlg2::SetToReg");
    CZevEnvDlg::SetToReg();
    if (m_targetKey.empty()) return;
    CRegKey target(HKEY_CURRENT_USER, m_targetKey.c_str(), false, KEY_ALL_ACCESS);
    if (!target.IsOpen()) return;
    if (!m_hidePopup) target.WriteDword(kIoEnablePopup, m_ioEnablePopup);
    if (m_bannerShown && m_bannerValid) {
        target.WriteDword(kSsGetBanner, m_banner);
        const LONG promotion = target.ReadDword(kSsShowPromotionDlg);
        // Only an existing value other than 1 is touched: with the banner on it becomes 0, with
        // the banner off it is deleted. A missing value, or a value of 1, stays as it is.
        if (promotion != -1 && promotion != 1) {
            if (m_banner == 1) {
                target.WriteDword(kSsShowPromotionDlg, 0);
            } else {
                target.DeleteValue(kSsShowPromotionDlg);
            }
        }
    }
    if (!m_hideEnvCheck) {
        CRegKey icJp(HKEY_CURRENT_USER, (m_targetKey + L'\\' + kIcJpSubkey).c_str(), true, KEY_ALL_ACCESS);
        if (icJp.IsOpen()) icJp.WriteDword(kEnvCheck, m_envCheck);
    }
}

}  // namespace zev
