// Screen-reader support for controls that draw themselves: the control answers WM_GETOBJECT
// with an accessible object whose name, role, value and state it describes itself; everything
// else (location, parent, navigation, focus) comes from the system's standard object of the
// window. When its value or name changes, the control raises the matching event.
//
//   case WM_GETOBJECT:
//       if (LRESULT r = zev::AnswerGetObject(hwnd, wParam, lParam, DescribeMeter)) return r;
//       break;
//   ...
//   zev::NotifyAccessibleChange(hwnd, zev::AccessibleChange::Value);
#pragma once

#include <windows.h>

#include <string>

namespace zev {

struct AccessibleFacts {
    std::wstring name;
    long role = 0;           // ROLE_SYSTEM_*
    bool hasValue = false;
    std::wstring value;
    long stateAdded = 0;     // STATE_SYSTEM_* bits added to the standard object's state
};

// Describes a control: called on the thread that asks (read the control's state, nothing more).
using AccessibleDescriber = AccessibleFacts (*)(HWND hwnd);

// The answer to WM_GETOBJECT for the control's client object; 0 for any other object, so that
// the default procedure answers those.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, AccessibleDescriber describe);

enum class AccessibleChange { Value, Name, State };
// Raises EVENT_OBJECT_VALUECHANGE, NAMECHANGE or STATECHANGE for the control's client object.
void NotifyAccessibleChange(HWND hwnd, AccessibleChange change);

// The name a reader gives a control: its own text, or else the text of the static label just
// before it in the dialog's order (the usual place of a label), without its "&" markers.
std::wstring AccessibleLabelOf(HWND hwnd);

}  // namespace zev
