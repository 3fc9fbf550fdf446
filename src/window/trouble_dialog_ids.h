/* Dialog templates, control IDs and string IDs of the troubleshooting picture dialog (103), the
   version dialog (104) and the utility launcher (the wait dialog template 111) in the status
   monitor resource module. Plain #defines: the sample resource scripts include this header too. */
#ifndef ZEV_TROUBLE_DIALOG_IDS_H
#define ZEV_TROUBLE_DIALOG_IDS_H

/* Picture dialog: the steps of a trouble-shooting topic, one picture and one text at a time. */
#define IDD_TROUBLE_PICTURE        103
#define IDC_TOPIC_PICTURE          2801  /* static (111 x 88 picture of the picture module) */
#define IDC_TOPIC_TEXT             2802  /* static, the step's text */
#define IDC_TOPIC_STEP             2803  /* static, "2 / 3" */
#define IDC_TOPIC_BACK             2804
#define IDC_TOPIC_NEXT             2805
/* The close button is IDCANCEL. */

/* Version dialog: one line per part; "Ver. ..." replaces a line's template text when found. */
#define IDD_VERSION                104
#define IDC_VER_DRIVER             289
#define IDC_VER_PREFERENCES        290
#define IDC_VER_CORE               291
#define IDC_VER_BDAPI              292
#define IDC_VER_RECEIVER           293
#define IDC_VER_ENV_NOTICE1        294
#define IDC_VER_ENV_NOTICE2        295
#define IDC_VER_BDAPI_LABEL        296
#define IDC_VER_RECEIVER_LABEL     297

/* Utility launcher: the wait dialog template 111, its text line 222. */
#define IDD_UTILITY_WAIT           111
#define IDC_UTILITY_WAIT_TEXT      222

/* Strings. */
#define IDS_UTILITY_WAIT_TITLE     2960
#define IDS_UTILITY_WAIT_TEXT      2961
#define IDS_TOPIC_INK_1            2970  /* steps of the sample's trouble-shooting topics */
#define IDS_TOPIC_INK_2            2971
#define IDS_TOPIC_INK_3            2972
#define IDS_TOPIC_PAPER_1          2975
#define IDS_TOPIC_PAPER_2          2976

#endif
