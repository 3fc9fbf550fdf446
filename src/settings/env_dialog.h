// The monitoring preferences dialog of one printer (template 100): which notices pop up, whether a
// sound plays, whether and which tray icon shows and whether the printer is monitored when shared.
// Settings are read before the dialog shows (missing ones are written from the profile at once)
// and written at OK only. The shared map keeps one preferences dialog per printer: a second one
// brings the first to the front and closes itself (DoModal gives kDuplicate).
#pragma once

#include <windows.h>

#include <string>

#include "controls/anim_picture.h"
#include "controls/modeless_dialog.h"
#include "foundation/resource_modules.h"
#include "foundation/scoped_handle.h"
#include "settings/env_settings.h"

namespace zev {

struct PreferencesRequest {
    std::wstring printerName;
    std::wstring driverName;
    std::wstring portName;
    std::wstring modelId;
    std::wstring profile;       // the driver's profile (INI file)
    std::wstring resourcePath;  // status monitor resource module (full path)
    std::wstring bitmapPath;    // picture module (full path); may be empty
    HWND owner = nullptr;
    // Whether the caller lets the dialog offer monitoring of shared printers. The preferences
    // entry allows it; the section then shows only for a printer whose library generation offers
    // sharing (CCheckBid::IsShareEnabled).
    bool allowShared = true;
};

class CZevEnvDlg : public CModelessDialog {
public:
    // DoModal's value for a dialog that closed itself because another runs for the printer.
    static constexpr INT_PTR kDuplicate = 3;

    CZevEnvDlg(const PreferencesRequest& request, CResourceModules::Snapshot modules,
               UINT templateId = 0 /* 100 */);
    ~CZevEnvDlg() override;

    // Reads the settings and runs the dialog owned by the request's window: IDOK, IDCANCEL,
    // kDuplicate, or kNoWindow when the template cannot be shown.
    INT_PTR DoModal();

    // What the dialog holds (after DoModal: what OK stored).
    const EnvSettings& Settings() const { return m_settings; }
    bool SharedSectionShown() const { return m_sharedShown; }
    bool SharedAtStart() const { return m_sharedAtStart; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The variant's additions.
    virtual void GetFromReg();
    virtual void SetToReg();
    virtual void InitVariantControls() {}
    virtual void TakeVariantControls() {}
    virtual DWORD HelpIdOf(int controlId) const;

    HWND Item(int id) const { return ::GetDlgItem(GetSafeHwnd(), id); }
    bool Checked(int id) const { return ::IsDlgButtonChecked(GetSafeHwnd(), id) == BST_CHECKED; }
    void Check(int id, bool on) { ::CheckDlgButton(GetSafeHwnd(), id, on ? BST_CHECKED : BST_UNCHECKED); }

    PreferencesRequest m_request;
    CResourceModules::Snapshot m_modules;
    EnvSource m_source;
    std::wstring m_targetKey;
    EnvSettings m_settings;

private:
    bool ClaimSingleInstance();
    void CreateNtfyList();
    void ShowNotifyStates();
    void ShowTrayChoice();
    void SetIcon(int controlId, UINT iconId);
    void InitSharedSection();
    bool IsEnableSharedCheck() const;
    void OnSharedClicked();
    void OnOK();
    void ShowNwLinkMessage();
    int RunAgentSetup(int state);
    void ApplySharedChange();
    void ShowHelp(DWORD helpId, bool popup);
    std::wstring FindHelpFile() const;
    std::wstring Text(UINT id) const;

    ScopedHandle m_map;
    bool m_duplicate = false;
    bool m_soundHidden = false;
    bool m_smart = false;
    DWORD m_sharingMode = 0;
    bool m_sharedShown = false;
    bool m_sharedAtStart = false;
    std::wstring m_helpFile;
    CAnimPicture m_picture;
    ScopedIcon m_notifyIcon;
    ScopedIcon m_soundIcon;
};

// Whether the driver takes the variant with ink ordering (template 101): the driver key's
// SMRT_SORAVI names an existing file or, when it is empty, the model's SoraviJpSiteNum is set.
bool UsesInkOrderVariant(const PreferencesRequest& request);

}  // namespace zev
