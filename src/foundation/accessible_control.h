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

// Describes a control (read its state, nothing more). Readers' calls reach the object on the
// window's thread. owner is the object given to AnswerGetObject (may be null).
using AccessibleDescriber = AccessibleFacts (*)(HWND hwnd, const void* owner);

// The answer to WM_GETOBJECT for the control's client object; 0 for any other object, so that
// the default procedure answers those. A control whose state lives in an object attached to the
// window (a subclassing owner) passes that object: the answer describes it only until
// ForgetAccessibleOwner, and the system's standard object answers afterwards.
LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam, AccessibleDescriber describe,
                        const void* owner = nullptr);
// Called by an owner when it leaves its window or ends: objects already handed out stop asking it.
void ForgetAccessibleOwner(const void* owner);

enum class AccessibleChange { Value, Name, State };
// Raises EVENT_OBJECT_VALUECHANGE, NAMECHANGE or STATECHANGE for the control's client object.
void NotifyAccessibleChange(HWND hwnd, AccessibleChange change);

// The name a reader gives a control: its own text (unless ownText is false), or else the text of
// the static label just before it in the dialog's order (the usual place of a label), without
// its "&" markers.
std::wstring AccessibleLabelOf(HWND hwnd, bool ownText = true);
// A text without its access-key markers ("&&" stays one "&").
std::wstring WithoutAccessKeyMarks(const std::wstring& text);

}  // namespace zev
