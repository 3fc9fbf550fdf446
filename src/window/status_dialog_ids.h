/* Control IDs of the status window's dialog template (102) in the status monitor resource module.
   Plain #defines: the sample resource scripts include this header too. sample/README.md lists
   which controls a template must have and which it may leave out. */
#ifndef ZEV_STATUS_DIALOG_IDS_H
#define ZEV_STATUS_DIALOG_IDS_H

#define IDD_STATUS_WINDOW          102

/* Sub-view bands: each sub-view spans the template from the top of its first marker to the top of
   its second. Markers are hidden at run time. Required. */
#define IDC_MARK_STATUS_TOP        4900
#define IDC_MARK_STATUS_BOTTOM     4901
#define IDC_MARK_PROGRESS_TOP      4902
#define IDC_MARK_PROGRESS_BOTTOM   4903
#define IDC_MARK_SUPPORT_TOP       4904
#define IDC_MARK_SUPPORT_BOTTOM    4905
#define IDC_MARK_INKTANK_TOP       4906
#define IDC_MARK_INKTANK_BOTTOM    4907
#define IDC_MARK_MAINT_TOP         4908
#define IDC_MARK_MAINT_BOTTOM      4909
#define IDC_MARK_BUTTON_TOP        4910
#define IDC_MARK_BUTTON_BOTTOM     4911
#define IDC_MARK_TIP_TOP           4912
#define IDC_MARK_TIP_BOTTOM        4913
/* Status text area in the popup layout and in the detail layout. Optional. */
#define IDC_MARK_STATUS_AREA1      4914
#define IDC_MARK_STATUS_AREA2      4915

/* Status view. */
#define IDC_STATUS_PICTURE         210
#define IDC_STATUS_TEXT            212
#define IDC_TROUBLE_SHOOT_BTN      215
#define IDC_STATUS_INFO_ICON       241
#define IDC_STATUS_EXTRA_TEXT      307
#define IDC_STATE_ANIMATION        377
#define IDC_STATUS_TITLE           384

/* Progress view. */
#define IDC_JOB_DOCUMENT           300
#define IDC_JOB_PAGES              301
#define IDC_JOB_REMAINING          302
#define IDC_JOB_PICTURE            304
#define IDC_JOB_PROGRESS_BAR       305
#define IDC_JOB_DETAILS            306
#define IDC_PRNSTOP_BTN            308
#define IDC_PRNPAUSE_BTN           309
#define IDC_PRNCANCEL_BTN          310
#define IDC_JOB_ANIMATION          378
#define IDC_JOB_WHERE_TO_BUY_BTN   389
#define IDC_JOB_UTILITY_BTN        411

/* Support view. */
#define IDC_SUPPORT_BTN            386
#define IDC_INKVIEW_CTRL_BTN       387

/* Ink tank view: meters 390 + slot and name labels 359 + slot, slots 0..8. */
#define IDC_INK_TITLE              311
#define IDC_INK_NAME_FIRST         359
#define IDC_INK_METER_FIRST        390
#define IDC_CSICINFO_BTN           30600
#define IDC_INK_NONGENUINE_TEXT    30601
#define IDC_INK_CHIP_REMAIN_TEXT   30602

/* Maintenance tank view and its media view. */
#define IDC_MAINT_TITLE            451
#define IDC_MAINT_PICTURE          452
#define IDC_MAINT_LABEL1           453
#define IDC_MAINT_VALUE1           454
#define IDC_MAINT_LABEL2           456
#define IDC_MAINT_VALUE2           457
#define IDC_MAINT_LABEL3           462
#define IDC_MAINT_VALUE3           463
#define IDC_MEDIA_TITLE            1900
#define IDC_MEDIA_TYPE             1901
#define IDC_MEDIA_SIZE             1902
#define IDC_MEDIA_REMAIN           1903
#define IDC_MEDIA_LABEL1           1905
#define IDC_MEDIA_LABEL2           1906
#define IDC_MEDIA_PICTURE          1908

/* Button view: the main button is IDOK (1). */
#define IDC_SUB_BTN                325
#define IDC_WHERE_TO_BUY_BTN       388
#define IDC_UTILITY_BTN            410

/* Tip view. */
#define IDC_TIP_BTN                317
#define IDC_TIP_TEXT               318
#define IDC_TIP_ICON               319
#define IDC_TIP_HELP_BTN           320

#endif
