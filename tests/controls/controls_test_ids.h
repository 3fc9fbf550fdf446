// Resource numbers of the control tests' templates.
#pragma once

// Templates are numbered from 101 and their controls from 1001, 1101 and 1200, one block per
// template; IDC_BAR0 .. IDC_BAR3 run consecutively.
#define IDD_PLAIN 101
#define IDC_TEXT 1001
#define IDC_DESTROY 1002
#define IDD_METERS 102
#define IDC_METER1 1101
#define IDC_METER2 1102
#define IDC_METER3 1103
#define IDC_METER4 1104
#define IDD_WIDGETS 103
#define IDC_BAR0 1200
#define IDC_BAR1 1201
#define IDC_BAR2 1202
#define IDC_BAR3 1203
#define IDC_PICTURE 1210
#define IDC_HIGHLIGHT 1220
#define IDC_GRAPH 1230

// Bitmap resources are numbered from 200 and the icon 300, clear of the template and control
// numbers.
#define IDB_FRAME_RED 200
#define IDB_FRAME_GREEN 201
#define IDB_FRAME_BLUE 202
#define IDB_KEYED 203
#define IDB_SHORT_TABLE 204
#define IDB_PALETTE256 205
#define IDI_OVERLAY 300
