/*
 * Runs a printer's preferences dialog: notification items, sound, tray icon choice and the sharing
 * agent. DoModal reads the settings before the window exists. OnInitDialog sets the title, claims
 * a per-printer slot in a shared map and ends with IDCANCEL if another instance holds it; it then
 * fills the controls and checks the sharing section, which may run the agent setup or the service
 * setup. OnOK collects the controls, writes them and applies any sharing change. WM_DESTROY clears
 * the map entry only in the instance that owns it.
 */
#include "settings/env_dialog.h"

#include <commctrl.h>
#include <winspool.h>

#include <iterator>
#include <vector>

#include "comm/check_bid.h"
#include "foundation/command_file.h"
#include "foundation/driver_files.h"
#include "foundation/driver_key.h"
#include "foundation/help_viewer.h"
#include "foundation/language_section.h"
#include "foundation/message_box.h"
#include "foundation/reg_key.h"
#include "foundation/setup_data.h"
#include "foundation/shared_map.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "foundation/trace_scope.h"
#include "settings/help_topic.h"
#include "settings/service_setup.h"
#include "settings/settings_ids.h"
#include "settings/wait_dialog.h"

namespace zev {

namespace {

// When this key exists under HKEY_LOCAL_MACHINE, the NWLINK message is shown and the shared check
// is turned off for sharing modes below 2.
constexpr wchar_t kNwLinkKey[] = L"Enum\\Network\\NWLINK";
// In mode 2 the shared choice also drives CServiceSetup; modes 0 and 1 use the agent setup alone.
constexpr DWORD kServiceSharingMode = 2;

// The help topic of each control of the preferences.
struct ControlHelp {
    int controlId;
    DWORD helpId;
};
// Controls missing from this table fall back to kEnvHelpContext in HelpIdOf; some share a topic,
// e.g. the notify list and its icon both map to 0x3001.
constexpr ControlHelp kControlHelp[] = {
    {kEnvNotifyList, 0x3001},   {kEnvNotifyIcon, 0x3001},   {kEnvSoundCheck, 0x3002},     {kEnvSoundIcon, 0x3002},
    {kEnvRestoreButton, 0x3003}, {kEnvIconChooser, 0x3004}, {kEnvTrayCheck, 0x3005},      {kEnvTrayPicture, 0x3006},
    {kEnvSharedCheck, 0x3007},  {IDOK, 0x3008},             {IDCANCEL, 0x3009},           {kEnvHelpButton, 0x300A},
    {kEnvInkPopupCheck, 0x300B}, {kEnvInkNoticesCheck, 0x300C}, {kEnvBannerCheck, 0x300D},
};

bool KeyExists(HKEY root, const wchar_t* path) {
    CRegKey key(root, path);
    return key.IsOpen();
}

// Ordinal comparison ignoring case, so "smart" read from the profile also sets m_smart.
bool SameTextIgnoringCase(const std::wstring& a, const wchar_t* b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b, -1, TRUE) == CSTR_EQUAL;
}

// The help file of the printer's driver as the spooler names it; empty when unknown.
std::wstring DriverHelpFile(const std::wstring& printerName) {
    if (printerName.empty()) return {};
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), printer.Put(), nullptr)) return {};
    DWORD needed = 0;
    ::GetPrinterDriverW(printer.Get(), nullptr, 3, nullptr, 0, &needed);
    // The first call only asks for the size; a size smaller than DRIVER_INFO_3W leaves the help
    // file unknown.
    if (needed < sizeof(DRIVER_INFO_3W)) return {};
    std::vector<BYTE> buffer(needed);
    if (!::GetPrinterDriverW(printer.Get(), nullptr, 3, buffer.data(), needed, &needed)) return {};
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    return IsEmptyText(info->pHelpFile) ? std::wstring() : std::wstring(info->pHelpFile);
}

}  // namespace

// A SMRT_SORAVI value under the driver key decides by whether its file exists; without it, the
// model's SoraviJpSiteNum entry in the profile decides, and an empty profile or model id means no.
bool UsesInkOrderVariant(const PreferencesRequest& request) {
    const std::wstring key = kDriverKeyPrefix + request.driverName;
    const std::wstring smart = GetPrivateRegString(key.c_str(), L"SMRT_SORAVI", request.printerName.c_str(),
                                                   request.driverName.c_str());
    if (!smart.empty()) return FileExists(smart.c_str());
    if (request.profile.empty() || request.modelId.empty()) return false;
    wchar_t site[kMaxText] = {};
    ::GetPrivateProfileStringW(request.modelId.c_str(), L"SoraviJpSiteNum", L"", site, kMaxText,
                               request.profile.c_str());
    return site[0] != L'\0';
}

CZevEnvDlg::CZevEnvDlg(const PreferencesRequest& request, CResourceModules::Snapshot modules, UINT templateId)
    : CModelessDialog(modules ? modules->Texts() : nullptr, templateId != 0 ? templateId : kEnvDialogTemplate,
                      request.owner),
      m_request(request),
      m_modules(std::move(modules)),
      m_picture(m_modules ? m_modules->Pictures() : nullptr) {
    SetDisableOwner(true);
}

CZevEnvDlg::~CZevEnvDlg() = default;

std::wstring CZevEnvDlg::Text(UINT id) const {
    std::wstring text;
    if (m_modules) m_modules->LoadText(id, text);
    return text;
}

// kNoWindow without resource modules. The settings are read before Run so OnInitDialog can show
// them, and an instance that met another one reports kDuplicate whatever Run returned.
INT_PTR CZevEnvDlg::DoModal() {
    CTraceScope trace(L"CZevEnvDlg::DoModal");
    if (!m_modules) return kNoWindow;
    GetFromReg();
    const INT_PTR result = Run();
    return m_duplicate ? kDuplicate : result;
}

void CZevEnvDlg::GetFromReg() {
    // m_targetKey keeps its previous value when the lookup or registration returns nonzero;
    // m_source then carries that key.
    wchar_t targetKey[kMaxText] = {};
    if (GetOrRegisterTarget(m_request.printerName.c_str(), m_request.portName.c_str(), m_request.modelId.c_str(),
                            nullptr, targetKey, kMaxText, nullptr) == 0) {
        m_targetKey = targetKey;
    }
    // Sound is hidden only when the model's SOUND entry is 0; a missing entry defaults to 1, and
    // an empty profile never hides it.
    m_soundHidden = !m_request.profile.empty() &&
                    ::GetPrivateProfileIntW(m_request.modelId.c_str(), L"SOUND", 1, m_request.profile.c_str()) == 0;
    m_source = EnvSource{m_targetKey, m_request.profile, m_request.modelId, m_soundHidden};
    ReadEnvSwitches(m_source, m_settings);
}

void CZevEnvDlg::SetToReg() { WriteEnvSettings(m_source, m_settings); }

DWORD CZevEnvDlg::HelpIdOf(int controlId) const {
    for (const ControlHelp& row : kControlHelp) {
        if (row.controlId == controlId) return row.helpId;
    }
    return kEnvHelpContext;
}

// Registers this window in the shared map under the printer name (or the port name); 0 means this
// instance owns the entry. Otherwise the map handle is dropped so WM_DESTROY leaves the other
// instance's entry alone, and for result 1 the running window, if found, is brought forward.
bool CZevEnvDlg::ClaimSingleInstance() {
    const std::wstring name = m_request.printerName.empty() ? m_request.portName : m_request.printerName;
    HWND running = nullptr;
    const int check = MultiExecuteCheck(m_request.printerName.c_str(), m_request.portName.c_str(),
                                        kMapKindPreferences, GetSafeHwnd(), &running, &m_map,
                                        ExpectedWindow{L"#32770", name.c_str()});
    if (check == 0) return true;
    m_duplicate = true;
    m_map.Reset();
    if (check == 1 && running != nullptr) ::SetForegroundWindow(running);
    return false;
}

BOOL CZevEnvDlg::OnInitDialog() {
    CTraceScope trace(L"CZevEnvDlg::OnInitDialog");
    HWND hwnd = GetSafeHwnd();
    // The title first: a second dialog recognises this one by it.
    const std::wstring name = m_request.printerName.empty() ? m_request.portName : m_request.printerName;
    ::SetWindowTextW(hwnd, (Text(kEnvTitleString) + L" : " + name).c_str());
    // A duplicate ends at once with IDCANCEL, which DoModal turns into kDuplicate.
    if (!ClaimSingleInstance()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    wchar_t type[16] = {};
    if (!m_request.profile.empty()) {
        ::GetPrivateProfileStringW(m_request.modelId.c_str(), L"OVWTYPE", L"", type, 16, m_request.profile.c_str());
    }
    // m_smart narrows the shared check: a SMART model shows it only when SAgentType is neither 0
    // nor -1.
    m_smart = SameTextIgnoringCase(type, L"SMART");
    m_helpFile = FindHelpFile();
    ::SetWindowContextHelpId(hwnd, kEnvHelpContext);

    if (m_soundHidden) {
        ::ShowWindow(Item(kEnvSoundCheck), SW_HIDE);
        ::ShowWindow(Item(kEnvSoundIcon), SW_HIDE);
    }
    Check(kEnvSoundCheck, m_settings.soundNotifyEnable == 1);
    CreateNtfyList();
    // Each of the kTrayIconCount entries takes its resource name; an entry without text shows its
    // 1-based number, e.g. icon 0 shows "1".
    for (DWORD icon = 0; icon < kTrayIconCount; ++icon) {
        const std::wstring iconName = Text(kEnvIconNameString + icon);
        ::SendDlgItemMessageW(hwnd, kEnvIconChooser, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(iconName.empty() ? std::to_wstring(icon + 1).c_str()
                                                                        : iconName.c_str()));
    }
    ::SendDlgItemMessageW(hwnd, kEnvIconChooser, CB_SETCURSEL, ShownIcon(m_settings.trayIconSelected), 0);
    Check(kEnvTrayCheck, m_settings.trayIconEnable == 1);
    if (HWND picture = Item(kEnvTrayPicture)) m_picture.Attach(picture, false);
    ShowTrayChoice();
    SetIcon(kEnvNotifyIcon, kEnvNotifyIconId);
    SetIcon(kEnvSoundIcon, kEnvSoundIconId);
    InitVariantControls();
    ::ShowWindow(hwnd, SW_SHOW);
    InitSharedSection();
    return TRUE;
}

void CZevEnvDlg::SetIcon(int controlId, UINT iconId) {
    HWND control = Item(controlId);
    if (control == nullptr) return;
    // The loaded icon is kept in m_notifyIcon for kEnvNotifyIcon and in m_soundIcon for any other
    // id, so it lives as long as the dialog that shows it; a failed load leaves the control empty.
    ScopedIcon icon(static_cast<HICON>(
        ::LoadImageW(m_modules->Texts(), MAKEINTRESOURCEW(iconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
    if (!icon) return;
    ::SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon.Get()), 0);
    (controlId == kEnvNotifyIcon ? m_notifyIcon : m_soundIcon) = std::move(icon);
}

void CZevEnvDlg::CreateNtfyList() {
    ReadNotifyItems(m_source, m_modules->Texts(), m_settings);
    HWND list = Item(kEnvNotifyList);
    if (list == nullptr) return;
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    RECT client{};
    ::GetClientRect(list, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - ::GetSystemMetrics(SM_CXVSCROLL);
    ListView_InsertColumn(list, 0, &column);
    for (size_t i = 0; i < m_settings.items.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = m_settings.items[i].text.data();
        // lParam keeps the index into m_settings.items, so OnOK matches each row back to its item
        // whatever the row order.
        item.lParam = static_cast<LPARAM>(i);
        ListView_InsertItem(list, &item);
    }
    ShowNotifyStates();
}

void CZevEnvDlg::ShowNotifyStates() {
    HWND list = Item(kEnvNotifyList);
    for (size_t i = 0; list != nullptr && i < m_settings.items.size(); ++i) {
        ListView_SetCheckState(list, static_cast<int>(i), m_settings.items[i].state == 1);
    }
}

void CZevEnvDlg::ShowTrayChoice() {
    const bool on = Checked(kEnvTrayCheck);
    ::EnableWindow(Item(kEnvIconChooser), on);
    const LRESULT index = ::SendDlgItemMessageW(GetSafeHwnd(), kEnvIconChooser, CB_GETCURSEL, 0, 0);
    // Off shows kTrayOffPicture; on shows kTrayIconPictureFirst plus the chosen icon, e.g. icon 2
    // uses kTrayIconPictureFirst + 2.
    const DWORD icon = ShownIcon(StoredIconSelected(static_cast<int>(index), m_settings.trayIconSelected));
    m_picture.SetBitmap(on ? static_cast<WORD>(kTrayIconPictureFirst + icon) : kTrayOffPicture);
}

bool CZevEnvDlg::IsEnableSharedCheck() const {
    const std::wstring key = kDriverKeyPrefix + m_request.driverName;
    const LONG type = GetPrivateRegNumber(key.c_str(), L"SAgentType", m_request.printerName.c_str(),
                                          m_request.driverName.c_str());
    return type != 0 && type != -1;
}

void CZevEnvDlg::InitSharedSection() {
    const std::wstring key = kDriverKeyPrefix + m_request.driverName;
    const LONG mode = GetPrivateRegNumber(key.c_str(), L"SAgentType", m_request.printerName.c_str(),
                                          m_request.driverName.c_str());
    // A negative mode is treated as 0.
    m_sharingMode = mode < 0 ? 0 : static_cast<DWORD>(mode);
    const CCheckBid bid(m_request.driverName.c_str(), m_request.printerName.c_str());
    // The check shows only when the request allows sharing, the driver reports sharing enabled
    // and, for a SMART model, an agent type is set; it starts checked only when monitoring is also
    // allowed.
    m_sharedShown = m_request.allowShared && bid.IsShareEnabled() == 1 && (!m_smart || IsEnableSharedCheck());
    bool allowed = m_sharedShown && bid.IsMonitoringAllowed() == 1;
    // In service mode the check hides where the platform lacks sharing support; otherwise the
    // service is installed when missing and allowed, updated when present and allowed, and
    // switched off when present but not allowed.
    if (m_sharedShown && m_sharingMode == kServiceSharingMode) {
        if (!PlatformSharingSupported()) {
            m_sharedShown = false;
        } else {
            const CServiceSetup service(m_request.driverName, m_request.modelId, m_request.printerName);
            const int state = service.ChkSRP();
            if (state == kServiceNotInstalled && allowed) {
                service.SetSRP(true);
            } else if (state >= kServiceStateUnknown) {
                if (allowed) {
                    service.UpdateSRP();
                } else {
                    service.SetSRP(false);
                }
            }
        }
    } else if (m_sharedShown && m_sharingMode < kServiceSharingMode && allowed &&
               KeyExists(HKEY_LOCAL_MACHINE, kNwLinkKey)) {
        // For modes 0 and 1 an existing NWLINK key forces the agent off: the user is told, the
        // setup runs with state 0, and the check starts cleared. IsEnding after each step stops
        // work on a dialog that closed meanwhile.
        ShowNwLinkMessage();
        if (IsEnding()) return;
        RunAgentSetup(0);
        if (IsEnding()) return;
        allowed = false;
    }
    // The state after any correction is what OK compares with, so that the agent is switched off
    // only once.
    m_sharedAtStart = allowed;
    Check(kEnvSharedCheck, allowed);
    if (!m_sharedShown) ::ShowWindow(Item(kEnvSharedCheck), SW_HIDE);
}

void CZevEnvDlg::ShowNwLinkMessage() {
    ShowMessageBox(GetSafeHwnd(), Text(kEnvNwLinkString), Text(kEnvCaptionString), MB_OK | MB_ICONINFORMATION);
}

int CZevEnvDlg::RunAgentSetup(int state) {
    CWaitDlg wait(GetSafeHwnd(), m_modules, m_request.driverName, m_request.printerName);
    return wait.Run(state);
}

// In mode 1, checking the box while NWLINK exists shows the message and clears the check again;
// unchecking is never refused.
void CZevEnvDlg::OnSharedClicked() {
    if (m_sharingMode == 1 && Checked(kEnvSharedCheck) && KeyExists(HKEY_LOCAL_MACHINE, kNwLinkKey)) {
        ShowNwLinkMessage();
        if (IsEnding()) return;
        Check(kEnvSharedCheck, false);
    }
}

// Nothing happens unless the check differs from m_sharedAtStart; only a setup result of 1 counts
// as changed. In service mode the service is then installed when missing and either just switched
// on or monitoring is allowed, and switched off when present and either monitoring is not allowed
// or the switch-off succeeded.
void CZevEnvDlg::ApplySharedChange() {
    if (!m_sharedShown) return;
    const bool now = Checked(kEnvSharedCheck);
    if (now == m_sharedAtStart) return;
    const bool changed = RunAgentSetup(now ? 1 : 0) == 1;
    if (IsEnding() || m_sharingMode != kServiceSharingMode) return;
    const CServiceSetup service(m_request.driverName, m_request.modelId, m_request.printerName);
    const bool allowed =
        CCheckBid(m_request.driverName.c_str(), m_request.printerName.c_str()).IsMonitoringAllowed() == 1;
    const int state = service.ChkSRP();
    if (state == kServiceNotInstalled) {
        if ((changed && now) || allowed) service.SetSRP(true);
    } else if (state >= kServiceStateUnknown && (!allowed || (changed && !now))) {
        service.SetSRP(false);
    }
}

void CZevEnvDlg::OnOK() {
    CTraceScope trace(L"CZevEnvDlg::OnOK");
    // A hidden sound option always stores 0, whatever its hidden check holds.
    m_settings.soundNotifyEnable = !m_soundHidden && Checked(kEnvSoundCheck) ? 1 : 0;
    m_settings.trayIconEnable = Checked(kEnvTrayCheck) ? 1 : 0;
    const LRESULT index = ::SendDlgItemMessageW(GetSafeHwnd(), kEnvIconChooser, CB_GETCURSEL, 0, 0);
    m_settings.trayIconSelected = StoredIconSelected(static_cast<int>(index), m_settings.trayIconSelected);
    if (HWND list = Item(kEnvNotifyList)) {
        const int rows = ListView_GetItemCount(list);
        for (int row = 0; row < rows; ++row) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            // A row that cannot be read is skipped and its item keeps its previous state.
            if (!ListView_GetItem(list, &item)) continue;
            const size_t at = static_cast<size_t>(item.lParam);
            if (at < m_settings.items.size()) m_settings.items[at].state = ListView_GetCheckState(list, row) ? 1 : 0;
        }
    }
    // The settings are written before the sharing change, and EndDialog is skipped when the agent
    // setup left the dialog ending.
    TakeVariantControls();
    SetToReg();
    ApplySharedChange();
    if (IsEnding()) return;
    EndDialog(IDOK);
}

std::wstring CZevEnvDlg::FindHelpFile() const {
    // When ReadLanguageString returns 0, the profile's HelpFile is joined to the install folder; a
    // missing folder or a joined path of kMaxText or more characters falls back to the spooler's
    // help file.
    wchar_t file[kMaxText] = {};
    if (!m_request.profile.empty() &&
        ReadLanguageString(L"HelpFile", file, kMaxText, m_request.profile.c_str()) == 0) {
        wchar_t folder[kMaxText] = {};
        if (GetInstallPath(folder, kMaxText, m_request.driverName.c_str(), m_request.modelId.c_str(),
                           m_request.printerName.c_str())) {
            const std::wstring path = std::wstring(folder) + file;
            if (path.size() < kMaxText) return path;
        }
    }
    return DriverHelpFile(m_request.printerName);
}

void CZevEnvDlg::ShowHelp(DWORD helpId, bool popup) {
    if (m_helpFile.empty()) return;
    // Compiled help opens the topic through HTML Help on the desktop window; other files use
    // WinHelp, as a popup for a single control.
    if (IsCompiledHelpFile(m_helpFile)) {
        const std::wstring topic = WideText(CompiledHelpTopic(U16Text(m_helpFile), helpId, kHelpWindowType));
        OpenHtmlHelp(::GetDesktopWindow(), topic, HH_DISPLAY_TOPIC, 0);
    } else {
        OpenWinHelp(GetSafeHwnd(), m_helpFile, popup ? HELP_CONTEXTPOPUP : HELP_CONTEXT, helpId);
    }
}

INT_PTR CZevEnvDlg::DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    OnOK();
                    return TRUE;
                case kEnvHelpButton:
                    ShowHelp(kEnvHelpContext, false);
                    return TRUE;
                case kEnvRestoreButton:
                    RestoreDefaults(m_source, m_settings);
                    Check(kEnvSoundCheck, m_settings.soundNotifyEnable == 1);
                    ShowNotifyStates();
                    return TRUE;
                case kEnvTrayCheck:
                    ShowTrayChoice();
                    return TRUE;
                case kEnvIconChooser:
                    if (HIWORD(wParam) == CBN_SELCHANGE) ShowTrayChoice();
                    return TRUE;
                case kEnvSharedCheck:
                    if (HIWORD(wParam) == BN_CLICKED) OnSharedClicked();
                    return TRUE;
                default:
                    break;
            }
            break;
        case WM_HELP: {
            const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
            // Only a help request for a control with a positive id gets that control's topic, as a
            // popup; anything else opens the general topic.
            const bool control = info != nullptr && info->iContextType == HELPINFO_WINDOW && info->iCtrlId > 0;
            ShowHelp(control ? HelpIdOf(info->iCtrlId) : kEnvHelpContext, control);
            return TRUE;
        }
        case WM_DESTROY:
            m_picture.Detach();
            // Only the owning instance clears its map entry; a duplicate already dropped its
            // handle in ClaimSingleInstance.
            if (!m_duplicate && m_map) {
                ClearMapEntry(m_map.Get(), m_request.printerName.c_str(), m_request.portName.c_str(),
                              kMapKindPreferences);
            }
            m_map.Reset();
            break;
        default:
            break;
    }
    return CModelessDialog::DialogProc(msg, wParam, lParam);
}

}  // namespace zev
