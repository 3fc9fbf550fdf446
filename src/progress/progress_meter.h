// The job progress meter: follows the print jobs a status window registered through the progress
// interface, keeps the progress record of the job that prints, relays its wait conditions to a
// notice window and carries pause, resume and delete to the job.
//
// One worker thread per run does the following; every public operation runs on the caller's
// thread and touches shared members under the meter's lock only. Each meter has its own stop
// flag, so stopping one meter never stops another in the same process.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "foundation/scoped_handle.h"
#include "foundation/text_util.h"
#include "foundation/spooler_jobs.h"
#include "progress/progress_data.h"
#include "progress/progress_rules.h"

namespace zev {

class CProgressAccess;

// Notices posted (JOBINIT: sent) to the meter's notice window.
constexpr UINT WM_PROGRESSIF_STATUS = WM_USER + 30;   // wParam 0, lParam Windows job id
constexpr UINT WM_PROGRESSIF_WAIT = WM_USER + 31;     // wParam 0, lParam Windows job id
constexpr UINT WM_PROGRESSIF_JOBINIT = WM_USER + 32;  // sent, wParam 0, lParam 0

// The interface library used when the driver names none, and the interface levels.
constexpr wchar_t kDefaultProgressLibrary[] = L"ovipgi10.dll";
constexpr DWORD kProgressLevelDefault = 1;
constexpr DWORD kProgressLevelDriver = 2;

// Kinds of SetMeterOption / GetMeterOption.
constexpr int kMeterOptionNoticeWindow = 1;
constexpr int kMeterOptionAutoClear = 2;

// Pacing of the worker in milliseconds: between passes, jobs, wait cycles and successful polls
// (longMs), and after a failed wait check, poll or command (shortMs). Process-wide; tests shorten
// it.
struct ProgressMeterPace {
    DWORD longMs = 1000;
    DWORD shortMs = 10;
};
// Installs a pace and returns the previous one.
ProgressMeterPace SetProgressMeterPace(const ProgressMeterPace& pace);
ProgressMeterPace GetProgressMeterPace();

class CProgressMeter {
public:
    CProgressMeter();
    // Stops and joins the worker.
    ~CProgressMeter();
    CProgressMeter(const CProgressMeter&) = delete;
    CProgressMeter& operator=(const CProgressMeter&) = delete;

    // 1 after the first call (names stored, interface library chosen); 0 when the names are
    // already set; -1 when the meter is unusable.
    int Initialize(const wchar_t* printerName, const wchar_t* portName);
    // 0 when the job is already registered; else 1, the job appended and a worker started when
    // none is running.
    int AddPMJob(DWORD winJobId, DWORD option);
    // Raises this meter's stop flag and waits for the worker to end (sent messages are serviced
    // meanwhile, so a notice the worker sends to this thread's window cannot block the wait).
    int Destroy();

    // Queue a command for the job (0: whichever job is followed); the last one queued wins.
    void CancelJob(DWORD winJobId, DWORD reason);
    void PauseJob(DWORD winJobId);
    void ResumeJob(DWORD winJobId);

    // 1 and the highest-ranked offered flag, or 0 when none is offered.
    int GetWaitReason(DWORD* flag);
    // Takes flags off the offered ones; the worker tells the interface.
    void ClearWaitReason(DWORD flags);

    // 1 and a copy (when out is given) while the record holds a complete poll; else 0.
    int GetJobStatus(ProgressData* out);
    void CopyProgressData(ProgressData& out);
    // Host information and its read flag; 0 when out is null.
    int GetJobHostInfo(JobHostInfo* out, BOOL* read);
    DWORD GetCurrentWinJobId();

    int GetJobCount();
    DWORD GetJobIdAt(int index);  // 0 outside the list
    int FindJob(DWORD winJobId);  // index or -1
    void RemoveJob(DWORD winJobId);
    bool RemoveJobIfFound(DWORD winJobId);

    // Kind 1: notice window (value is the HWND); kind 2: auto-clear mask. 0 when set; any other
    // kind changes nothing and gives 1.
    int SetMeterOption(int kind, ULONG_PTR value);
    int GetMeterOption(int kind, ULONG_PTR* value);

    // This meter's stop flag; read without the lock.
    bool IsStopping() const { return m_bStop.load(); }
    // The ink set of the last offered 0x8 flag (wICNum 0xFFFF when none was read).
    InkSetId GetInkSetId();

    // Choice made by Initialize (and the load fallback of a worker run).
    void GetInterfaceLibrary(wchar_t (&name)[kMaxText], DWORD& level);
    void GetServiceName(wchar_t (&name)[kMaxText]);
    bool IsSpoolerCheckOff() const { return m_bSpoolerCheckOff; }

    // The spooler asked by the job check; null restores the current seam. Set before the first job.
    void SetJobSpooler(SpoolerJobSeam* spooler);

private:
    struct PendingCommand {
        DWORD target = 0;
        DWORD command = 0;
        DWORD reason = 0;
    };

    static DWORD WINAPI WorkerEntry(void* param);
    DWORD ProgressMain();
    void ProgressMeterProc(CProgressAccess& access, DWORD handle);
    int CheckWaitReason(CProgressAccess& access, DWORD handle);
    void ReceiveJobInfo(CProgressAccess& access, DWORD handle);
    int ReceiveJobStatus(CProgressAccess& access, DWORD handle);
    void SetJobHostInfo(CProgressAccess& access, DWORD handle);
    int SendJobCommand(CProgressAccess& access, DWORD handle);
    bool IsJobRemaining();
    bool HasPendingCommand();

    bool ReadDword(CProgressAccess& access, DWORD handle, DWORD item, DWORD& value);
    bool WriteDword(CProgressAccess& access, DWORD handle, DWORD item, DWORD value);
    bool ReadText(CProgressAccess& access, DWORD handle, DWORD item, TextFit fit, wchar_t (&out)[kJobTextChars]);
    void PostNotice(UINT message, LPARAM lParam);
    void SendNotice(UINT message);
    // Sleeps, returning early when the meter is stopped.
    void Pause(DWORD ms);

    CriticalSection m_lock;
    PMJobList m_JobArray;
    ProgressData m_data{};
    PendingCommand m_command;
    bool m_bProgressValid = false;
    bool m_bJobsRemaining = false;
    DWORD m_dwWaitReason = 0;
    wchar_t m_strPrinter[kMaxText] = {};
    wchar_t m_strPort[kMaxText] = {};
    DWORD m_dwStartJobId = 0;
    std::atomic<DWORD> m_hProgMeterIF{0};
    std::atomic<DWORD> m_dwJobId{0};
    ScopedHandle m_hThread;
    DWORD m_dwThreadId = 0;
    HWND m_hNoticeWnd = nullptr;
    DWORD m_dwAutoClearFlag = 0;
    bool m_bSpoolerCheckOff = false;
    InkSetId m_InkSetID;
    wchar_t m_szLibrary[kMaxText] = {};
    DWORD m_dwLevel = kProgressLevelDefault;
    wchar_t m_szService[kMaxText] = {};

    std::atomic<bool> m_bStop{false};
    ScopedHandle m_hStopEvent;  // set with the stop flag; ends the worker's sleeps early
    SpoolerJobSeam* m_pSpooler = nullptr;
};

// Follows the job of a file port with a short-lived meter that acknowledges every wait flag:
// loads the interface once for the job, checks the spooler, frees it. 0 when the meter is
// unusable, else 1 after the meter was destroyed.
int WaitForPrintingCompletion(const wchar_t* printerName, const wchar_t* portName, DWORD winJobId);

}  // namespace zev
