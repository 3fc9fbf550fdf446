// The printer power wait (job wait flag 0x10000, template 150): before the job may go on, the
// printer must report its power state as on. The dialog follows the printer with a status poller
// of its own and stays hidden while the state is on; it shows itself, with a stop button, once a
// status says the printer is off.
//
//   CPwAlertDlg power(resources, statusWindow);
//   power.DoModal(printerName, portName, modelId, &meter, jobId);   // 1 go on, 2 stopped or changed
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "cartridge/csic_settings.h"
#include "cartridge/job_wait_dlg.h"
#include "comm/detail_bd_status.h"

namespace zev {

constexpr UINT kPwAlertTemplate = 150;
constexpr int kPwAlertStop = 151;
constexpr int kPwAlertText = 153;
constexpr UINT kPwAlertTextString = 152;
constexpr UINT kPwAlertLocalIntervalString = 1340;
constexpr DWORD kWaitPowerCheck = 0x10000;
// The job's cancel reason when the user stops it.
constexpr DWORD kPwAlertCancelReason = 0x800000;
// Bit of byData28 that says the power state is on.
constexpr uint8_t kPwStateOnBit = 0x08;

// The poll interval of a driver setting ("15" or "15,60": the part before the comma), or
// fallback when the text is 0 or not a number.
DWORD PwPollInterval(const std::wstring& text, DWORD fallback);

class CPwAlertDlg : public CJobWaitDlg {
public:
    CPwAlertDlg(HMODULE resources, HWND statusWindow, const StatusPollTiming& timing = {});
    ~CPwAlertDlg() override;

    // Waits until the printer reports its power state on: 1 on (or the wait could not start); 2
    // the user stopped the job or the job changed. A missing meter, job id 0, or neither printer
    // nor port name gives 1 at once.
    INT_PTR DoModal(const wchar_t* printerName, const wchar_t* portName, const wchar_t* modelId, CProgressMeter* meter,
                    DWORD jobId);

    // The poll intervals given to the poller (steps), for tests.
    DWORD LocalInterval() const { return m_dwLocalInterval; }
    DWORD NetworkInterval() const { return m_dwNetworkInterval; }

protected:
    BOOL OnInitDialog() override;
    INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnResultBDStatus(WPARAM result) override;
    void ReleaseStatusChannel() override;

private:
    void ReadPollIntervals();
    void ShowAlert();

    StatusPollTiming m_timing;
    std::wstring m_printerName;
    std::wstring m_modelId;
    std::wstring m_portName;
    std::unique_ptr<CDetailBdStatus> m_poller;
    DWORD m_dwLocalInterval = 0;
    DWORD m_dwNetworkInterval = 0;
};

}  // namespace zev
