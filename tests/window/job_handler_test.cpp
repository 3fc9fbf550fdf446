// Job handling of the status window on the real template: requests arrive by WM_COPYDATA, jobs are
// followed through the progress stand-in, buttons reach the meter, the spooler seam and the
// printer simulator, and the notices and the utility file are what a user and a companion see.
// The window around the handler is a small host that plays the controller's part.
#include "window/job_handler.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <winspool.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "comm/bd_cmd_chnl.h"
#include "comm/bdapi_base.h"
#include "comm/printer_command.h"
#include "foundation/job_descriptor.h"
#include "foundation/message_box.h"
#include "foundation/resource_text.h"
#include "foundation/spooler_jobs.h"
#include "progress/progress_meter.h"
#include "status/status_classifier.h"
#include "status/status_object.h"
#include "support/progress_lib_script.h"
#include "support/recording_seams.h"
#include "support/scoped_env.h"
#include "support/test_files.h"
#include "support/view_request_record.h"
#include "support/registry_value_guard.h"
#include "support/simulator_test_base.h"
#include "window/dialog_layout_rules.h"
#include "window/status_dialog_host.h"
#include "window/status_dialog_ids.h"

namespace zev {
namespace {

using test::StatusDialogHost;
using test::UiThread;
using test::WaitFor;
using test::ProgressLibScript;

// The test program's folder with its trailing "\".
std::wstring ProgramFolder() { return test::TestBinDir() + L"\\"; }

// Not a spooler printer: the meter loads the default library, a copy of the stand-in.
constexpr wchar_t kPrinter[] = L"ZV job handling test";
// Port name handed both to the meter's Initialize and to the handler's setup, so the two agree on
// the same port.
constexpr wchar_t kPort[] = L"FILE:";
// The same channel number must go to MakeStatus and to CheckWaitPaperRemain, or the status and the
// paper check would describe different channels.
constexpr uint32_t kLocalChannel = 0x10000005;

// The spooler as the meter and the offline cancel see it.
class FakeSpooler final : public SpoolerJobSeam {
public:
    // ListJobs serves entries from this list, and ControlJob erases an id from it once cancelled,
    // so a later pass no longer sees that job.
    std::vector<DWORD> listed;       // what ListJobs lists, in order
    // When false, ControlJob refuses every cancel and records nothing in cancelled.
    bool cancelWorks = true;
    // Atomic count of ListJobs passes; the offline cancel cases compare it with the number of
    // passes they expect.
    std::atomic<int> enumCalls{0};
    // Ids accepted by ControlJob, in the order they were cancelled.
    std::vector<DWORD> cancelled;

    // Copies entries from index first onward, at most count of them, each with 0 and "RAW" as its
    // other fields. A first at or past the end copies nothing and returns 0. For example, listed
    // {7, 81} with first 0 and count 2 returns both ids and 2.
    int ListJobs(const wchar_t*, DWORD first, DWORD count, std::vector<SpoolerJob>& jobs) override {
        ++enumCalls;
        jobs.clear();
        for (size_t i = first; i < listed.size() && jobs.size() < count; ++i) jobs.push_back({listed[i], 0, L"RAW"});
        return static_cast<int>(jobs.size());
    }
    // The meter's worker asks from its own thread.
    void Know(std::set<DWORD> jobs) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_known = std::move(jobs);
    }
    // Answers 1 only for ids in the known set; the output pointer is never filled.
    int QueryJob(const wchar_t*, DWORD jobId, SpoolerJob*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_known.count(jobId) != 0 ? 1 : 0;
    }
    // Only JOB_CONTROL_CANCEL is honoured. On success the id is recorded and every copy of it is
    // removed from listed with erase-remove.
    bool ControlJob(const wchar_t*, DWORD jobId, DWORD control) override {
        if (control != JOB_CONTROL_CANCEL || !cancelWorks) return false;
        cancelled.push_back(jobId);
        listed.erase(std::remove(listed.begin(), listed.end(), jobId), listed.end());
        return true;
    }

private:
    // Guards m_known only; listed, cancelled and cancelWorks are read and written without it.
    std::mutex m_mutex;
    std::set<DWORD> m_known;
};

// Items of a job that polls well: status 2, sheets 4 of 9, progress 5 of 10.
std::string PollItems(DWORD job, DWORD status = 2) {
    // Builds four script lines for the job: item 101 carries the status, 102 the sheets, 103 the
    // progress and 23 the document name. WaitForProgress waits for the second value of 103, the
    // 10.
    const std::string j = std::to_string(job);
    return "item " + j + " 101 u32 " + std::to_string(status) + "\nitem " + j + " 102 u32 4 9\nitem " + j +
           " 103 u32 5 10\nitem " + j + " 23 text Annual report.pdf\n";
}

// The controller's part around the handler, on the dialog's UI thread.
class TestWindow final : public JobWindowHost {
public:
    // Keeps references only, so the dialog and its view must outlive this object; TearDown resets
    // m_window before m_dialog for that reason.
    TestWindow(StatusDialogHost& dialog, CDialogView& view) : m_dialog(dialog), m_view(view) {}

    HWND Window() override { return m_dialog.Hwnd(); }
    // Reads the flag that EndWindow sets; the dialog itself is never destroyed here.
    bool IsEnding() override { return ending.load(); }
    CDialogView& View() override { return m_view; }
    // The one lock that ReplaceStatus, SetStatus and RefreshView all take around m_status.
    CriticalSection& WindowLock() override { return m_lock; }
    // Returns the raw pointer without taking the lock; it stays valid only until the next
    // ReplaceStatus or SetStatus.
    const CPrinterStatus* CurrentStatus() override { return m_status.get(); }
    // Records the new status number, or -1 for a null status, so RemainingPaperStatuses can check
    // which replacements the handler made.
    void ReplaceStatus(std::unique_ptr<CPrinterStatus> status) override {
        CriticalSectionLock lock(m_lock);
        m_status = std::move(status);
        replacedNumbers.push_back(m_status ? m_status->GetStatusNo() : -1);
    }
    // Builds a factory on each call with kPrinter and the private NoJobs spooler, so the statuses
    // made here never see FakeSpooler's jobs.
    std::unique_ptr<CPrinterStatus> MakeStatus(uint32_t channel, const uint8_t* reply, size_t length,
                                               int32_t forced, bool remote) override {
        const CStatusObjectFactory factory(kPrinter, L"", 4, m_spooler);
        return factory.CreateStatusObject(channel, reply, length, forced, remote, 0);
    }
    // The condition table of this host: a fixed result.
    void RefreshView() override {
        // Every call is counted. A result of 0 ends the window with IDCANCEL and leaves the view
        // untouched.
        ++conditionChecks;
        if (conditionResult == 0) {
            EndWindow(IDCANCEL);
            return;
        }
        // Asks the handler for its progress before taking the window lock. When the handler has
        // none, the view gets a null progress pointer.
        ProgressData progress{};
        const bool has = handler->ProgressForView(progress);
        CriticalSectionLock lock(m_lock);
        m_view.SetViewStatus(m_status.get(), has ? &progress : nullptr);
    }
    // One-second timer. Route kills it on its first tick and sends WM_PROGRESSIF_STATUS, so it
    // fires only once.
    void StartProgressTimer() override { ::SetTimer(m_dialog.Hwnd(), kProgressTimer, 1000, nullptr); }
    // Remembers the job so that Route can post it with WM_PROGRESSIF_WAIT when the 100 ms timer
    // fires.
    void StartWaitTimer(DWORD jobId) override {
        waitTimerJob = jobId;
        ::SetTimer(m_dialog.Hwnd(), kWaitTimer, 100, nullptr);
    }
    // Records only the end and its result; the tests read ending and endResult instead of closing
    // the dialog.
    void EndWindow(INT_PTR result) override {
        ending = true;
        endResult = result;
    }
    // The answer comes from the plain asksPopup field, whatever status is passed in.
    bool AsksErrorPopup(const CPrinterStatus&) override { return asksPopup; }
    void HideWhileJobsRemain() override { ++hides; }
    bool HelpWindowOpen() override { return false; }
    bool InSizeMove() override { return false; }
    void ApplyInkTankView() override { ++inkViewApplied; }
    void ClearInkOrderDisabled() override { ++inkOrderCleared; }
    void PopupInkMonitor() override { ++inkMonitorCalls; }

    // Like ReplaceStatus but not recorded, so the statuses a test sets up itself never appear in
    // replacedNumbers.
    void SetStatus(std::unique_ptr<CPrinterStatus> status) {
        CriticalSectionLock lock(m_lock);
        m_status = std::move(status);
    }

    std::atomic<bool> ending{false};
    std::atomic<INT_PTR> endResult{0};
    // Starts nonzero, so RefreshView updates the view instead of ending the window.
    std::atomic<int> conditionResult{ZEV_DLGTYPE_PROGRESS};
    std::atomic<int> conditionChecks{0};
    std::atomic<int> hides{0};
    std::atomic<int> inkViewApplied{0};
    std::atomic<int> inkOrderCleared{0};
    std::atomic<int> inkMonitorCalls{0};
    bool asksPopup = false;
    // Set by SetUp right after the handler is built; RefreshView dereferences it, so it must be
    // set before any refresh.
    CJobHandler* handler = nullptr;
    // Written by StartWaitTimer and read by Route when the wait timer fires.
    DWORD waitTimerJob = 0;
    std::vector<int32_t> replacedNumbers;

private:
    // A spooler that lists nothing, knows no job and refuses every control, used only by
    // MakeStatus.
    class NoJobs final : public SpoolerJobSeam {
        int ListJobs(const wchar_t*, DWORD, DWORD, std::vector<SpoolerJob>& jobs) override {
            jobs.clear();
            return 0;
        }
        int QueryJob(const wchar_t*, DWORD, SpoolerJob*) override { return 0; }
        bool ControlJob(const wchar_t*, DWORD, DWORD) override { return false; }
    } m_spooler;
    StatusDialogHost& m_dialog;
    CDialogView& m_view;
    CriticalSection m_lock;
    std::unique_ptr<CPrinterStatus> m_status;
};

// Fixture that drives the handler through a real dialog on its own UI thread, with a simulator
// base class built with the "zev_job_" prefix.
class JobHandlerTest : public test::SimulatorTestBase {
protected:
    JobHandlerTest() : SimulatorTestBase(L"zev_job_") {}

    // Copies the progress library to the default library name in the program folder so the meter
    // can load it; FALSE lets the copy overwrite an existing file. TearDownTestSuite deletes the
    // copy.
    static void SetUpTestSuite() {
        ::CopyFileW((ProgramFolder() + L"progresslib.dll").c_str(), DefaultLibrary().c_str(), FALSE);
    }
    static void TearDownTestSuite() { ::DeleteFileW(DefaultLibrary().c_str()); }
    static std::wstring DefaultLibrary() { return ProgramFolder() + kDefaultProgressLibrary; }

    // The order matters. The pace is set first, then the dialog, then the window over its view,
    // then a starting status, then the handler bound to the window and the window's back pointer,
    // then the meter and Attach, and only then the subclass and the type change, so that every
    // routed message finds a ready handler.
    void SetUp() override {
        SimulatorTestBase::SetUp();
        // The previous pace is kept so TearDown can restore it.
        m_pace = SetProgressMeterPace({20, 2});
        m_dialog = std::make_unique<StatusDialogHost>(m_ui, StatusDialogHost::Options{});
        ASSERT_TRUE(m_dialog->Ready());
        // The view stays owned by the dialog; only its address is kept.
        CDialogView* view = m_dialog->WithView([](CDialogView& v) { return &v; });
        m_window = std::make_unique<TestWindow>(*m_dialog, *view);
        m_window->SetStatus(test::ForcedStatus(1000));
        m_handler = std::make_unique<CJobHandler>(*m_window);
        m_window->handler = m_handler.get();
        NewMeter();
        Attach();
        // Subclass id 1 carries the fixture pointer as its data, which Route casts back.
        m_ui.Run([this] { ::SetWindowSubclass(m_dialog->Hwnd(), &JobHandlerTest::Route, 1, reinterpret_cast<DWORD_PTR>(this)); });
        m_dialog->ChangeType(ZEV_DLGTYPE_PROGRESS);
    }

    // On the UI thread the subclass is removed first, so no message reaches the handler while it
    // detaches. The handler detaches before the meter is destroyed and before the channels are
    // released. Afterwards the handler is freed before the meter, and the window before the
    // dialog.
    void TearDown() override {
        m_ui.Run([this] {
            ::RemoveWindowSubclass(m_dialog->Hwnd(), &JobHandlerTest::Route, 1);
            m_handler->Detach();
            m_meter->Destroy();
            m_command.reset();
            m_reset.reset();
        });
        m_handler.reset();
        m_meter.reset();
        m_window.reset();
        m_dialog.reset();
        SetProgressMeterPace(m_pace);
        SimulatorTestBase::TearDown();
    }

    // A meter of the test printer, notifying the dialog, with the status window's mask.
    void NewMeter() {
        // Initialize must return 1. Notices go to the dialog's window, job queries to the
        // fixture's FakeSpooler, and the auto-clear option gets the status window's mask.
        m_meter = std::make_unique<CProgressMeter>();
        ASSERT_EQ(m_meter->Initialize(kPrinter, kPort), 1);
        m_meter->SetJobSpooler(&m_spooler);
        m_meter->SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(m_dialog->Hwnd()));
        m_meter->SetMeterOption(kMeterOptionAutoClear, 0xFFFEDFFA);
    }
    // The next case of a table starts with a fresh meter and an empty progress copy.
    void RenewMeter() {
        // Detaches, rebuilds the meter and empties the progress copy on the UI thread. The pause
        // button is enabled again because the pause cases leave it disabled. Attach follows so the
        // handler gets the new meter's pointer.
        m_ui.Run([&] {
            m_handler->Detach();
            m_meter->Destroy();
            NewMeter();
            m_handler->Progress().ResetProgress();
            m_window->View().EnablePauseButton(true);
        });
        Attach();
    }

    // Takes the fixture's current names and channels. m_command stays empty in every test here, so
    // commandChannel is null; m_reset is set only by the busy-reset test.
    void Attach() {
        JobHandlerSetup setup;
        setup.meter = m_meter.get();
        setup.commandChannel = m_command.get();
        setup.resetChannel = m_reset.get();
        setup.printerName = m_printerName;
        setup.portName = kPort;
        setup.driverName = m_driverName;
        setup.modelId = m_modelId;
        setup.resources = test::LoadSampleModules().english;
        m_ui.Run([&] { m_handler->Attach(setup); });
    }

    // WM_USERDETAIL is counted and swallowed. Commands go to the handler first and the two test
    // timers are handled here. Any other timer goes to OnTimer, other messages go to OnMessage,
    // and whatever the handler declines reaches the default procedure.
    static LRESULT CALLBACK Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        auto* self = reinterpret_cast<JobHandlerTest*>(data);
        LRESULT result = 0;
        if (msg == WM_USERDETAIL) {
            ++self->m_detailRequests;
            return 0;
        }
        // When OnCommand returns false, the command still reaches OnMessage and then the default
        // procedure.
        if (msg == WM_COMMAND && self->m_handler->OnCommand(LOWORD(wParam))) return 0;
        // The timer is killed before the send, so the synchronous WM_PROGRESSIF_STATUS is
        // delivered exactly once.
        if (msg == WM_TIMER && wParam == kProgressTimer) {
            ::KillTimer(hwnd, kProgressTimer);
            ::SendMessageW(hwnd, WM_PROGRESSIF_STATUS, 1, 0);
            return 0;
        }
        // Posted rather than sent, so the wait message is handled after this timer message
        // returns.
        if (msg == WM_TIMER && wParam == kWaitTimer) {
            ::KillTimer(hwnd, kWaitTimer);
            ::PostMessageW(hwnd, WM_PROGRESSIF_WAIT, 0, static_cast<LPARAM>(self->m_window->waitTimerJob));
            return 0;
        }
        if (msg == WM_TIMER && self->m_handler->OnTimer(wParam)) return 0;
        // OnMessage fills result when it handles the message, and Route returns it.
        if (self->m_handler->OnMessage(msg, wParam, lParam, result)) return result;
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }

    // The size passed may differ from the buffer length, which lets a case declare fewer bytes
    // than the record holds. SendMessage blocks until the dialog thread has handled it and returns
    // the handler's answer.
    LRESULT SendRecord(const std::vector<uint8_t>& record, DWORD size) {
        COPYDATASTRUCT data{0, size, const_cast<uint8_t*>(record.data())};
        return ::SendMessageW(m_dialog->Hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    // Sent synchronously with no control handle, so a test sees the button's effect as soon as
    // Command returns.
    void Command(int id) { ::SendMessageW(m_dialog->Hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The type change and SetViewStatus with no progress run on the UI thread, so the view's
    // button types follow the new status before the test asserts on them.
    void ShowStatus(std::unique_ptr<CPrinterStatus> status, int type) {
        m_window->SetStatus(std::move(status));
        m_ui.Run([&] {
            m_window->View().ChangeDialogType(type);
            m_window->View().SetViewStatus(m_window->CurrentStatus(), nullptr);
        });
    }
    // Waits until the handler's copy follows the job with a complete poll.
    bool WaitForProgress(DWORD job) {
        return WaitFor([&] {
            return m_ui.Call([&] {
                ProgressData p{};
                return m_handler->ProgressForView(p) && p.dwJobId == job && p.dwProgress[1] == 10;
            });
        });
    }

    // Declared first, so it is destroyed after every other member.
    UiThread m_ui;
    ProgressMeterPace m_pace;
    // The meter keeps this object's address from NewMeter, so it must outlive every meter.
    FakeSpooler m_spooler;
    // These defaults are not a spooler printer. The companion test replaces all three with the
    // simulator printer's before calling Attach.
    std::wstring m_printerName = kPrinter;
    std::wstring m_driverName = L"ZV no driver";
    std::wstring m_modelId = L"ZV-0000";
    std::unique_ptr<StatusDialogHost> m_dialog;
    std::unique_ptr<TestWindow> m_window;
    std::unique_ptr<CJobHandler> m_handler;
    std::unique_ptr<CProgressMeter> m_meter;
    std::unique_ptr<CBdCmdChnl> m_command;
    std::unique_ptr<CBdCmdChnl> m_reset;
    std::unique_ptr<CBdApiBase> m_base;
    // Counts WM_USERDETAIL messages, the detail-view requests the handler sends to the dialog.
    std::atomic<int> m_detailRequests{0};
};

TEST_F(JobHandlerTest, RequestRecordsThroughCopyData) {
    // No job of the stand-in's queue: a registered job stays registered while the spooler knows it.
    ProgressLibScript script("");
    // Both ids are known, so a registered job stays registered while the cases run.
    m_spooler.Know({42, 43});
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        // A size of 0 sends the record's full length.
        DWORD size;  // 0: the record's own
        int detail;
        DWORD job;
    };
    // A full record that is later sent two bytes short.
    std::vector<uint8_t> lying = test::ViewRequestRecord({{kJobItemJobId, u"43"}}, {});
    const DWORD lyingSize = static_cast<DWORD>(lying.size());
    std::vector<uint8_t> wrapping = test::ViewRequestRecord({{kJobItemJobId, u"43"}}, {});
    // The count is written at byte 16. Times 16 it is 0x100000010, which truncates to 0x10 in 32
    // bits.
    const uint32_t hugeCount = 0x10000001;  // count x 16 wraps around in 32 bits
    std::memcpy(wrapping.data() + 16, &hugeCount, 4);
    // Only the zero and overflowing ids ask for the detail view. Only the last case registers a
    // job, so the earlier cases can still expect an empty meter.
    const Case cases[] = {
        {"byte 8 does nothing", test::ViewRequestRecord({{kJobItemJobId, u"43"}}, {8}), 0, 0, 0},
        {"job id 0 shows the detail view", test::ViewRequestRecord({{kJobItemJobId, u"0"}}, {}), 0, 1, 0},
        {"an overflowing id shows the detail view", test::ViewRequestRecord({{kJobItemJobId, u"99999999999"}}, {}), 0, 1, 0},
        {"a record longer than the message", lying, lyingSize - 2, 0, 0},
        {"an item count that wraps", wrapping, 0, 0, 0},
        {"size 0", test::ViewRequestRecord({}, {}), 4, 0, 0},
        {"a job with its option", test::ViewRequestRecord({{kJobItemOption, u"1"}, {kJobItemJobId, u"42"}}, {}), 0, 0, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = m_detailRequests.load();
        const DWORD size = c.size != 0 ? c.size : static_cast<DWORD>(c.record.size());
        // Every record, rejected or not, must be answered TRUE.
        EXPECT_EQ(SendRecord(c.record, size), TRUE);
        EXPECT_EQ(m_detailRequests.load() - before, c.detail);
        // A job of 0 means nothing may be registered. Otherwise the meter must find the job.
        if (c.job != 0) {
            EXPECT_GE(m_meter->FindJob(c.job), 0);
        } else {
            EXPECT_EQ(m_meter->GetJobCount(), 0);
        }
    }
}

TEST_F(JobHandlerTest, FollowsAJobFromAddToCompletion) {
    // Script lines map spooler job 41 to id 1001 and give the polls for 1001.
    ProgressLibScript script("job 41 1001\nalive 1001 25\n" + PollItems(1001));
    m_spooler.Know({41});
    ::PostMessageW(m_dialog->Hwnd(), WM_USERADDJOB, 1, 41);
    // The copy is keyed by the spooler id 41, even though the polled items name 1001.
    ASSERT_TRUE(WaitForProgress(41)) << script.Log();
    // The progress view shows the document of the job being followed.
    EXPECT_TRUE(WaitFor([&] { return m_dialog->Text(IDC_JOB_DOCUMENT).find(L"Annual report.pdf") != std::wstring::npos; }))
        << m_dialog->Text(IDC_JOB_DOCUMENT);
    EXPECT_GE(m_window->inkViewApplied.load(), 1);
    // The job ends: the copy shows 100 of 100 for a second, then the display is emptied.
    bool sawCompleted = false;
    ASSERT_TRUE(WaitFor([&] {
        return m_ui.Call([&] {
            CProgressInfo& progress = m_handler->Progress();
            sawCompleted |= progress.IsCompleted();
            return sawCompleted && !progress.IsValid();
        });
    }, 20000)) << script.Log();
    // After completion the meter holds no job, and the ink monitor and condition table have been
    // consulted.
    EXPECT_EQ(m_meter->GetJobCount(), 0);
    EXPECT_GT(m_window->inkMonitorCalls.load(), 0);
    EXPECT_GT(m_window->conditionChecks.load(), 0);
}

TEST_F(JobHandlerTest, PauseOrResumeByTheJobStatus) {
    struct Case {
        DWORD jobStatus;
        const char* written;
    };
    // Paused (0x10) resumes with command 2; printing pauses with command 1.
    const Case cases[] = {{0x10, "item=201 value=0x2"}, {0x2, "item=201 value=0x1"}};
    // Each case uses a fresh job and a fresh meter: job 51 with id 1051, then job 52 with id 1052.
    DWORD job = 51;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string id = std::to_string(1000 + job);
        ProgressLibScript script("job " + std::to_string(job) + " " + id + "\n" + PollItems(1000 + job, c.jobStatus));
        m_spooler.Know({job});
        ::PostMessageW(m_dialog->Hwnd(), WM_USERADDJOB, 1, static_cast<LPARAM>(job));
        ASSERT_TRUE(WaitForProgress(job)) << script.Log();
        Command(IDC_PRNPAUSE_BTN);
        // Command is synchronous, so the button is already disabled when it returns.
        EXPECT_FALSE(m_dialog->Enabled(IDC_PRNPAUSE_BTN));
        // The meter's command reaches the script log asynchronously, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return script.Log().find(c.written) != std::string::npos; })) << script.Log();
        RenewMeter();
        ++job;
    }
}

TEST_F(JobHandlerTest, StopCancelsWithTheReasonOfTheWait) {
    struct Case {
        const char* what;
        const char* waits;
        const char* reason;
    };
    // The stop button of the remaining-paper decision cancels with its own reason.
    const Case cases[] = {
        {"no wait", "", "item=202 value=0x10000"},
        {"remaining paper", "wait 1061 0x2000\n", "item=202 value=0x200000"},
    };
    DWORD job = 61;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = std::to_string(1000 + job);
        std::string waits = c.waits;
        // The placeholder is replaced with the case's own id: for job 62 the line becomes "wait
        // 1062 0x2000".
        if (!waits.empty()) waits.replace(waits.find("1061"), 4, id);
        ProgressLibScript script("job " + std::to_string(job) + " " + id + "\n" + waits + PollItems(1000 + job));
        m_spooler.Know({job});
        // Status 85 in a popup makes Stop the main button, which the next line asserts.
        ShowStatus(test::ForcedStatus(85), ZEV_DLGTYPE_POPUP);
        ASSERT_EQ(m_window->View().MainButtonType(), kButtonStop);
        ::PostMessageW(m_dialog->Hwnd(), WM_USERADDJOB, 1, static_cast<LPARAM>(job));
        if (waits.empty()) {
            ASSERT_TRUE(WaitForProgress(job)) << script.Log();
        } else {
            // A waiting job never gets a complete poll. The test waits for the remaining-paper
            // wait reason and then puts a progress record for the job into the copy itself.
            ASSERT_TRUE(WaitFor([&] {
                DWORD flag = 0;
                return m_meter->GetWaitReason(&flag) == 1 && flag == OVM_WAIT_REMAINPAPER;
            })) << script.Log();
            m_ui.Run([&] {
                ProgressData p{};
                p.dwJobId = job;
                p.dwParam = 1;
                m_handler->Progress().SetProgressData(p);
            });
        }
        // IDOK is the main button, Stop here.
        Command(IDOK);
        EXPECT_TRUE(WaitFor([&] { return script.Log().find(c.reason) != std::string::npos; })) << script.Log();
        // After the stop the copy is disabled.
        EXPECT_FALSE(m_ui.Call([&] { return m_handler->Progress().IsEnabled(); }));
        RenewMeter();
        ++job;
    }
}

TEST_F(JobHandlerTest, RemainingPaperStatuses) {
    ProgressLibScript script("job 71 1071\nwait 1071 0x2000\n" + PollItems(1071));
    m_spooler.Know({71});
    ::PostMessageW(m_dialog->Hwnd(), WM_USERADDJOB, 1, 71);
    ASSERT_TRUE(WaitFor([&] {
        DWORD flag = 0;
        return m_meter->GetWaitReason(&flag) == 1 && flag == OVM_WAIT_REMAINPAPER;
    })) << script.Log();

    // A reply of paper near its end (warning 0, paper reported by length).
    PrinterFields nearEnd = test::ReadyFields({60, 60, 60, 60});
    // Warning 0 with paper reported by length; the next line checks that this reply classifies as
    // status 82.
    nearEnd.warnings = {0x00};
    nearEnd.paper = PaperReport{0, 1250};
    const std::vector<uint8_t> nearReply = EncodeBinaryStatus(nearEnd);
    PrinterFields ready = test::ReadyFields({60, 60, 60, 60});
    ready.paper.reset();
    const std::vector<uint8_t> readyReply = EncodeBinaryStatus(ready);
    // Statuses are made with forced 0 for a local, non-remote reply.
    auto statusOf = [&](const std::vector<uint8_t>& reply) {
        return m_window->MakeStatus(kLocalChannel, reply.data(), reply.size(), 0, false);
    };
    // The status is set first so the handler's check sees it as current.
    auto check = [&](const std::vector<uint8_t>& reply) {
        m_window->SetStatus(statusOf(reply));
        m_ui.Run([&] { m_handler->CheckWaitPaperRemain(kLocalChannel, reply.data(), reply.size(), false); });
    };
    ASSERT_EQ(statusOf(nearReply)->GetStatusNo(), 82);
    check(nearReply);
    check(nearReply);
    // 82 maps to 85, as PaperNearEndStatus(82) shows, and each of the two near-end checks replaces
    // the status once.
    EXPECT_EQ(m_window->replacedNumbers, (std::vector<int32_t>{85, 85}));
    EXPECT_TRUE(m_handler->PaperRemainShown());
    // A status that is no longer paper near its end ends the decision at the meter.
    check(readyReply);
    EXPECT_FALSE(m_handler->PaperRemainShown());
    EXPECT_EQ(m_window->replacedNumbers.size(), 2u);
    EXPECT_TRUE(WaitFor([&] { return script.Log().find("item=203 value=0x2000") != std::string::npos; }))
        << script.Log();
}

TEST_F(JobHandlerTest, OfflineCancelThroughTheSpoolerSeam) {
    ProgressLibScript script("");
    // Installs FakeSpooler as the spooler seam for the whole test.
    ScopedSeam<SpoolerJobSeam> use(m_spooler);
    struct Case {
        const char* what;
        std::vector<DWORD> listed;
        bool cancelWorks;
        std::vector<DWORD> cancelled;
        int passes;
        int remaining;
    };
    // Each case registers jobs 81 and 82. A cancel happens only when 81 is listed and the spooler
    // accepts it, and then two listing passes are expected.
    const Case cases[] = {
        {"the meter's job among the first two", {7, 81}, true, {81}, 2, 1},
        {"a job the spooler no longer lists", {7, 8}, true, {}, 1, 2},
        {"a spooler that refuses to cancel", {81, 82}, false, {}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_spooler.Know({81, 82});
        m_spooler.listed = c.listed;
        m_spooler.cancelWorks = c.cancelWorks;
        m_spooler.cancelled.clear();
        m_spooler.enumCalls = 0;
        m_meter->AddPMJob(81, 1);
        m_meter->AddPMJob(82, 1);
        // Forced status 72 as remote in a popup gives the offline-cancel sub button.
        ShowStatus(test::ForcedStatus(72, true), ZEV_DLGTYPE_POPUP);
        ASSERT_EQ(m_window->View().SubButtonType(), kButtonOfflineCancel);
        Command(kSubButtonCommand);
        EXPECT_EQ(m_spooler.cancelled, c.cancelled);
        EXPECT_EQ(m_spooler.enumCalls.load(), c.passes);
        EXPECT_EQ(m_meter->GetJobCount(), c.remaining);
        // Job 81 stays registered exactly when nothing was cancelled.
        EXPECT_EQ(m_meter->FindJob(81) >= 0, c.cancelled.empty());
        EXPECT_TRUE(m_dialog->Enabled(IDOK));
        // Both jobs are removed so the next case starts with an empty meter.
        m_meter->RemoveJob(81);
        m_meter->RemoveJob(82);
    }
}

TEST_F(JobHandlerTest, RegistryNoticesOnceAndServiceCallsAsText) {
    test::RecordingMessageBox boxes;
    ScopedSeam<MessageBoxSeam> use(boxes);
    HKEY common = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ZEVA\\ZEVCommon", 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &common, nullptr), ERROR_SUCCESS);
    // RST_FREPLACE and ERR_OTHERS are set to 1 and ERR_BDAPIINUSE to 2.
    const DWORD one = 1, two = 2;
    ::RegSetValueExW(common, L"RST_FREPLACE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    ::RegSetValueExW(common, L"ERR_BDAPIINUSE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
    ::RegSetValueExW(common, L"ERR_OTHERS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    m_ui.Run([&] {
        // Only two boxes come out of both calls together, texts 1233 and 1235: the value 2 gives
        // none and nothing repeats on the second call.
        m_handler->ShowRegistryNotices();
        m_handler->ShowRegistryNotices();
    });
    // The values are deleted before any assertion, so a failing check leaves none behind.
    for (const wchar_t* name : {L"RST_FREPLACE", L"ERR_BDAPIINUSE", L"ERR_OTHERS"}) ::RegDeleteValueW(common, name);
    ::RegCloseKey(common);

    std::wstring title, first, third;
    const HMODULE english = test::LoadSampleModules().english;
    LoadResourceText(english, 1100, title);
    LoadResourceText(english, 1233, first);
    LoadResourceText(english, 1235, third);
    std::vector<test::MessageBoxCall> calls = boxes.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, first);
    EXPECT_EQ(calls[1].text, third);
    EXPECT_EQ(calls[0].caption, title);
    EXPECT_EQ(calls[0].owner, m_dialog->Hwnd());
    // Guards against the comparison passing on two empty strings.
    EXPECT_FALSE(first.empty());

    // The service-call text is the printer's value, shown as it stands.
    test::RegistryValueGuard value(L"Software\\ORVIK\\ZEVA", L"Software\\ORVIK\\ZEVA\\ZEVData", kPrinter);
    // The format marks must appear in the box exactly as stored, never expanded.
    const wchar_t text[] = L"Call service: error %s%n 0x31";
    ASSERT_TRUE(value.Set(REG_SZ, text, sizeof text));
    // The service call arrives as a WM_COMMAND through Route, like any button.
    Command(kServiceCallCommand);
    calls = boxes.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].text, text);
    EXPECT_EQ(calls[2].caption, L"Service Call Error!");
    EXPECT_EQ(calls[2].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

// An SNMP GetResponse of a print server whose one binding carries 00 + "rj:BUSY;", and its answer
// to the status request "st".
const char kSnmpRjBusy[] = "30 2A 02 01 00 04 06 70 75 62 6C 69 63 A2 1D 02 01 01 02 01 00 02 01 00"
                           " 30 12 30 10 06 03 2B 06 01 04 09 00 72 6A 3A 42 55 53 59 3B";
const char kSnmpSt[] = "30 24 02 01 00 04 06 70 75 62 6C 69 63 A2 17 02 01 01 02 01 00 02 01 00"
                       " 30 0C 30 0A 06 03 2B 06 01 04 03 00 53 54";

TEST_F(JobHandlerTest, BusyResetsAreRepeatedThreeTimes) {
    ProgressLibScript script("");
    // Each character is narrowed to one byte for the scenario text.
    const std::string name(m_printer.printerName.begin(), m_printer.printerName.end());
    // The scenario answers the status request with kSnmpSt and answers any send containing 72 6A
    // with kSnmpRjBusy.
    WriteScenario("[options]\nreceive_wait_limit = 300\n\n[printer p]\nname = " + name +
                  "\ndevice_id = MFG:ORVIK;CMD:D4;MDL:ZV-4100;\nchannel = 0x00000004 0x8007\n"
                  "[reply p]\ncontains = 73 74 01 00 01 05 00\nreply_hex = " + kSnmpSt + "\n"
                  "[reply p]\ncontains = 72 6A\nreply_hex = " + kSnmpRjBusy + "\n");
    m_base = std::make_unique<CBdApiBase>();
    m_base->SetPrinterIdentity(m_printer.driverName.c_str(), m_printer.modelId.c_str(), m_printer.printerName.c_str());
    m_reset = std::make_unique<CBdCmdChnl>(1, m_printer.printerName.c_str(), 0, *m_base);
    m_reset->SetTimings(BdCmdChnlTimings{10});
    const DWORD channels[] = {kBdChannelNetwork, kBdChannelCommand};
    // Must return 1. The blocking thread notifies the dialog, and the channel array is passed with
    // its size in bytes.
    ASSERT_EQ(m_ui.Call([&] { return m_reset->StartBlockingThread(m_dialog->Hwnd(), channels, sizeof channels, 20); }), 1);
    // The wait ensures the reply decision goes through a print server, since server type 0 or -1
    // clears retries instead of repeating.
    ASSERT_TRUE(WaitFor([&] { return m_reset->PrintServerType() == kPrintServerSnmp; }));
    // Attaching again hands the handler the new reset channel.
    Attach();

    // The job's host information: m1 1, the name "DOC".
    m_ui.Run([&] {
        ProgressData p{};
        p.dwJobId = 91;
        p.dwParam = 1;
        p.hostInfo.byLength = 3;
        p.hostInfo.m1 = 1;
        std::memcpy(p.hostInfo.data, "DOC", 3);
        p.bHostInfoRead = 1;
        m_handler->Progress().SetProgressData(p);
    });
    // The stop button starts the reset using the job's host information.
    Command(IDC_PRNSTOP_BTN);
    auto resets = [&] {
        size_t n = 0;
        for (const std::string& call : Calls("BDSend")) n += call.find("72 6A") != std::string::npos;
        return n;
    };
    // Four sends in all: the first and three repeats, each answered "busy".
    ASSERT_TRUE(WaitFor([&] { return resets() == 4; }, 20000)) << resets();
    // The handler must count four sends in a row with no reply left unread on the channel.
    ASSERT_TRUE(WaitFor([&] {
        return m_ui.Call([&] {
            BdCommandRecord record;
            return m_handler->ResetSendsInRow() == 4 && m_reset->PeekReply(record) == 0;
        });
    }));
    EXPECT_FALSE(m_ui.Call([&] { return m_handler->ResetRepeatPending(); }));
    // No fifth send follows.
    EXPECT_EQ(resets(), 4u);
    // The job name went along: m1 1, length 3, "DOC" (44 4F 43).
    for (const std::string& call : Calls("BDSend")) {
        if (call.find("72 6A") != std::string::npos) EXPECT_NE(call.find("72 6A 09 00 00 01 5B 00 00 00 44 4F 43"), std::string::npos) << call;
    }
}

TEST_F(JobHandlerTest, UtilityCommandFileReachesTheCompanion) {
    test::TempTextFile log;
    test::ScopedEnv logEnv(L"ZEV_COMPANION_LOG", log.Path());
    // Attaching with the simulator printer's names makes them the values written into the file.
    m_printerName = m_printer.printerName;
    m_driverName = m_printer.driverName;
    m_modelId = m_printer.modelId;
    Attach();
    Command(410);
    ASSERT_TRUE(WaitFor([&] { return log.Read().find("end ") != std::string::npos; }, 20000)) << log.Read();

    // The file as the companion read it: UTF-16LE, one NUL, the window handle in decimal.
    const std::wstring text = L"/P" + std::to_wstring(m_printerName.size()) + L" \"" + m_printerName + L"\"\n/D" +
                              std::to_wstring(m_driverName.size()) + L" \"" + m_driverName + L"\"\n/M" +
                              std::to_wstring(m_modelId.size()) + L" \"" + m_modelId + L"\"\n/HWND \"" +
                              std::to_wstring(reinterpret_cast<uintptr_t>(m_dialog->Hwnd())) + L"\"\n/SPL";
    std::string hex;
    char two[4];
    // A terminating NUL is added, and each UTF-16 unit is written low byte first, so L'/' (0x2F)
    // becomes "2F 00".
    for (wchar_t c : text + std::wstring(1, L'\0')) {
        std::snprintf(two, sizeof two, "%02X ", c & 0xFF);
        hex += two;
        std::snprintf(two, sizeof two, "%02X ", (c >> 8) & 0xFF);
        hex += two;
    }
    // Removes the trailing space after the last byte.
    hex.pop_back();
    const std::string got = log.Read();
    EXPECT_NE(got.find("program ZVRUN.EXE"), std::string::npos) << got;
    const size_t line = got.find("file ");
    ASSERT_NE(line, std::string::npos) << got;
    // Compares what follows "file " up to the end of that line.
    EXPECT_EQ(got.substr(line + 5, got.find_first_of("\r\n", line) - line - 5), hex);
    EXPECT_NE(got.find(" /FU \""), std::string::npos) << got;
}

}  // namespace
}  // namespace zev
