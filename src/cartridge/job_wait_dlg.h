// Base of the dialogs that answer a print job's wait before printing (double-sided turning,
// printer power): the dialog takes over the job's progress meter notices while it runs and gives
// them back at its end, ends when the job changes, and may follow the printer through a status
// channel of its own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "cartridge/meter_notice_window.h"
#include "controls/modeless_dialog.h"

namespace zev {

class CProgressMeter;
class CBdStatChannel;

// Results of the waits.
constexpr INT_PTR kJobWaitGoOn = 1;    // the job goes on (also: the wait could not be set up)
constexpr INT_PTR kJobWaitEnded = 2;   // stopped by the user, or the job changed

// Notices between a wait dialog and the status window.
constexpr UINT WM_SETWAITDIALOG = WM_USER + 0x46;     // 0x446: lParam the wait dialog, or 0 at its end
constexpr UINT WM_WAITDIALOG_ERROR = WM_USER + 0x47;  // 0x447: the status window ends the wait

class CJobWaitDlg : public CModelessDialog {
public:
    // statusWindow: the status window (owner). useStatusChannel: follow the printer on a status
    // channel of the dialog's own.
    CJobWaitDlg(HMODULE resources, UINT templateId, HWND statusWindow, bool useStatusChannel);
    ~CJobWaitDlg() override;

    // Runs the wait: meter, name and job id are required (else 1 at once). channelKind and name
    // address the printer of the status channel.
    virtual INT_PTR DoModal(DWORD waitReason, CProgressMeter* meter, int channelKind, const wchar_t* name,
                            DWORD jobId);

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Takes over the meter's notices; false (the dialog ended with noWaitResult) when no wait
    // reason is pending. pending receives the pending reason.
    bool TakeOverNotices(INT_PTR noWaitResult, DWORD* pending = nullptr);
    // Ends the wait (every path): the notices go back, the status channel stops, the dialog ends.
    virtual void End(INT_PTR result);
    virtual void ReleaseStatusChannel();

    virtual INT_PTR OnProgressIFStatus();
    virtual INT_PTR OnProgressIFWait(WPARAM wParam, LPARAM lParam);
    virtual void OnResultBDStChannel();
    virtual void OnResultBDStatus(WPARAM result);

    HWND StatusWindow() const { return m_statusWindow; }
    DWORD WaitReason() const { return m_dwWaitReason; }
    CProgressMeter* Meter() const { return m_meter; }
    DWORD JobId() const { return m_dwJobId; }

private:
    HWND m_statusWindow;
    DWORD m_dwWaitReason = 0;
    CProgressMeter* m_meter = nullptr;
    DWORD m_dwJobId = 0;
    std::unique_ptr<CBdStatChannel> m_channel;
    CMeterNoticeWindow m_notice;
    bool m_bUseStatusChannel;
};

}  // namespace zev
