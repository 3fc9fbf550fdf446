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

/* Bitmaps of the bitmap module. */
#define IDB_ENTRY_PRINTER         500
#define IDB_ENTRY_PRINTER_READY   501

#endif
