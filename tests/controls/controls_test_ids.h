// Resource numbers of the control tests' templates.
#pragma once

#define IDD_PLAIN 101
#define IDC_TEXT 1001
#define IDC_DESTROY 1002
