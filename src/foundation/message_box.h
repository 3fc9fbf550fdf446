// Message boxes, a seam: products call ShowMessageBox (MessageBoxW); tests install a recording
// double with ScopedSeam<MessageBoxSeam>, so that automated runs never block on a box.
// A message box runs a nested modal loop: the owner's own messages run meanwhile, so a caller
// checks that its window is not ending before it touches its objects again.
//
//   if (zev::ShowMessageBox(hwnd, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
#pragma once

#include <windows.h>

#include <string>

#include "foundation/seam.h"

namespace zev {

class MessageBoxSeam {
public:
    virtual ~MessageBoxSeam() = default;
    // The button the user chose (IDOK, IDYES, ...), 0 when the box could not be shown.
    virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) = 0;
};
template <>
MessageBoxSeam& SystemSeam<MessageBoxSeam>();

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace zev
