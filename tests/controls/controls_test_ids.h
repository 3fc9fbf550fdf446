// Resource numbers of the control tests' templates.
#pragma once

#define IDD_PLAIN 101
#define IDC_TEXT 1001
#define IDC_DESTROY 1002
#define IDD_METERS 102
#define IDC_METER1 1101
#define IDC_METER2 1102
#define IDC_METER3 1103
#define IDC_METER4 1104
