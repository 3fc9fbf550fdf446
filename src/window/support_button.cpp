/*
 * Opens a driver's support file or page from the status window, optionally confirming a page
 * first, and shows a warning box with the error text when the shell fails.
 */
#include "window/support_button.h"

#include "foundation/message_box.h"
#include "foundation/shell_open.h"
#include "status/status_text.h"

namespace zev {

namespace {
constexpr UINT kStringSupportErrorCaption = 1609;
constexpr UINT kStringSupportAsk = 1610;
constexpr UINT kStringSupportAskCaption = 1611;
constexpr UINT kStringSupportError = 1225;
}  // namespace

bool OpenSupport(HWND owner, const SupportSource& source, bool askFirst, HMODULE resourceModule) {
    if (source.type == kSupportNone) return false;
    std::wstring text, caption;
    // Only a page is confirmed; a file opens without asking. No, or closing the box, returns false
    // without opening anything.
    if (askFirst && source.type == kSupportUrl) {
        LoadResourceText(resourceModule, kStringSupportAsk, text);
        LoadResourceText(resourceModule, kStringSupportAskCaption, caption);
        if (ShowMessageBox(owner, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    // A page from the registry opens only as a web address; a file opens with its program.
    const bool opened = source.type == kSupportUrl ? OpenWebAddress(owner, source.target)
                                                   : ShellOpen(owner, L"", source.target);
    if (opened) return true;
    LoadResourceText(resourceModule, kStringSupportError, text);
    LoadResourceText(resourceModule, kStringSupportErrorCaption, caption);
    // The appended number tells a failed file from a failed page.
    text += source.type == kSupportFile ? L" 3" : L" 4";
    ShowMessageBox(owner, text, caption, MB_OK | MB_ICONWARNING);
    return false;
}

}  // namespace zev
