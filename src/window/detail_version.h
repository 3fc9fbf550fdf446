// The version dialog on the status window's system menu (items 912 to 927), plugged into CDetail.
#pragma once

#include "window/detail_hooks.h"

namespace zev {

class CDetailVersion final : public IDetailVersionDialog {
public:
    explicit CDetailVersion(CDetail& detail) : m_detail(detail) {}
    // Runs the dialog modally over the window; its result is not used.
    void Run(UINT itemId) override;

private:
    CDetail& m_detail;
};

}  // namespace zev
