// How a chip check runs: as a modeless dialog of the resource module (template 107) whose window
// receives the notices of the check's channel threads and whose own message loop runs on the
// caller's thread, or windowless, with the notices arriving through the channel callback on the
// channel's thread while the caller's thread waits for the check to end. Both forms end through
// EndCheck, which stops the channel threads and joins them unless it runs on one of them (the
// caller's thread joins them then).
#pragma once

#include <windows.h>

#include <atomic>

#include "foundation/scoped_handle.h"

namespace zev {

class CCsicCheckDialog;

// Dialog template of the chip checks in the status monitor resource module.
constexpr UINT kCsicCheckTemplate = 107;

// A check's status thread has returned (after its report, or without one).
constexpr UINT WM_CSIC_THREAD_ENDED = WM_USER + 0x107;

class CCsicCheckRun {
public:
    // Results of Run.
    static constexpr int kRunDone = 0;        // the check ran to its end (its result says how)
    static constexpr int kRunAbnormal = -99;  // the dialog loop ended abnormally while a window existed
    static constexpr int kRunTimedOut = -2;   // the threads did not end within the check's limit

    // module: the resource module with template 107 (null: windowless). limitMs: the longest the
    // check waits for its threads (0: no limit).
    CCsicCheckRun(HMODULE module, HWND owner, DWORD limitMs);
    virtual ~CCsicCheckRun();
    CCsicCheckRun(const CCsicCheckRun&) = delete;
    CCsicCheckRun& operator=(const CCsicCheckRun&) = delete;

    // 1 (after construction): run as a dialog when the template exists; 0: windowless.
    void SetCreateWindow(int flag) { m_bCreateWindow = flag != 0; }
    int GetCreateWindow() const { return m_bCreateWindow ? 1 : 0; }

protected:
    // Runs the check once in the form the window flag asks for; a missing template clears the flag
    // and the check runs windowless.
    int Run();

    // Starts the check; notices go to target (the dialog) or, when it is null, to NoticeProc with
    // this object as user data. 1 started; 0 failed (the derived check set its result).
    virtual int OnInitDialog(HWND target) = 0;
    // A notice of a channel thread (WM_RESULT_BDSTCHANNEL, WM_RESULT_BDSTATUS, WM_RESULT_BDSENDREV).
    virtual void OnNotice(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Stops the channel threads; with join, also waits for them (never from one of them).
    virtual void StopThreads(bool join) = 0;

    // Ends the check (every path): sets the aborted flag, stops the threads, ends the dialog or
    // wakes the waiting caller.
    void EndCheck();
    bool Aborted() const { return m_bAborted.load(); }
    void ClearAborted() { m_bAborted = false; }
    // Waits up to ms unless the check is ended first; true when it was ended.
    bool PauseOrEnded(DWORD ms);

    static void CALLBACK NoticeProc(UINT_PTR self, UINT message, WPARAM wParam, LPARAM lParam);

private:
    friend class CCsicCheckDialog;
    int RunWindowless();
    bool OnCallerThread() const { return ::GetCurrentThreadId() == m_dwCallerThread; }

    HMODULE m_module;
    HWND m_owner;
    DWORD m_dwLimitMs;
    bool m_bCreateWindow = true;
    std::atomic<bool> m_bAborted{false};
    DWORD m_dwCallerThread = 0;
    ScopedHandle m_ended;              // manual-reset: the check has ended
    std::atomic<CCsicCheckDialog*> m_pDialog{nullptr};
};

}  // namespace zev
