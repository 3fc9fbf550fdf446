// The status window's ink information dialog (control 30600): it runs on the window's thread
// while the window goes on polling, takes the ink codes of each good status for its icons, and
// ends with the window or when the view leaves the layout that offers it.
#pragma once

#include "window/detail_hooks.h"

namespace zev {

class CDetail;
class CInkInfoDlg;

class CDetailCartridge final : public IDetailCartridgeDialog {
public:
    explicit CDetailCartridge(CDetail& detail) : m_detail(detail) {}
    void Open() override;
    bool IsOpen() const override { return m_dialog != nullptr; }
    void UpdateInkIcons(const CPrinterStatus* status) override;
    void Close() override;

private:
    CDetail& m_detail;
    CInkInfoDlg* m_dialog = nullptr;  // while its loop runs
};

}  // namespace zev
