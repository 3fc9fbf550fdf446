// Job handling plugged into the status window: the controller's hooks lead to CJobHandler, and the
// handler reaches the controller through this adapter (status copies, the condition table, the
// window's timers 9 and 10, its end). The handler's progress copy is handed to the controller
// after every change, so that the condition table and the views see it.
#pragma once

#include <memory>

#include "window/detail_hooks.h"
#include "window/job_handler.h"

namespace zev {

class CDetail;

class CDetailJobs final : public IDetailJobHandling, private JobWindowHost {
public:
    explicit CDetailJobs(CDetail& detail);

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
    bool OnCommand(int id) override;
    void OnRequestRecord(const uint8_t* record, size_t size) override;
    void CheckWaitPaperRemain(const uint8_t* reply, size_t length) override;
    void CancelPrintingData(int viewType) override;
    void OnEnd() override;

private:
    HWND Window() override;
    bool IsEnding() override;
    CDialogView& View() override;
    CriticalSection& WindowLock() override { return m_lock; }
    const CPrinterStatus* CurrentStatus() override;
    void ReplaceStatus(std::unique_ptr<CPrinterStatus> status) override;
    std::unique_ptr<CPrinterStatus> MakeStatus(uint32_t channel, const uint8_t* reply, size_t length,
                                               int32_t forcedNumber, bool remote) override;
    void RefreshView() override;
    void StartProgressTimer() override;
    void StartWaitTimer(DWORD jobId) override;
    void EndWindow(INT_PTR result) override;
    bool AsksErrorPopup(const CPrinterStatus& status) override;
    void HideWhileJobsRemain() override;
    bool HelpWindowOpen() override;
    bool InSizeMove() override;
    // The ink tank view setting, the ink order's disabled state and the ink monitor belong to
    // other parts of the window, which apply them on their own status paths.
    void ApplyInkTankView() override {}
    void ClearInkOrderDisabled() override {}
    void PopupInkMonitor() override {}

    // Lends the window's meter and channels to the handler once they exist.
    bool EnsureAttached();
    // Hands the handler's progress copy to the window.
    void SyncProgressCopy();

    CDetail& m_detail;
    CriticalSection m_lock;  // the handler's progress copy and the status copy below
    std::unique_ptr<CPrinterStatus> m_statusCopy;
    CJobHandler m_handler;
    bool m_attached = false;
};

}  // namespace zev
