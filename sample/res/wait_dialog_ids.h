/* The wait dialog template 111: the agent setup wait and the maintenance utility launcher both
   use it. Plain #defines for the resource scripts and the code. */
#ifndef ZEV_WAIT_DIALOG_IDS_H
#define ZEV_WAIT_DIALOG_IDS_H

#define IDD_WAIT_DIALOG            111
#define IDC_WAIT_TEXT              222

#endif
