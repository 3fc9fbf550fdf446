// The preferences dialog of drivers with ink ordering (template 101): the base dialog with the
// ink-order pop-up (IoEnablePopup), the ink notices before printing (EnvCheck of IC_JP) and the
// shop's promotion banner (SS_GetBanner). An option whose control the template lacks is hidden:
// it is neither shown nor written.
#pragma once

#include "settings/env_dialog.h"

namespace zev {

constexpr wchar_t kIoEnablePopup[] = L"IoEnablePopup";
constexpr wchar_t kSsGetBanner[] = L"SS_GetBanner";
constexpr wchar_t kSsShowPromotionDlg[] = L"SS_ShowPromotionDlg";
constexpr wchar_t kEnvCheck[] = L"EnvCheck";

class CZevEnvDlg2 : public CZevEnvDlg {
public:
    CZevEnvDlg2(const PreferencesRequest& request, CResourceModules::Snapshot modules);

    DWORD IoEnablePopup() const { return m_ioEnablePopup; }
    DWORD Banner() const { return m_banner; }
    bool BannerValid() const { return m_bannerValid; }
    DWORD EnvCheckValue() const { return m_envCheck; }

protected:
    void GetFromReg() override;
    void SetToReg() override;
    void InitVariantControls() override;
    void TakeVariantControls() override;

private:
    DWORD m_ioEnablePopup = 0;
    DWORD m_banner = 0;
    bool m_bannerValid = false;
    bool m_bannerShown = false;
    DWORD m_envCheck = 1;
    bool m_hidePopup = true;
    bool m_hideEnvCheck = true;
    bool m_hideBanner = true;
};

}  // namespace zev
