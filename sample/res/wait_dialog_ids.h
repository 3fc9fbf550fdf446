/* Wait dialog (template 111): the agent setup wait dialog of the preferences and the maintenance
   utility launcher of the status window. The caption and the message are set at run time. */
#ifndef ZEV_SAMPLE_WAIT_DIALOG_IDS_H
#define ZEV_SAMPLE_WAIT_DIALOG_IDS_H

#define IDD_WAIT_DIALOG           111
#define IDC_WAIT_TEXT             222  /* the message */

#endif
