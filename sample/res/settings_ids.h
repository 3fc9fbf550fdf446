/* Settings dialogs of the status monitor resource module: the monitoring preferences (templates
   100 and 101), the entry icon question (145), their strings, icons and pictures. The code relies
   on the control IDs only (src/settings/settings_ids.h holds the same numbers). */
#ifndef ZEV_SAMPLE_SETTINGS_IDS_H
#define ZEV_SAMPLE_SETTINGS_IDS_H

#define IDD_ENV_DIALOG            100
#define IDD_ENV_DIALOG2           101
#define IDD_ENTRY_ICON            145

#define IDC_ENV_HELP              9
#define IDC_ENV_NOTIFY_LIST       200
#define IDC_ENV_SOUND_ICON        201
#define IDC_ENV_SOUND             202
#define IDC_ENV_RESTORE           203
#define IDC_ENV_NOTIFY_ICON       204
#define IDC_ENV_ICON_CHOOSER      205
#define IDC_ENV_TRAY              206
#define IDC_ENV_TRAY_PICTURE      207
#define IDC_ENV_SHARED            208
#define IDC_ENV_INK_POPUP         31035
#define IDC_ENV_INK_NOTICES       31036
#define IDC_ENV_BANNER            31037
#define IDC_ENTRY_PICTURE         146

#define IDS_ENTRY_ICON_TITLE      247
#define IDS_ENV_NWLINK            1226
#define IDS_ENV_TITLE             1360
#define IDS_ENV_ICON_FIRST        1361  /* 1361 .. 1363: names of the three tray icons */

#define IDI_ENV_NOTIFY            611
#define IDI_ENV_SOUND             612

#define IDB_ENV_ICON_OFF          500
#define IDB_ENV_ICON_FIRST        501  /* 501 .. 503: tray icon 0 .. 2 */

#endif
