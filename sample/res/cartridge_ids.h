/* Resource IDs of the cartridge dialogs: the warning variants, the ink information dialog and the
   two pre-print waits, with their strings and pictures. Included by the templates and by both
   languages' string tables. */
#ifndef CARTRIDGE_IDS_H
#define CARTRIDGE_IDS_H

/* Templates. */
#define IDD_DOUBLE_SIDES        105
#define IDD_INK_INFO            106
#define IDD_CSIC_WARNING        132
#define IDD_CSIC_WARNING2       133
#define IDD_CSIC_WARNING3       134
#define IDD_CSIC_WARNING4       135
#define IDD_PW_ALERT            150

/* Warning controls. */
#define IDC_CSIC_OK             32102
#define IDC_CSIC_HELP           32103
#define IDC_CSIC_HOWTOBUY       32104
#define IDC_CSIC_TEXT0          32110
#define IDC_CSIC_NAME0          32900
#define IDS_CSIC_CAPTION        32122
#define IDI_CSIC_WARNING        32124

/* Ink information dialog: icons 420 + slot, texts from 30615 + 5 slot (slots 0..5) and
   30850 + 5 (slot - 6) (slots 6..8), columns at +0, +1, +3, +4. */
#define IDC_INKINFO_ICON0       420
#define IDS_INKINFO_NA          30690
#define IDS_INKINFO_DATE        30691
#define IDS_INKINFO_GENUINE     30692
#define IDS_INKINFO_NOTGENUINE  30694
#define IDS_INKINFO_BLACK0      30780
#define IDS_INKINFO_COLOR0      30800
#define IDI_INK_FIRST           779

/* Double-sided wait. */
#define IDC_DUPLEX_CANCEL       308
#define IDC_DUPLEX_CONTINUE     309
#define IDC_DUPLEX_TEXT         390
#define IDC_DUPLEX_PICTURE      391
#define IDS_DUPLEX_TEXT         4000
#define IDB_DUPLEX              30500

/* Printer power wait. */
#define IDC_PW_STOP             151
#define IDS_PW_TEXT             152
#define IDC_PW_TEXT             153

#endif
