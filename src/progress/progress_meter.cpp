/*
 * Follows registered print jobs through the driver's progress interface on one worker thread, and
 * keeps the latest progress record for callers on other threads. AddPMJob registers a job and may
 * start the worker. ProgressMain loads the interface, falling back to the default library, and
 * opens it for a registered job. For each reported job that is registered here, it runs the
 * wait-reason check and then ProgressMeterProc, which polls status and sends pending commands. The
 * job array, m_data, the pending command, the wait reason, the notice window and the library
 * settings are shared under m_lock. Destroy sets the stop flag and event, which cut every Pause
 * short, then joins the worker.
 */
#include "progress/progress_meter.h"

#include <winspool.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "foundation/driver_key.h"
#include "foundation/reg_key.h"
#include "foundation/setup_data.h"
#include "foundation/trace_scope.h"
#include "progress/progress_access.h"

namespace zev {
namespace {

// Pacing in milliseconds, shared by the whole process and atomic so that SetProgressMeterPace can
// change it while workers run. The long pace separates job polls and follows sent commands; the
// short pace retries status polls that found nothing.
std::atomic<DWORD> g_paceLongMs{1000};
std::atomic<DWORD> g_paceShortMs{10};

constexpr wchar_t kDriverInfoSection[] = L"User Mode Printer Driver Information";
constexpr wchar_t kDebugKey[] = L"Software\\Orvik\\ZEVA\\Debug";

// Waits for a thread to end while answering messages sent to this thread's windows.
void WaitServicingSentMessages(HANDLE thread) {
    for (;;) {
        // Only sent messages wake this wait (QS_SENDMESSAGE), and the peek with PM_QS_SENDMESSAGE
        // dispatches them. A worker blocked in SendMessageW to a window of this thread can
        // therefore finish, and the join does not hang.
        const DWORD r = ::MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (r == WAIT_OBJECT_0) return;
        ::WaitForSingleObject(thread, INFINITE);  // the message wait failed: plain wait
        return;
    }
}

void ToWide(const char16_t (&in)[kJobTextChars], wchar_t (&out)[kJobTextChars]) {
    // Each char16_t is widened to wchar_t; on Windows both are 16 bits, so every value is kept.
    for (size_t i = 0; i < kJobTextChars; ++i) out[i] = static_cast<wchar_t>(in[i]);
}

// The progress library the driver names: driver key ProgressDllName, else the driver data
// file's ProgressMeterI. Empty when neither names one.
std::wstring DriverProgressLibrary(const wchar_t* printerName, const std::wstring& driverKey,
                                   const wchar_t* driverName) {
    // The registry name wins; the driver's data file is read only when that name is empty.
    std::wstring name = GetPrivateRegString(driverKey.c_str(), L"ProgressDllName", printerName, driverName);
    if (!name.empty()) return name;
    ScopedPrinter printer;
    if (!::OpenPrinterW(const_cast<wchar_t*>(printerName), printer.Put(), nullptr)) return name;
    DWORD needed = 0;
    ::GetPrinterDriverW(printer.Get(), nullptr, 2, nullptr, 0, &needed);
    if (needed == 0) return name;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
    if (!buffer || !::GetPrinterDriverW(printer.Get(), nullptr, 2, buffer.get(), needed, &needed)) return name;
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.get());
    if (info->pDataFile == nullptr || info->pDataFile[0] == L'\0') return name;
    wchar_t value[kMaxText] = {};
    ::GetPrivateProfileStringW(kDriverInfoSection, L"ProgressMeterI", L"", value, kMaxText, info->pDataFile);
    return value;
}

}  // namespace

ProgressMeterPace SetProgressMeterPace(const ProgressMeterPace& pace) {
    // The two values are swapped one at a time, so a reader may briefly see the new long pace with
    // the old short one.
    ProgressMeterPace previous{g_paceLongMs.exchange(pace.longMs), g_paceShortMs.exchange(pace.shortMs)};
    return previous;
}

ProgressMeterPace GetProgressMeterPace() {
    return {g_paceLongMs.load(), g_paceShortMs.load()};
}

CProgressMeter::CProgressMeter() {
    CopyFixed(m_szLibrary, kDefaultProgressLibrary);
    // Manual-reset and unsignalled; once Destroy sets it, every later Pause returns at once.
    m_hStopEvent.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

CProgressMeter::~CProgressMeter() {
    Destroy();
}

int CProgressMeter::Initialize(const wchar_t* printerName, const wchar_t* portName) {
    CTraceScope trace(L"CProgressMeter::Initialize");
    // -1 only when the stop event could not be created; WaitForPrintingCompletion gives up on it.
    if (!m_hStopEvent.Valid()) return -1;
    {
        CriticalSectionLock lock(m_lock);
        // Once a non-empty printer or port name is stored, later calls return 0 and change
        // nothing, even with other names.
        if (m_strPrinter[0] != L'\0' || m_strPort[0] != L'\0') return 0;
        CopyFixed(m_strPrinter, printerName != nullptr ? printerName : L"");
        CopyFixed(m_strPort, portName != nullptr ? portName : L"");
    }
    std::wstring library;
    std::wstring service;
    DWORD level = kProgressLevelDefault;
    wchar_t driver[kMaxText] = {};
    // The registry and spooler reads run outside the lock; their results are stored under it
    // below.
    if (printerName != nullptr && printerName[0] != L'\0' && GetDriverNameOfPrinter(printerName, driver, kMaxText)) {
        const std::wstring driverKey = std::wstring(kDriverKeyPrefix) + driver;
        library = DriverProgressLibrary(printerName, driverKey, driver);
        level = kProgressLevelDriver;
        service = GetPrivateRegString(driverKey.c_str(), L"ZEVSRV_INTERNALNAME", printerName, driver);
    }
    // A name that does not fit a name buffer is no usable library.
    if (library.empty() || library.size() >= kMaxText) {
        // The default library always goes with the default level, so the worker's fallback load is
        // skipped when the default was already chosen.
        library = kDefaultProgressLibrary;
        level = kProgressLevelDefault;
    }
    // An over-long service name falls back to the default service; ProgressMain turns an empty
    // name into null.
    if (service.size() >= kMaxText) service.clear();
    const CRegKey debug(HKEY_LOCAL_MACHINE, kDebugKey);
    // A non-zero EnableProgress value in the debug key turns off the spooler job check in
    // IsJobRemaining.
    const bool checkOff = debug.ReadDword(L"EnableProgress", 0) != 0;

    CriticalSectionLock lock(m_lock);
    CopyFixed(m_szLibrary, library.c_str());
    m_dwLevel = level;
    CopyFixed(m_szService, service.c_str());
    m_bSpoolerCheckOff = checkOff;
    trace.Printf(L"library %s level %u service %s check off %d", m_szLibrary, m_dwLevel, m_szService,
                 checkOff ? 1 : 0);
    return 1;
}

int CProgressMeter::AddPMJob(DWORD winJobId, DWORD option) {
    CTraceScope trace(L"CProgressMeter::AddPMJob");
    int index = -1;
    bool remaining = false;
    {
        CriticalSectionLock lock(m_lock);
        index = m_JobArray.Add(winJobId, option);
        if (index < 0) return 0;
        remaining = m_bJobsRemaining;
    }
    // RegistrationStartsWorker decides from the index and from the last job check's result whether
    // to start a worker; if it does not, the job only stays registered.
    if (!RegistrationStartsWorker(index, remaining)) return 1;
    if (m_hThread.Valid()) {
        // A previous worker is joined before its handle is replaced, answering sent messages
        // meanwhile.
        WaitServicingSentMessages(m_hThread.Get());
        m_hThread.Reset();
    }
    // Set before CreateThread, so the new worker can read it at start without the lock.
    m_dwStartJobId = winJobId;
    DWORD threadId = 0;
    m_hThread.Reset(::CreateThread(nullptr, 0, &CProgressMeter::WorkerEntry, this, 0, &threadId));
    if (!m_hThread.Valid()) {
        trace.Printf(L"worker not started, error %u", ::GetLastError());
        // A failed start still returns 1, and the job stays registered.
        return 1;
    }
    m_dwThreadId = threadId;
    return 1;
}

int CProgressMeter::Destroy() {
    // The flag and event are set before the join, so the worker leaves its loops and pauses
    // promptly.
    m_bStop.store(true);
    if (m_hStopEvent.Valid()) ::SetEvent(m_hStopEvent.Get());
    if (m_hThread.Valid()) {
        // When Destroy runs on the worker itself, the join is skipped, because waiting for its own
        // end would never return.
        if (::GetCurrentThreadId() != m_dwThreadId) WaitServicingSentMessages(m_hThread.Get());
        m_hThread.Reset();
    }
    return 1;
}

void CProgressMeter::CancelJob(DWORD winJobId, DWORD reason) {
    CriticalSectionLock lock(m_lock);
    // A cancel replaces any pending command in full, including its reason; pause and resume below
    // keep the earlier reason field.
    m_command = {winJobId, OVM_COMMAND_DELETE, reason};
}

void CProgressMeter::PauseJob(DWORD winJobId) {
    CriticalSectionLock lock(m_lock);
    m_command.target = winJobId;
    m_command.command = OVM_COMMAND_PAUSE;
}

void CProgressMeter::ResumeJob(DWORD winJobId) {
    CriticalSectionLock lock(m_lock);
    m_command.target = winJobId;
    m_command.command = OVM_COMMAND_RESUME;
}

int CProgressMeter::GetWaitReason(DWORD* flag) {
    DWORD reason = 0;
    {
        CriticalSectionLock lock(m_lock);
        reason = m_dwWaitReason;
    }
    const uint32_t ranked = RankWaitReason(reason);
    // flag is left untouched when the ranked reason is 0.
    if (ranked == 0) return 0;
    if (flag != nullptr) *flag = ranked;
    return 1;
}

void CProgressMeter::ClearWaitReason(DWORD flags) {
    CriticalSectionLock lock(m_lock);
    // Bits cleared here are seen by the worker's wait loop in CheckWaitReason, which writes the
    // change back to the interface.
    m_dwWaitReason &= ~flags;
}

int CProgressMeter::GetJobStatus(ProgressData* out) {
    CriticalSectionLock lock(m_lock);
    // Valid only from a successful status read until ProgressMeterProc ends.
    if (!m_bProgressValid) return 0;
    if (out != nullptr) *out = m_data;
    return 1;
}

void CProgressMeter::CopyProgressData(ProgressData& out) {
    CriticalSectionLock lock(m_lock);
    out = m_data;
}

int CProgressMeter::GetJobHostInfo(JobHostInfo* out, BOOL* read) {
    if (out == nullptr) return 0;
    CriticalSectionLock lock(m_lock);
    *out = m_data.hostInfo;
    if (read != nullptr) *read = m_data.bHostInfoRead ? TRUE : FALSE;
    return 1;
}

DWORD CProgressMeter::GetCurrentWinJobId() {
    CriticalSectionLock lock(m_lock);
    return m_data.dwJobId;
}

int CProgressMeter::GetJobCount() {
    CriticalSectionLock lock(m_lock);
    return static_cast<int>(m_JobArray.Count());
}

DWORD CProgressMeter::GetJobIdAt(int index) {
    CriticalSectionLock lock(m_lock);
    // A negative index gives 0.
    return index < 0 ? 0 : m_JobArray.IdAt(static_cast<size_t>(index));
}

int CProgressMeter::FindJob(DWORD winJobId) {
    CriticalSectionLock lock(m_lock);
    return m_JobArray.Find(winJobId);
}

void CProgressMeter::RemoveJob(DWORD winJobId) {
    RemoveJobIfFound(winJobId);
}

bool CProgressMeter::RemoveJobIfFound(DWORD winJobId) {
    CriticalSectionLock lock(m_lock);
    return m_JobArray.Remove(winJobId);
}

int CProgressMeter::SetMeterOption(int kind, ULONG_PTR value) {
    CriticalSectionLock lock(m_lock);
    switch (kind) {
    case kMeterOptionNoticeWindow:
        // Stored as given; PostNotice and SendNotice test it with IsWindow before each use.
        m_hNoticeWnd = reinterpret_cast<HWND>(value);
        return 0;
    case kMeterOptionAutoClear:
        m_dwAutoClearFlag = static_cast<DWORD>(value);
        return 0;
    // 1 marks an unknown kind, and 0 means the option was stored.
    default:
        return 1;
    }
}

int CProgressMeter::GetMeterOption(int kind, ULONG_PTR* value) {
    if (value == nullptr) return 1;
    CriticalSectionLock lock(m_lock);
    switch (kind) {
    case kMeterOptionNoticeWindow:
        *value = reinterpret_cast<ULONG_PTR>(m_hNoticeWnd);
        return 0;
    case kMeterOptionAutoClear:
        *value = m_dwAutoClearFlag;
        return 0;
    default:
        return 1;
    }
}

InkSetId CProgressMeter::GetInkSetId() {
    CriticalSectionLock lock(m_lock);
    return m_InkSetID;
}

void CProgressMeter::GetInterfaceLibrary(wchar_t (&name)[kMaxText], DWORD& level) {
    CriticalSectionLock lock(m_lock);
    CopyFixed(name, m_szLibrary);
    level = m_dwLevel;
}

void CProgressMeter::GetServiceName(wchar_t (&name)[kMaxText]) {
    CriticalSectionLock lock(m_lock);
    CopyFixed(name, m_szService);
}

void CProgressMeter::SetJobSpooler(SpoolerJobSeam* spooler) {
    CriticalSectionLock lock(m_lock);
    // A null pointer makes IsJobRemaining use the current SpoolerJobSeam.
    m_pSpooler = spooler;
}

// ---- worker ----

DWORD WINAPI CProgressMeter::WorkerEntry(void* param) {
    return static_cast<CProgressMeter*>(param)->ProgressMain();
}

DWORD CProgressMeter::ProgressMain() {
    CTraceScope trace(L"CProgressMeter::ProgressMain");
    // The access object lives only on the worker thread, which loads, uses and frees it.
    std::unique_ptr<CProgressAccess> access(new (std::nothrow) CProgressAccess());
    if (!access) return 0;
    wchar_t library[kMaxText];
    wchar_t service[kMaxText];
    wchar_t printer[kMaxText];
    wchar_t port[kMaxText];
    DWORD level = 0;
    {
        // The settings are copied under the lock so the worker uses one consistent set for the
        // whole run.
        CriticalSectionLock lock(m_lock);
        CopyFixed(library, m_szLibrary);
        CopyFixed(service, m_szService);
        CopyFixed(printer, m_strPrinter);
        CopyFixed(port, m_strPort);
        level = m_dwLevel;
    }
    // An empty service name becomes null, which selects the default service.
    const wchar_t* serviceArg = service[0] != L'\0' ? service : nullptr;
    ProgressInstance instance = access->OVMA_Load(library, printer, m_dwStartJobId, serviceArg);
    // Only a driver-named library falls back. The stored library and level are reset so callers
    // see the library actually tried next.
    if (instance == 0 && level == kProgressLevelDriver) {
        trace.Printf(L"%s not loaded, using the default library", library);
        {
            CriticalSectionLock lock(m_lock);
            CopyFixed(m_szLibrary, kDefaultProgressLibrary);
            m_dwLevel = kProgressLevelDefault;
        }
        level = kProgressLevelDefault;
        instance = access->OVMA_Load(kDefaultProgressLibrary, printer, m_dwStartJobId, serviceArg);
    }
    if (instance == 0) {
        trace.Printf(L"no progress interface");
        CriticalSectionLock lock(m_lock);
        // With no interface, the oldest registered job is dropped and the worker ends.
        m_JobArray.RemoveOldest();
        return 0;
    }

    // Each pass runs the spooler check again, dropping jobs the spooler no longer knows, so the
    // loop ends once no registered job remains.
    while (IsJobRemaining() && !IsStopping()) {
        DWORD handle = 0;
        // Opens the interface for the first registered job it accepts, in array order. The id is
        // copied out so the lock is not held across the call.
        for (size_t i = 0;; ++i) {
            DWORD jobId = 0;
            {
                CriticalSectionLock lock(m_lock);
                if (i >= m_JobArray.Count()) break;
                jobId = m_JobArray.IdAt(i);
            }
            handle = access->OVMA_Open(printer, port, level, &jobId, sizeof(jobId));
            if (handle != 0) break;
        }
        m_hProgMeterIF = handle;
        if (handle != 0) {
            // The stop flag is checked on every pass, so an interface that keeps reporting jobs
            // of no interest here cannot hold the meter.
            while (!IsStopping() && access->OVMA_Test(handle) != 0) {
                const DWORD interfaceJob = access->OVMA_GetCurrentJob(handle);
                m_dwJobId = interfaceJob;
                DWORD winJob = 0;
                bool registered = false;
                // An interface job is followed only when its Windows job id is registered here;
                // m_data then starts fresh with that job's option.
                if (ReadDword(*access, handle, OVM_JOBINFO_WINJOBID, winJob)) {
                    CriticalSectionLock lock(m_lock);
                    const int index = m_JobArray.Find(winJob);
                    if (index >= 0) {
                        registered = true;
                        m_data = ProgressData{};
                        m_data.dwJobId = winJob;
                        m_data.dwParam = m_JobArray.At(static_cast<size_t>(index))->option;
                    }
                }
                if (registered) {
                    SetJobHostInfo(*access, handle);
                    DWORD flags = 0;
                    // A pending remaining-paper flag is announced synchronously, before the wait
                    // check.
                    if (ReadDword(*access, handle, OVM_JOBINFO_WAITFLAG, flags) && (flags & OVM_WAIT_REMAINPAPER)) {
                        SendNotice(WM_PROGRESSIF_JOBINIT);
                    }
                    // ProgressMeterProc runs only when the wait check ends with nothing left (1);
                    // a vanished job or a stop gives 0.
                    if (CheckWaitReason(*access, handle) == 1) ProgressMeterProc(*access, handle);
                    if (IsStopping()) break;
                    // The final status notice is posted after following ends, and then the job is
                    // unregistered.
                    PostNotice(WM_PROGRESSIF_STATUS, static_cast<LPARAM>(winJob));
                    {
                        CriticalSectionLock lock(m_lock);
                        m_JobArray.Remove(winJob);
                    }
                    m_dwJobId = 0;
                }
                Pause(g_paceLongMs.load());
            }
            {
                CriticalSectionLock lock(m_lock);
                // On leaving the interface, the record and any pending command are dropped, so
                // nothing carries over to the next open.
                m_data = ProgressData{};
                m_command = PendingCommand{};
            }
            access->OVMA_Close(handle);
            m_hProgMeterIF = 0;
        }
        Pause(g_paceLongMs.load());
    }
    // Reached when the stop is set or no job remains.
    access->OVMA_Free(instance);
    return 0;
}

void CProgressMeter::ProgressMeterProc(CProgressAccess& access, DWORD handle) {
    CTraceScope trace(L"CProgressMeter::ProgressMeterProc");
    // Read once, so StartProgress, every TestJob and EndProgress name the same job.
    const DWORD job = m_dwJobId;
    access.OVMA_StartProgress(handle, job);
    ReceiveJobInfo(access, handle);
    // StartProgress and EndProgress bracket the run even when the job is already gone.
    if (access.OVMA_TestJob(handle, job) != 0) {
        while (!IsStopping()) {
            SetJobHostInfo(access, handle);
            // Host info is refreshed on every pass. A wait check of 0 (the job left or a stop
            // began) or an unread status retries after the short pace.
            if (CheckWaitReason(access, handle) == 0) {
                Pause(g_paceShortMs.load());
            } else if (ReceiveJobStatus(access, handle) == 0) {
                Pause(g_paceShortMs.load());
            } else {
                PostNotice(WM_PROGRESSIF_STATUS, static_cast<LPARAM>(GetCurrentWinJobId()));
                // A command result of 1, which also covers having no command to send, waits the
                // long pace; 0 waits the short one.
                Pause(SendJobCommand(access, handle) != 0 ? g_paceLongMs.load() : g_paceShortMs.load());
            }
            if (access.OVMA_TestJob(handle, job) == 0) break;
        }
    }
    access.OVMA_EndProgress(handle, job);
    CriticalSectionLock lock(m_lock);
    // Cleared so that GetJobStatus stops returning the record of a job no longer followed.
    m_bProgressValid = false;
}

int CProgressMeter::CheckWaitReason(CProgressAccess& access, DWORD handle) {
    DWORD flags = 0;
    // An unreadable flag counts as no wait.
    if (!ReadDword(access, handle, OVM_JOBINFO_WAITFLAG, flags)) flags = 0;
    if (flags != 0) {
        DWORD mask = 0;
        {
            CriticalSectionLock lock(m_lock);
            mask = m_dwAutoClearFlag;
        }
        // The auto-clear mask set by callers goes into the plan; only plan.remaining is waited on
        // below.
        const WaitAcknowledgePlan plan = PlanWaitAcknowledge(flags, mask);
        if (plan.immediateWrite != 0) WriteDword(access, handle, OVM_JOBINFO_WAITFLAG, plan.immediateWrite);
        if (plan.maskedWrite != 0) WriteDword(access, handle, OVM_JOBINFO_WAITFLAG, plan.maskedWrite);
        flags = plan.remaining;
        // The ink set request is answered by reading the ink set. When it cannot be read or
        // parsed, the flag is acknowledged and dropped from the wait.
        if (flags & kWaitInkSet) {
            uint8_t block[kInkSetBytes] = {};
            DWORD needed = 0;
            bool taken = false;
            if (access.OVMA_GetJobInfo(handle, m_dwJobId, OVM_JOBINFO_INKSET, block, sizeof(block), &needed) != 0) {
                CriticalSectionLock lock(m_lock);
                // Parsed under the lock because GetInkSetId reads m_InkSetID from other threads.
                taken = ParseInkSet(block, m_InkSetID);
            }
            if (!taken) {
                WriteDword(access, handle, OVM_JOBINFO_WAITFLAG, kWaitInkSet);
                flags &= ~kWaitInkSet;
            }
        }
        if (flags != 0) {
            {
                CriticalSectionLock lock(m_lock);
                // Published for GetWaitReason; callers clear bits with ClearWaitReason.
                m_dwWaitReason = flags;
            }
            PostNotice(WM_PROGRESSIF_WAIT, static_cast<LPARAM>(GetCurrentWinJobId()));
            while (flags != 0) {
                // A vanished job ends the wait with 0 and clears the reason.
                if (access.OVMA_TestJob(handle, m_dwJobId) == 0) {
                    CriticalSectionLock lock(m_lock);
                    m_dwWaitReason = 0;
                    return 0;
                }
                Pause(g_paceLongMs.load());
                // On a pass with a pending command, such as a cancel during a paper wait, the
                // command is sent instead of checking the reason.
                if (HasPendingCommand()) {
                    SendJobCommand(access, handle);
                } else {
                    DWORD now = 0;
                    {
                        CriticalSectionLock lock(m_lock);
                        now = m_dwWaitReason;
                    }
                    if (now != flags) {
                        // Only a change is written back, computed by WaitChangeWrite from the old
                        // and new flags; the loop ends once callers have cleared every bit.
                        const uint32_t write = WaitChangeWrite(flags, now);
                        if (write != 0) WriteDword(access, handle, OVM_JOBINFO_WAITFLAG, write);
                        flags = now;
                    }
                }
                // A stop returns 0 and leaves the published reason as it is.
                if (IsStopping()) return 0;
            }
        }
    }
    CriticalSectionLock lock(m_lock);
    m_dwWaitReason = 0;
    // 1 means nothing is left to wait on, and the reason is cleared.
    return 1;
}

void CProgressMeter::ReceiveJobInfo(CProgressAccess& access, DWORD handle) {
    wchar_t document[kJobTextChars] = {};
    // Read before the lock is taken; a too-long document name is cut to fit.
    const bool haveDocument = ReadText(access, handle, OVM_JOBINFO_DOCUMENT, TextFit::kCut, document);
    uint16_t codes[3] = {};
    DWORD needed = 0;
    const bool haveCodes =
        access.OVMA_GetJobInfo(handle, m_dwJobId, OVM_JOBINFO_PROPERTY, codes, sizeof(codes), &needed) != 0;
    CriticalSectionLock lock(m_lock);
    // All four texts are cleared first, so no field from an earlier job survives.
    std::memset(m_data.szDocument, 0, sizeof(m_data.szDocument));
    if (haveDocument) std::memcpy(m_data.szDocument, document, sizeof(document));
    std::memset(m_data.szPaperSource, 0, sizeof(m_data.szPaperSource));
    std::memset(m_data.szMediaType, 0, sizeof(m_data.szMediaType));
    std::memset(m_data.szPaperSize, 0, sizeof(m_data.szPaperSize));
    // The three paper texts are read only when the property codes were read, and they are read
    // while the lock is held.
    if (haveCodes) {
        std::memcpy(m_data.wProperty, codes, sizeof(codes));
        ReadText(access, handle, OVM_JOBINFO_PAPERSOURCE, TextFit::kCut, m_data.szPaperSource);
        ReadText(access, handle, OVM_JOBINFO_MEDIATYPE, TextFit::kCut, m_data.szMediaType);
        ReadText(access, handle, OVM_JOBINFO_PAPERSIZE, TextFit::kCut, m_data.szPaperSize);
    } else {
        std::memset(m_data.wProperty, 0, sizeof(m_data.wProperty));
    }
}

int CProgressMeter::ReceiveJobStatus(CProgressAccess& access, DWORD handle) {
    bool documentEmpty = false;
    {
        CriticalSectionLock lock(m_lock);
        documentEmpty = m_data.szDocument[0] == L'\0';
    }
    wchar_t document[kJobTextChars] = {};
    bool haveDocument = false;
    bool readDocument = false;
    // The document name is asked for again only while it is still empty, and a too-long name is
    // refused rather than cut.
    if (documentEmpty) {
        readDocument = true;
        haveDocument = ReadText(access, handle, OVM_JOBINFO_DOCUMENT, TextFit::kRefuse, document);
    }
    const DWORD job = m_dwJobId;
    uint16_t codes[3] = {};
    DWORD sheets[2] = {};
    DWORD progress[2] = {};
    DWORD needed = 0;
    const bool haveCodes = access.OVMA_GetJobInfo(handle, job, OVM_JOBINFO_PROPERTY, codes, sizeof(codes), &needed) != 0;
    const bool haveSheets = access.OVMA_GetJobInfo(handle, job, OVM_JOBINFO_SHEETS, sheets, sizeof(sheets), &needed) != 0;
    const bool haveProgress =
        access.OVMA_GetJobInfo(handle, job, OVM_JOBINFO_PROGRESS, progress, sizeof(progress), &needed) != 0;
    DWORD extra = 0;
    const bool haveExtra = ReadDword(access, handle, OVM_JOBINFO_EXTRA, extra);
    if (!haveExtra) extra = 0;
    DWORD status = 0;
    const bool haveStatus = ReadDword(access, handle, OVM_JOBINFO_JOBSTATUS, status);
    // Sheets, progress and status must all be read. Otherwise the record stays as it was and 0
    // asks for a retry; property codes and the extra item are optional.
    if (!haveSheets || !haveProgress || !haveStatus) return 0;

    CriticalSectionLock lock(m_lock);
    if (readDocument) {
        // A name that does not fit leaves the document empty.
        std::memset(m_data.szDocument, 0, sizeof(m_data.szDocument));
        if (haveDocument) std::memcpy(m_data.szDocument, document, sizeof(document));
    }
    if (haveCodes) {
        std::memcpy(m_data.wProperty, codes, sizeof(codes));
        wchar_t name[kJobTextChars];
        // Each paper text is replaced only when it is read; otherwise the earlier value stays.
        if (ReadText(access, handle, OVM_JOBINFO_PAPERSOURCE, TextFit::kCut, name)) std::memcpy(m_data.szPaperSource, name, sizeof(name));
        if (ReadText(access, handle, OVM_JOBINFO_MEDIATYPE, TextFit::kCut, name)) std::memcpy(m_data.szMediaType, name, sizeof(name));
        if (ReadText(access, handle, OVM_JOBINFO_PAPERSIZE, TextFit::kCut, name)) std::memcpy(m_data.szPaperSize, name, sizeof(name));
    }
    m_data.dwJobStatus = status;
    m_data.dwSheets[0] = sheets[0];
    m_data.dwSheets[1] = sheets[1];
    m_data.dwProgress[0] = progress[0];
    m_data.dwProgress[1] = progress[1];
    m_data.bExtraRead = haveExtra ? 1 : 0;
    m_data.dwExtra = extra;
    // From here on GetJobStatus returns the record.
    m_bProgressValid = true;
    return 1;
}

void CProgressMeter::SetJobHostInfo(CProgressAccess& access, DWORD handle) {
    uint8_t block[kHostInfoBytes] = {};
    DWORD needed = 0;
    CriticalSectionLock lock(m_lock);
    bool read = access.OVMA_GetJobInfo(handle, m_dwJobId, OVM_JOBINFO_HOSTINFO, block, sizeof(block), &needed) != 0;
    // A length the block cannot hold makes the whole block unusable.
    if (read && !IsHostInfoValid(block)) read = false;
    // An unread or invalid block is stored as zeros, with the read flag 0.
    if (!read) std::memset(block, 0, sizeof(block));
    std::memcpy(&m_data.hostInfo, block, sizeof(block));
    m_data.bHostInfoRead = read ? 1 : 0;
}

int CProgressMeter::SendJobCommand(CProgressAccess& access, DWORD handle) {
    PendingCommand command;
    DWORD followed = 0;
    {
        CriticalSectionLock lock(m_lock);
        // The command is taken and cleared in one step, so each command is sent at most once, even
        // when it is then skipped.
        command = m_command;
        m_command = PendingCommand{};
        followed = m_data.dwJobId;
    }
    // A command aimed at a job other than the one followed is dropped; target 0 applies to
    // whichever job is followed.
    if (command.target != 0 && command.target != followed) return 1;
    const CommandSend kind = JobCommandSendKind(command.command);
    switch (kind) {
    case CommandSend::kNothing:
        return 1;
    case CommandSend::kAsIs:
        return WriteDword(access, handle, OVM_JOBINFO_COMMAND, command.command) ? 1 : 0;
    case CommandSend::kPause:
    case CommandSend::kResume: {
        DWORD status = 0;
        // An unreadable job status gives no ground for the command: it fails.
        if (!ReadDword(access, handle, OVM_JOBINFO_JOBSTATUS, status)) return 0;
        // The job status decides whether the write is needed; when it is not, the decision's own
        // result is returned.
        const CommandStatusDecision decision = DecidePauseResume(kind, status);
        if (!decision.write) return decision.result;
        return WriteDword(access, handle, OVM_JOBINFO_COMMAND, command.command) ? 1 : 0;
    }
    case CommandSend::kDeleteReason:
        // The reason is written first, so it is in place when the delete command goes out; its own
        // result is not checked.
        WriteDword(access, handle, OVM_JOBINFO_DELREASON, command.reason);
        return WriteDword(access, handle, OVM_JOBINFO_COMMAND, command.command) ? 1 : 0;
    }
    return 1;
}

bool CProgressMeter::IsJobRemaining() {
    CriticalSectionLock lock(m_lock);
    if (!m_bSpoolerCheckOff) {
        // A job the spooler gives no information for is gone; a printer that does not open
        // removes nothing.
        SpoolerJobSeam& spooler = m_pSpooler != nullptr ? *m_pSpooler : CurrentSeam<SpoolerJobSeam>();
        m_JobArray.RemoveUnless(
            [&](const PMJobEntry& entry) { return spooler.QueryJob(m_strPrinter, entry.jobId, nullptr) != 0; });
    }
    // AddPMJob also reads this flag when deciding whether a new registration starts a worker.
    m_bJobsRemaining = m_JobArray.Count() != 0;
    return m_bJobsRemaining;
}

bool CProgressMeter::HasPendingCommand() {
    CriticalSectionLock lock(m_lock);
    return m_command.command != 0;
}

bool CProgressMeter::ReadDword(CProgressAccess& access, DWORD handle, DWORD item, DWORD& value) {
    DWORD buffer = 0;
    DWORD needed = 0;
    // Reads 4 bytes for the job in m_dwJobId; value is left unchanged on failure.
    if (access.OVMA_GetJobInfo(handle, m_dwJobId, item, &buffer, sizeof(buffer), &needed) == 0) return false;
    value = buffer;
    return true;
}

bool CProgressMeter::WriteDword(CProgressAccess& access, DWORD handle, DWORD item, DWORD value) {
    return access.OVMA_SetJobInfo(handle, m_dwJobId, item, &value) != 0;
}

bool CProgressMeter::ReadText(CProgressAccess& access, DWORD handle, DWORD item, TextFit fit,
                              wchar_t (&out)[kJobTextChars]) {
    uint8_t buffer[kOvmStringItemBytes] = {};
    DWORD needed = 0;
    // 130 bytes hold 65 UTF-16 units, which DecodeJobText turns into kJobTextChars characters
    // under fit. On failure, out is left unchanged.
    if (access.OVMA_GetJobInfo(handle, m_dwJobId, item, buffer, sizeof(buffer), &needed) == 0) return false;
    char16_t text[kJobTextChars];
    if (!DecodeJobText(buffer, sizeof(buffer), fit, text)) return false;
    ToWide(text, out);
    return true;
}

void CProgressMeter::PostNotice(UINT message, LPARAM lParam) {
    HWND window = nullptr;
    {
        CriticalSectionLock lock(m_lock);
        window = m_hNoticeWnd;
    }
    // Posted without waiting; IsWindow is checked each time.
    if (window != nullptr && ::IsWindow(window)) ::PostMessageW(window, message, 0, lParam);
}

void CProgressMeter::SendNotice(UINT message) {
    HWND window = nullptr;
    {
        CriticalSectionLock lock(m_lock);
        window = m_hNoticeWnd;
    }
    // SendMessageW blocks until the window has handled the message, which is why the joins in this
    // file answer sent messages.
    if (window != nullptr && ::IsWindow(window)) ::SendMessageW(window, message, 0, 0);
}

void CProgressMeter::Pause(DWORD ms) {
    // A stop returns at once; otherwise the wait ends early when the stop event is set.
    if (IsStopping()) return;
    if (m_hStopEvent.Valid()) {
        ::WaitForSingleObject(m_hStopEvent.Get(), ms);
    } else {
        ::Sleep(ms);
    }
}

int WaitForPrintingCompletion(const wchar_t* printerName, const wchar_t* portName, DWORD winJobId) {
    CTraceScope trace(L"WaitForPrintingCompletion");
    CProgressMeter meter;
    // The result is 1 whenever Initialize did not fail. AddPMJob may start a worker, and Destroy
    // then sets the stop and joins it before returning.
    if (meter.Initialize(printerName, portName) == -1) return 0;
    // The mask goes into CheckWaitReason's acknowledge plan for this meter.
    meter.SetMeterOption(kMeterOptionAutoClear, kCompletionAutoClear);
    meter.AddPMJob(winJobId, 0);
    meter.Destroy();
    return 1;
}

}  // namespace zev
