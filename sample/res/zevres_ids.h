/* Resource IDs of the status monitor resource modules and the bitmap module. Shared by the
   resource scripts of every language and by the code that loads the modules; plain #defines so
   that the resource compiler reads it too. Every language module carries the same IDs. */
#ifndef ZEVRES_IDS_H
#define ZEVRES_IDS_H

/* Notices of the programs themselves. */
#define IDS_NO_MEMORY             1090  /* "Insufficient memory." */

/* Default local monitoring interval in seconds (decimal text). */
#define IDS_LOCAL_TIMER_DEFAULT   1340

/* Button captions; the ID also names the button's action. */
#define IDS_CLOSE                 1600
#define IDS_STOP                  1601
#define IDS_DISCHARGE_PAPER       1605
#define IDS_INK_CANCEL            1606
#define IDS_INK_RETURN            1608
#define IDS_INK_STOPRESET         1612
#define IDS_INK_OFFLINE_CANCEL    1614
#define IDS_PRINT                 1616

/* Tray menu extension items; the ID is also the value name in the driver key's Menu subkey. */
#define IDS_MENU_NOZZLE_CHECK     920
#define IDS_MENU_HEAD_CLEANING    921
#define IDS_MENU_DRIVER_UPDATE    925
#define IDS_MENU_ORDER_INK        930
#define IDS_MENU_PRINT_JOBS       950

/* Notification items the preferences offer: how many (decimal text), then their names. */
#define IDS_NOTIFY_ITEM_COUNT     1000
#define IDS_NOTIFY_ITEM_ERRORS    1001  /* category 12 */
#define IDS_NOTIFY_ITEM_COMM      1002  /* category 11 */
#define IDS_NOTIFY_ITEM_INK_LOW   1003  /* category 9 */
#define IDS_NOTIFY_ITEM_MAINT     1004  /* category 501 */
#define IDS_NOTIFY_ITEM_PAPER     1005  /* category 13 */

/* Media and paper views of the status window. Templates take one value. */
#define IDS_MEDIA_NO_MEDIA        1909
#define IDS_MEDIA_ROLL            1910
#define IDS_MEDIA_SHEET           1911
#define IDS_MEDIA_TYPE_NONE       1930
#define IDS_MEDIA_TYPE_CUSTOM     1931  /* template: media code */
#define IDS_MEDIA_SIZE_UNKNOWN    1932
#define IDS_MEDIA_SIZE_INCHES     1933  /* template: whole inches */
#define IDS_PAPER_REMAIN_UNKNOWN  1934
#define IDS_PAPER_REMAIN_LENGTH   1935  /* template: metres */
#define IDS_PAPER_REMAIN_SHEETS   1936  /* template: sheets */
#define IDS_MEDIA_TYPE_FIRST      1940  /* media type names 1940 .. 1962 */

/* Status texts carry the message IDs of the status info table as numbers (2001 .. 3123 say what
   to do, 3502 .. 4033 say what happened). */

/* Ink names in the nine-ink order (4150 .. 4158) and colour names by colour key
   (34100 .. 34114, 34199). */
#define IDS_INK_NAME_FIRST        4150
#define IDS_COLOUR_NAME_FIRST     34100
#define IDS_COLOUR_NAME_OTHER     34199

/* Cartridge chip checks: the dialog that receives the notices of the chip checks (English
   module only; the German module has none, so the checks run windowless with it) and the text
   that the character code 0x40 of a cartridge name in the profile's CSIC section stands for. */
#define IDD_CSIC_CHECK            107
#define IDS_CSIC_BRAND            30696

/* Bitmaps of the bitmap module. */
#define IDB_ENTRY_PRINTER         500
#define IDB_ENTRY_PRINTER_READY   501

/* Tray agent (zevtray): the notification-area icons (TrayIconSelected picks one of the three),
   its popup menu with the status window (first item, replaced by the printer name) and the
   monitoring preferences. The extension items take their texts from the strings and their
   pictures from the bitmaps with the IDs of IDS_MENU_* above. */
#define IDI_TRAY_FIRST            700  /* 700 .. 702 */
#define IDM_TRAY                  801
#define IDM_TRAY_STATUS           900
#define IDM_TRAY_PREFERENCES      901

#endif
