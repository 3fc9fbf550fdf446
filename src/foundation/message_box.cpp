/*
 * Routes ShowMessageBox through the current MessageBoxSeam; the system implementation passes the
 * call straight to MessageBoxW.
 */
#include "foundation/message_box.h"

namespace zev {

namespace {

class SystemMessageBox final : public MessageBoxSeam {
public:
    int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override {
        return ::MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    }
};

}  // namespace

// The system box is a function-local static, made on first use and shared by every caller.
template <>
MessageBoxSeam& SystemSeam<MessageBoxSeam>() {
    static SystemMessageBox box;
    return box;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    // Whichever seam is current receives the call; a ScopedSeam in tests replaces the system box.
    return CurrentSeam<MessageBoxSeam>().Show(owner, text, caption, type);
}

}  // namespace zev
