// Resource and control IDs of the settings dialogs in the status monitor resource module. A
// driver's own templates rely only on these control IDs; a control a template lacks is left out.
#pragma once

#include <windows.h>

namespace zev {

// Templates.
constexpr UINT kEnvDialogTemplate = 100;
constexpr UINT kEnvDialog2Template = 101;
constexpr UINT kWaitDialogTemplate = 111;
constexpr UINT kEntryIconTemplate = 145;

// Preferences controls.
constexpr int kEnvHelpButton = 9;
constexpr int kEnvNotifyList = 200;
constexpr int kEnvSoundIcon = 201;
constexpr int kEnvSoundCheck = 202;
constexpr int kEnvRestoreButton = 203;
constexpr int kEnvNotifyIcon = 204;
constexpr int kEnvIconChooser = 205;
constexpr int kEnvTrayCheck = 206;
constexpr int kEnvTrayPicture = 207;
constexpr int kEnvSharedCheck = 208;
constexpr int kEnvInkPopupCheck = 31035;   // the variant: IoEnablePopup
constexpr int kEnvInkNoticesCheck = 31036; // the variant: EnvCheck
constexpr int kEnvBannerCheck = 31037;     // the variant: SS_GetBanner

// Wait dialog and entry icon question.
constexpr int kWaitText = 222;
constexpr int kEntryPicture = 146;

// Strings.
constexpr UINT kEntryIconTitleString = 247;
constexpr UINT kEnvCaptionString = 1100;  // caption of the preferences' message box
constexpr UINT kEnvNwLinkString = 1226;   // its text
constexpr UINT kEnvTitleString = 1360;
constexpr UINT kEnvIconNameString = 1361;  // 1361 .. 1363: the tray icons' names
constexpr UINT kWaitTextString = 3003;

// Icons and pictures.
constexpr UINT kEnvNotifyIconId = 611;
constexpr UINT kEnvSoundIconId = 612;
constexpr WORD kTrayOffPicture = 500;
constexpr WORD kTrayIconPictureFirst = 501;  // 501 .. 503 for icons 0 .. 2

// Help: the dialog's context and the topics of its controls.
constexpr DWORD kEnvHelpContext = 0x3000;

}  // namespace zev
