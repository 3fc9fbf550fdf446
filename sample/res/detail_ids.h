/* Resource IDs of the status window's controller in the sample status monitor modules. */
#ifndef ZEV_SAMPLE_DETAIL_IDS_H
#define ZEV_SAMPLE_DETAIL_IDS_H

#define IDI_STATUS_WINDOW          621   /* caption and task bar icon of the status window */
#define IDS_VERSION_MENU_ITEM      1131  /* system menu item of the version dialog */
#define IDS_STATUS_WINDOW_BUSY     1202  /* the single-instance check failed */
#define IDS_DRIVER_UNKNOWN         1223  /* the driver has no setup data */
#define IDS_CONNECTION_IN_USE      1234  /* registry notice ERR_BDAPIINUSE */

#endif
