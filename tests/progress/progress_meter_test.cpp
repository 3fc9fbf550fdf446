// The job progress meter against the progress library stand-in, loaded as the default interface
// library from the program's folder. Notices go to a real message-only window of the test thread;
// the stand-in's call log shows what the meter asked and wrote.
#include "progress/progress_meter.h"

#include "progress/progress_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "progress_test_support.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

using zevtest::ProgramFolder;
using zevtest::ProgressLibScript;

// Not a spooler printer: the meter keeps the default library.
constexpr wchar_t kPrinter[] = L"ZV progress meter test";
constexpr wchar_t kPort[] = L"FILE:";

// The spooler as the meter's job check sees it: the jobs the test says exist.
class FakeSpooler final : public SpoolerJobSeam {
public:
    // QueryJob reports 1 for the job numbers given here and 0 for all others, so a test decides
    // which jobs the meter's check finds alive.
    explicit FakeSpooler(std::set<DWORD> jobs) : m_jobs(std::move(jobs)) {}
    // Listing yields no jobs and ControlJob always fails, so only QueryJob shapes the meter's job
    // check.
    int ListJobs(const wchar_t*, DWORD, DWORD, std::vector<SpoolerJob>& jobs) override {
        jobs.clear();
        return 0;
    }
    int QueryJob(const wchar_t*, DWORD jobId, SpoolerJob*) override {
        // The mutex guards the set because QueryJob may be called from the meter's worker thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_jobs.count(jobId) != 0 ? 1 : 0;
    }
    bool ControlJob(const wchar_t*, DWORD, DWORD) override { return false; }

private:
    std::mutex m_mutex;
    std::set<DWORD> m_jobs;
};

// One notice as received: its message id and both parameters, kept in arrival order.
struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A message-only window that records the meter's notices; on each status notice it takes the
// meter's record as the status window would.
class NoticeSink {
public:
    NoticeSink() {
        // The static initializer registers the class once per process, and every sink shares the
        // atom.
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = &NoticeSink::Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"ZevProgressMeterTestSink";
            return ::RegisterClassW(&wc);
        }();
        // HWND_MESSAGE makes a message-only window that takes sent and posted messages but is
        // never shown.
        m_hwnd = ::CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom)), L"", 0, 0, 0, 0, 0,
                                   HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~NoticeSink() { ::DestroyWindow(m_hwnd); }
    NoticeSink(const NoticeSink&) = delete;
    NoticeSink& operator=(const NoticeSink&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    // With a meter watched, Proc reads the meter's record on status and job-start notices; without
    // one it only records the notices.
    void Watch(CProgressMeter* meter) { m_meter = meter; }

    size_t Count(UINT message) const {
        size_t n = 0;
        for (const Notice& notice : notices) n += notice.message == message ? 1 : 0;
        return n;
    }

    // Dispatches this thread's messages until done() holds (true) or the time is up (false).
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
        // Unsigned subtraction of tick counts stays correct across the wrap of GetTickCount.
        const DWORD start = ::GetTickCount();
        // Each pass drains the queue, checks done, then blocks up to 5 ms or until input arrives,
        // so new notices are dispatched promptly without spinning.
        for (;;) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            // done is judged only after the queued notices have been handled.
            if (done()) return true;
            if (::GetTickCount() - start > timeoutMs) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }

    std::vector<Notice> notices;
    std::vector<ProgressData> records;  // GetJobStatus at each status notice that found one
    // Copy of the meter's record taken while the job-start notice is handled, and whether that
    // notice came by SendMessage.
    ProgressData jobInitRecord{};
    bool jobInitWasSent = false;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // self is null for messages that arrive during CreateWindowExW, before the pointer is
        // stored; those take the default path.
        auto* self = reinterpret_cast<NoticeSink*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self != nullptr &&
            (message == WM_PROGRESSIF_STATUS || message == WM_PROGRESSIF_WAIT || message == WM_PROGRESSIF_JOBINIT)) {
            self->notices.push_back({message, wParam, lParam});
            if (self->m_meter != nullptr && message == WM_PROGRESSIF_STATUS) {
                ProgressData data{};
                // A record is added only when GetJobStatus returns non-zero, so records can be
                // fewer than the status notices.
                if (self->m_meter->GetJobStatus(&data)) self->records.push_back(data);
            }
            if (self->m_meter != nullptr && message == WM_PROGRESSIF_JOBINIT) {
                // InSendMessage is true when the notice came through SendMessage from another
                // thread, whose sender stays blocked until this handler returns.
                self->jobInitWasSent = ::InSendMessage() != FALSE;
                self->m_meter->CopyProgressData(self->jobInitRecord);
            }
            return 0;
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    CProgressMeter* m_meter = nullptr;
};

// (item, value) of every SetJobInfo of the log, in order.
std::vector<std::pair<DWORD, DWORD>> Writes(const std::string& log) {
    // Parses each SetJobInfo log line, with item in decimal and value in hex as in "item=202
    // value=0x10000". Lines missing either part are skipped.
    std::vector<std::pair<DWORD, DWORD>> writes;
    size_t at = 0;
    while ((at = log.find("SetJobInfo ", at)) != std::string::npos) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        unsigned long item = 0, value = 0;
        const size_t itemAt = line.find(" item=");
        const size_t valueAt = line.find(" value=");
        if (itemAt != std::string::npos && valueAt != std::string::npos &&
            std::sscanf(line.c_str() + itemAt, " item=%lu", &item) == 1 &&
            std::sscanf(line.c_str() + valueAt, " value=%lx", &value) == 1) {
            writes.emplace_back(static_cast<DWORD>(item), static_cast<DWORD>(value));
        }
        // Moving past the start of this match makes the next find land on the following SetJobInfo
        // line.
        at += 10;
    }
    return writes;
}

// Keeps the values written to one item, in log order.
std::vector<DWORD> WritesOf(const std::string& log, DWORD item) {
    std::vector<DWORD> values;
    for (const auto& [i, v] : Writes(log)) {
        if (i == item) values.push_back(v);
    }
    return values;
}

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// Polls until done() holds (true) or the time is up (false), leaving this thread's messages,
// sent ones included, unanswered.
bool WaitWithoutPumping(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
    const DWORD start = ::GetTickCount();
    // Sleep dispatches nothing, so a message sent to a window of this thread keeps its sender
    // blocked until the thread pumps later.
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(5);
    }
    return true;
}

// Positions of the texts in the log strictly increase.
bool InOrder(const std::string& log, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        const size_t found = log.find(text, at);
        if (found == std::string::npos) return false;
        // Each search starts after the end of the previous match, so a text listed twice must
        // occur twice in the log.
        at = found + text.size();
    }
    return true;
}

// Items of a job whose status polls succeed.
std::string PollItems(DWORD job, DWORD status = 0x2) {
    // Three items per job: the polled status (0x2 unless given), then the pairs 4 9 and 5 10,
    // which the meter records as sheets and progress.
    const std::string j = std::to_string(job);
    return "item " + j + " 101 u32 " + std::to_string(status) + "\n" +
           "item " + j + " 102 u32 4 9\n"
           "item " + j + " 103 u32 5 10\n";
}

// The user at the status window: answers the offered flag, at most one answer every two wait
// cycles of the worker (TestJob calls), so that each answer reaches the interface on its own.
class WaitAnswerer {
public:
    explicit WaitAnswerer(const ProgressLibScript& script) : m_script(script) {}
    void Step(CProgressMeter& meter) {
        DWORD flag = 0;
        // Nothing is done while the meter offers no wait reason.
        if (!meter.GetWaitReason(&flag)) return;
        const size_t cycles = zevtest::CountOf(m_script.Log(), "TestJob ");
        // After an answer, the user waits until the log shows two more TestJob calls, so the
        // worker has acted on one answer before the next is given.
        if (m_answered && cycles < m_lastCycles + 2) return;
        // A flag offered again right after itself is stored once.
        if (offered.empty() || offered.back() != flag) offered.push_back(flag);
        meter.ClearWaitReason(flag);
        m_answered = true;
        m_lastCycles = cycles;
    }
    std::vector<DWORD> offered;  // in order, repeats next to each other folded

private:
    const ProgressLibScript& m_script;
    size_t m_lastCycles = 0;
    bool m_answered = false;
};

class ProgressMeterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::CopyFileW((ProgramFolder() + L"progresslib.dll").c_str(), DefaultLibraryPath().c_str(), FALSE);
    }
    static void TearDownTestSuite() { ::DeleteFileW(DefaultLibraryPath().c_str()); }
    static std::wstring DefaultLibraryPath() { return ProgramFolder() + kDefaultProgressLibrary; }

    void SetUp() override {
        // A faster pace keeps the tests short. The pace returned here is kept and put back in
        // TearDown.
        m_pace = SetProgressMeterPace({20, 2});
        // The copy made in SetUpTestSuite must be present.
        ASSERT_NE(::GetFileAttributesW(DefaultLibraryPath().c_str()), INVALID_FILE_ATTRIBUTES);
    }
    void TearDown() override { SetProgressMeterPace(m_pace); }

    // A meter of the test printer that tells the sink.
    void Prepare(CProgressMeter& meter, FakeSpooler& spooler, DWORD mask = kStatusWindowAutoClear) {
        // Initialize must succeed on a fresh meter. The spooler fake, notice window and auto-clear
        // mask are set before any job is added.
        ASSERT_EQ(meter.Initialize(kPrinter, kPort), 1);
        meter.SetJobSpooler(&spooler);
        meter.SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(m_sink.Hwnd()));
        meter.SetMeterOption(kMeterOptionAutoClear, mask);
        // From now on the sink reads this meter's record whenever a status or job-start notice
        // arrives.
        m_sink.Watch(&meter);
    }

    ProgressMeterPace m_pace;
    NoticeSink m_sink;
};

TEST_F(ProgressMeterTest, InitializeAndOptions) {
    CProgressMeter meter;
    // Before Initialize the ink set count is 0xFFFF, and status, wait reason and host information
    // are not available.
    EXPECT_EQ(meter.GetInkSetId().wICNum, 0xFFFF);
    EXPECT_EQ(meter.GetJobStatus(nullptr), 0);
    DWORD flag = 0;
    EXPECT_EQ(meter.GetWaitReason(&flag), 0);
    EXPECT_EQ(meter.GetJobHostInfo(nullptr, nullptr), 0);

    EXPECT_EQ(meter.Initialize(kPrinter, kPort), 1);
    // A second Initialize returns 0 and keeps the first names.
    EXPECT_EQ(meter.Initialize(L"other", L"LPT1:"), 0);  // the names are set once
    wchar_t library[kMaxText];
    DWORD level = 0;
    // A printer that is not a spooler printer keeps the default library at the default level.
    meter.GetInterfaceLibrary(library, level);
    EXPECT_STREQ(library, kDefaultProgressLibrary);
    EXPECT_EQ(level, kProgressLevelDefault);

    ULONG_PTR value = 0;
    // SetMeterOption and GetMeterOption return 0 on success; the unknown option 3 fails.
    EXPECT_EQ(meter.SetMeterOption(kMeterOptionNoticeWindow, reinterpret_cast<ULONG_PTR>(m_sink.Hwnd())), 0);
    EXPECT_EQ(meter.SetMeterOption(kMeterOptionAutoClear, kStatusWindowAutoClear), 0);
    EXPECT_NE(meter.SetMeterOption(3, 7), 0);
    EXPECT_EQ(meter.GetMeterOption(kMeterOptionNoticeWindow, &value), 0);
    EXPECT_EQ(value, reinterpret_cast<ULONG_PTR>(m_sink.Hwnd()));
    EXPECT_EQ(meter.GetMeterOption(kMeterOptionAutoClear, &value), 0);
    EXPECT_EQ(value, kStatusWindowAutoClear);
    EXPECT_EQ(meter.Destroy(), 1);
}

TEST_F(ProgressMeterTest, FollowsAJobFromStartToEnd) {
    // Host information: length 3, m1 0x11, data AA BB CC.
    std::string host = "0311AABBCC";
    // Padding to 68 hex digits gives the 34 bytes of the host item.
    host.resize(68, '0');
    // "alive 1001 3" ends job 1001 after a few polls; with no alive line a job stays alive until
    // stopped.
    ProgressLibScript script("job 41 1001\n"
                             "alive 1001 3\n"
                             "item 1001 23 text Quarterly report.pdf\n"
                             "item 1001 21 u16 1 2 3\n"
                             "item 1001 24 text Rear tray\n"
                             "item 1001 25 text Plain paper\n"
                             "item 1001 26 text A4\n"
                             "item 1001 104 u32 77\n"
                             "item 1001 4 hex " + host + "\n" + PollItems(1001));
    FakeSpooler spooler({41});
    {
        CProgressMeter meter;
        Prepare(meter, spooler);
        // Printer job 41 is registered with option 1; registering the same job again returns 0.
        ASSERT_EQ(meter.AddPMJob(41, 1), 1);
        EXPECT_EQ(meter.AddPMJob(41, 1), 0);  // registered once
        // The test waits for Close in the log, then for the job list to empty.
        ASSERT_TRUE(m_sink.PumpUntil([&] { return Contains(script.Log(), "Close handle="); })) << script.Log();
        EXPECT_TRUE(m_sink.PumpUntil([&] { return meter.GetJobCount() == 0; }));
        EXPECT_EQ(meter.GetJobStatus(nullptr), 0);  // the follow ended
        meter.Destroy();
        // A short pump after Destroy delivers the notices posted during shutdown before anything
        // is counted.
        m_sink.PumpUntil([] { return false; }, 50);  // the last posts
    }
    // The interface library was freed with the worker.
    EXPECT_EQ(::GetModuleHandleW(kDefaultProgressLibrary), nullptr);

    const std::string log = script.Log();
    EXPECT_TRUE(InOrder(log, {"Open printer=ZV progress meter test port=FILE: level=1 job=41 -> ",
                              "StartProgress handle=", "EndProgress handle=", "Close handle="}))
        << log;
    // There are at least two status notices and none for wait or job start, since the script sets
    // no wait flags. Every notice carries wParam 0 and printer job 41 as lParam.
    ASSERT_GE(m_sink.Count(WM_PROGRESSIF_STATUS), 2u);
    EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_WAIT), 0u);
    EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_JOBINIT), 0u);
    for (const Notice& notice : m_sink.notices) {
        EXPECT_EQ(notice.wParam, 0u);
        EXPECT_EQ(notice.lParam, 41);
    }
    ASSERT_FALSE(m_sink.records.empty());
    // The last record holds every item the meter read. The polled pairs give sheets 4 of 9 and
    // progress 5 of 10, and item 104 gives the extra value 77.
    const ProgressData& data = m_sink.records.back();
    EXPECT_EQ(data.dwJobId, 41u);
    EXPECT_EQ(data.dwParam, 1u);
    EXPECT_STREQ(data.szDocument, L"Quarterly report.pdf");
    EXPECT_EQ(data.wProperty[0], 1);
    EXPECT_EQ(data.wProperty[2], 3);
    EXPECT_STREQ(data.szPaperSource, L"Rear tray");
    EXPECT_STREQ(data.szMediaType, L"Plain paper");
    EXPECT_STREQ(data.szPaperSize, L"A4");
    EXPECT_EQ(data.dwJobStatus, 2u);
    EXPECT_EQ(data.dwSheets[0], 4u);
    EXPECT_EQ(data.dwSheets[1], 9u);
    EXPECT_EQ(data.dwProgress[0], 5u);
    EXPECT_EQ(data.dwProgress[1], 10u);
    EXPECT_EQ(data.bExtraRead, 1u);
    EXPECT_EQ(data.dwExtra, 77u);
    EXPECT_EQ(data.bHostInfoRead, 1u);
    EXPECT_EQ(data.hostInfo.byLength, 3);
    EXPECT_EQ(data.hostInfo.m1, 0x11);
    EXPECT_EQ(data.hostInfo.data[2], 0xCC);
}

TEST_F(ProgressMeterTest, UnusableOutsideValuesAreNotTaken) {
    // A 70-character document name is cut at job start; host information claiming 33 bytes is
    // invalid; item 104 and item 21 are missing.
    std::string host = "2111AABBCC";
    // A first byte of 0x21 claims 33 bytes, which the meter refuses, so hostInfo stays zeroed and
    // its read flag stays 0.
    host.resize(68, '0');
    // 63 'd's followed by "-tail-7" make 70 characters; the cut keeps exactly the 63 'd's.
    const std::string name70 = std::string(63, 'd') + "-tail-7";
    ProgressLibScript script("job 41 1001\nalive 1001 2\n"
                             "item 1001 23 text " + name70 + "\n"
                             "item 1001 4 hex " + host + "\n" + PollItems(1001));
    FakeSpooler spooler({41});
    CProgressMeter meter;
    Prepare(meter, spooler);
    ASSERT_EQ(meter.AddPMJob(41, 1), 1);
    ASSERT_TRUE(m_sink.PumpUntil([&] { return Contains(script.Log(), "Close handle="); })) << script.Log();
    meter.Destroy();
    ASSERT_FALSE(m_sink.records.empty());
    const ProgressData& data = m_sink.records.back();
    EXPECT_EQ(std::wstring(data.szDocument), std::wstring(63, L'd'));
    EXPECT_EQ(data.bHostInfoRead, 0u);
    EXPECT_EQ(data.hostInfo.byLength, 0);
    EXPECT_EQ(data.hostInfo.m1, 0);
    EXPECT_EQ(data.bExtraRead, 0u);
    EXPECT_EQ(data.dwExtra, 0u);
    EXPECT_EQ(data.wProperty[0], 0);
    EXPECT_STREQ(data.szPaperSource, L"");
}

TEST_F(ProgressMeterTest, WaitFlagsAreAcknowledgedUnlessOffered) {
    // The user answers the flag GetWaitReason offers, every time one is offered.
    struct Case {
        const char* name;
        std::string extra;  // script lines
        DWORD mask;
        std::vector<DWORD> offered;  // flags offered, in order of first offer
        std::vector<DWORD> writes;   // item 203
        bool jobInit;
        WORD inkCount;
    };
    // 128 hex digits are 64 bytes. The first two bytes 04 00 give the count 4 expected in
    // inkCount, while 21 00 gives 33, which the meter refuses.
    std::string inkOk = "0400" "01000200030004";
    inkOk.resize(128, '0');
    std::string inkBad = "2100";
    inkBad.resize(128, '0');
    // Each case gives the flags offered in order, the values written to item 203, whether a
    // job-start notice came, and the ink count afterwards (0xFFFF when no ink set was taken).
    const Case cases[] = {
        {"acknowledged at once, masked, offered", "wait 1001 0x80000003\n", kStatusWindowAutoClear,
         {0x1}, {0x80000000u, 0x2, 0x1}, false, 0xFFFF},
        {"duplex before remaining paper", "wait 1001 0x2004\n", kStatusWindowAutoClear,
         {0x4, 0x2000}, {0x4, 0x2000}, true, 0xFFFF},
        {"0x20000 cleared alone is not written", "wait 1001 0x20001\n", 0,
         {0x1, 0x20000}, {0x1}, false, 0xFFFF},
        {"ink set offered", "wait 1001 0x8\nitem 1001 22 hex " + inkOk + "\n", 0,
         {0x8}, {0x8}, false, 4},
        {"ink set count refused", "wait 1001 0x8\nitem 1001 22 hex " + inkBad + "\n", 0,
         {}, {0x8}, false, 0xFFFF},
        {"ink set unreadable", "wait 1001 0x8\n", 0, {}, {0x8}, false, 0xFFFF},
        {"completion wait takes everything", "wait 1001 0x80002001\n", kCompletionAutoClear,
         {}, {0x80000000u, 0x2001}, true, 0xFFFF},  // 0x2000 seen at job start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink belongs to the fixture, so its state is cleared before each case.
        m_sink.notices.clear();
        m_sink.records.clear();
        m_sink.jobInitWasSent = false;
        m_sink.jobInitRecord = ProgressData{};
        ProgressLibScript script("job 41 1001\nalive 1001 12\n" + c.extra + PollItems(1001));
        FakeSpooler spooler({41});
        CProgressMeter meter;
        Prepare(meter, spooler, c.mask);
        WaitAnswerer user(script);
        ASSERT_EQ(meter.AddPMJob(41, 1), 1);
        ASSERT_TRUE(m_sink.PumpUntil([&] {
            // The user is simulated inside the pump loop, between message dispatches.
            user.Step(meter);
            return meter.GetJobCount() == 0;
        })) << script.Log();
        std::vector<DWORD> offered;  // first offers only
        // The offers are folded further to first appearances, the form the cases list.
        for (DWORD f : user.offered) {
            bool seen = false;
            for (DWORD o : offered) seen = seen || o == f;
            if (!seen) offered.push_back(f);
        }
        const InkSetId ink = meter.GetInkSetId();
        meter.Destroy();
        const std::string log = script.Log();
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(WritesOf(log, OVM_JOBINFO_WAITFLAG), c.writes) << log;
        EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_WAIT) != 0, !c.offered.empty());
        EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_JOBINIT), c.jobInit ? 1u : 0u);
        EXPECT_EQ(ink.wICNum, c.inkCount);
        for (const Notice& notice : m_sink.notices) {
            if (notice.message == WM_PROGRESSIF_WAIT) {
                EXPECT_EQ(notice.lParam, 41);
            }
        }
        // When a job-start notice came, it came by SendMessage and carried a copy of job 41's
        // record.
        if (c.jobInit) {
            EXPECT_TRUE(m_sink.jobInitWasSent);
            EXPECT_EQ(m_sink.jobInitRecord.dwJobId, 41u);
        }
    }
}

TEST_F(ProgressMeterTest, AJobThatDiesDuringAWaitEndsItsFollow) {
    // Nobody answers the chip check; the job dies while it waits. The interface keeps reporting
    // it afterwards, which must not keep the meter from stopping.
    ProgressLibScript script("job 41 1001\nalive 1001 3\nwait 1001 0x1\n" + PollItems(1001));
    FakeSpooler spooler({41});
    CProgressMeter meter;
    Prepare(meter, spooler);
    ASSERT_EQ(meter.AddPMJob(41, 1), 1);
    // The follow ends with the wait still unanswered: one status notice, one wait notice for job
    // 41, and no wait flag written.
    ASSERT_TRUE(m_sink.PumpUntil([&] { return m_sink.Count(WM_PROGRESSIF_STATUS) == 1; })) << script.Log();
    EXPECT_EQ(meter.GetJobCount(), 0);
    DWORD flag = 0;
    // Once the follow has ended, no wait reason is offered.
    EXPECT_EQ(meter.GetWaitReason(&flag), 0);
    EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_WAIT), 1u);
    EXPECT_EQ(m_sink.notices.back().lParam, 41);
    EXPECT_EQ(meter.Destroy(), 1);
    EXPECT_TRUE(WritesOf(script.Log(), OVM_JOBINFO_WAITFLAG).empty());
    EXPECT_TRUE(Contains(script.Log(), "Close handle="));
}

TEST_F(ProgressMeterTest, WaitReasonsAreOfferedByRank) {
    // Every flag pending at once, none acknowledged by the meter: the user sees them by rank.
    ProgressLibScript script("job 41 1001\nalive 1001 60\nwait 1001 0x2FFFE\n" + PollItems(1001));
    FakeSpooler spooler({41});
    CProgressMeter meter;
    Prepare(meter, spooler, 0x8);  // 0x8 would need an ink set: acknowledged by the mask
    WaitAnswerer user(script);
    ASSERT_EQ(meter.AddPMJob(41, 1), 1);
    ASSERT_TRUE(m_sink.PumpUntil([&] {
        user.Step(meter);
        return meter.GetJobCount() == 0;
    })) << script.Log();
    meter.Destroy();
    std::vector<DWORD> offered = user.offered;
    const std::vector<DWORD> expected = {0x4000, 0x8000, 0x40, 0x80, 0x100, 0x20, 0x20000, 0x10,
                                         0x200, 0x400, 0x2, 0x4, 0x2000, 0x800, 0x1000};
    ASSERT_GE(offered.size(), expected.size());
    offered.resize(expected.size());  // 0x20 and 0x20000 are never acknowledged and come back
    EXPECT_EQ(offered, expected);
}

TEST_F(ProgressMeterTest, CommandsReachTheFollowedJob) {
    struct Case {
        const char* name;
        DWORD status;
        std::function<void(CProgressMeter&)> queue;
        std::vector<std::pair<DWORD, DWORD>> writes;  // items 201 and 202
    };
    // Commands are queued before the job is added. Cancel writes the delete reason (item 202) and
    // then command 3 (item 201), pause writes command 1 and resume writes command 2. A command is
    // not written when the status already matches or the job number is another one.
    const Case cases[] = {
        {"cancel", 0x2, [](CProgressMeter& m) { m.CancelJob(41, kDeleteReasonUserCancel); },
         {{202, kDeleteReasonUserCancel}, {201, 3}}},
        {"cancel whichever job", 0x2, [](CProgressMeter& m) { m.CancelJob(0, kDeleteReasonDuplexCancel); },
         {{202, kDeleteReasonDuplexCancel}, {201, 3}}},
        {"cancel of another job", 0x2, [](CProgressMeter& m) { m.CancelJob(99, kDeleteReasonUserCancel); }, {}},
        {"pause", 0x2, [](CProgressMeter& m) { m.PauseJob(41); }, {{201, 1}}},
        {"pause when paused", 0x10, [](CProgressMeter& m) { m.PauseJob(41); }, {}},
        {"pause when done", 0x8, [](CProgressMeter& m) { m.PauseJob(41); }, {}},
        {"resume when paused", 0x10, [](CProgressMeter& m) { m.ResumeJob(41); }, {{201, 2}}},
        {"resume when running", 0x2, [](CProgressMeter& m) { m.ResumeJob(41); }, {}},
        {"the last queued wins", 0x10,
         [](CProgressMeter& m) {
             m.PauseJob(41);
             m.ResumeJob(41);
         },
         {{201, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c.status becomes the job's polled status, so each command meets the state its case
        // names.
        ProgressLibScript script("job 41 1001\nalive 1001 3\n" + PollItems(1001, c.status));
        FakeSpooler spooler({41});
        CProgressMeter meter;
        Prepare(meter, spooler);
        c.queue(meter);
        ASSERT_EQ(meter.AddPMJob(41, 1), 1);
        ASSERT_TRUE(m_sink.PumpUntil([&] { return Contains(script.Log(), "Close handle="); })) << script.Log();
        meter.Destroy();
        std::vector<std::pair<DWORD, DWORD>> writes;
        // Only command and delete-reason writes are compared; wait-flag writes are left out.
        for (const auto& w : Writes(script.Log())) {
            if (w.first == OVM_JOBINFO_COMMAND || w.first == OVM_JOBINFO_DELREASON) writes.push_back(w);
        }
        EXPECT_EQ(writes, c.writes) << script.Log();
    }
}

TEST_F(ProgressMeterTest, ASecondJobRegisteredDuringAFollowIsFollowedNext) {
    ProgressLibScript script("job 41 1001\nalive 1001 40\njob 42 1002\nalive 1002 2\n" + PollItems(1001) +
                             PollItems(1002));
    FakeSpooler spooler({41, 42});
    CProgressMeter meter;
    Prepare(meter, spooler);
    ASSERT_EQ(meter.AddPMJob(41, 1), 1);
    // The second job is added only after the first record has arrived, so it joins while job 41 is
    // being followed.
    ASSERT_TRUE(m_sink.PumpUntil([&] { return !m_sink.records.empty(); })) << script.Log();
    ASSERT_EQ(meter.AddPMJob(42, 5), 1);
    // Job 42 sits at index 1 behind 41; adding 41 again fails and the count stays 2.
    EXPECT_EQ(meter.FindJob(42), 1);
    EXPECT_EQ(meter.GetJobIdAt(1), 42u);
    EXPECT_EQ(meter.AddPMJob(41, 1), 0);
    EXPECT_EQ(meter.GetJobCount(), 2);
    ASSERT_TRUE(m_sink.PumpUntil([&] { return meter.GetJobCount() == 0; })) << script.Log();
    ASSERT_TRUE(m_sink.PumpUntil([&] { return Contains(script.Log(), "Close handle="); }));
    meter.Destroy();

    const std::string log = script.Log();
    // Both jobs pass through the same open interface, and job 1001 ends before job 1002 starts.
    EXPECT_TRUE(InOrder(log, {"StartProgress handle=", " job=1001", "EndProgress handle=", " job=1001",
                              "StartProgress handle=", " job=1002", "EndProgress handle="}))
        << log;
    EXPECT_EQ(zevtest::CountOf(log, "Open printer="), 1u);  // one worker, one pass
    ASSERT_FALSE(m_sink.records.empty());
    // The last record belongs to job 42 and carries its option 5.
    EXPECT_EQ(m_sink.records.back().dwJobId, 42u);
    EXPECT_EQ(m_sink.records.back().dwParam, 5u);
}

TEST_F(ProgressMeterTest, JobsTheSpoolerNoLongerKnowsAreDropped) {
    // Jobs 42 and 43 are gone from the spooler: the first check removes both, and the worker ends
    // without opening anything.
    ProgressLibScript script("job 41 1001\n");
    FakeSpooler spooler({});
    CProgressMeter meter;
    Prepare(meter, spooler);
    // Both jobs register even though the spooler lacks them; the worker's check then removes them.
    ASSERT_EQ(meter.AddPMJob(42, 0), 1);
    meter.AddPMJob(43, 0);
    ASSERT_TRUE(m_sink.PumpUntil([&] { return meter.GetJobCount() == 0; }));
    meter.Destroy();
    EXPECT_FALSE(Contains(script.Log(), "Open printer=")) << script.Log();
    // No job was followed, so no notice at all was sent.
    EXPECT_TRUE(m_sink.notices.empty());
}

TEST_F(ProgressMeterTest, StoppingOneMeterLeavesAnotherRunning) {
    ProgressLibScript script("job 41 1001\n" + PollItems(1001));  // alive until stopped
    FakeSpooler spooler({41});
    CProgressMeter meter;
    Prepare(meter, spooler);
    ASSERT_EQ(meter.AddPMJob(41, 1), 1);
    // Two status records show that the follow is running.
    ASSERT_TRUE(m_sink.PumpUntil([&] { return m_sink.records.size() >= 2; })) << script.Log();

    // The short-lived meter of a file-port job: loads the library, checks, stops, frees.
    EXPECT_EQ(WaitForPrintingCompletion(kPrinter, kPort, 77), 1);
    EXPECT_FALSE(meter.IsStopping());
    const size_t before = m_sink.records.size();
    // Three more records afterwards show that the first meter kept polling.
    EXPECT_TRUE(m_sink.PumpUntil([&] { return m_sink.records.size() >= before + 3; })) << script.Log();
    EXPECT_FALSE(Contains(script.Log(), "job=77"));

    meter.Destroy();
    // The stopping state is set by Destroy.
    EXPECT_TRUE(meter.IsStopping());
    EXPECT_TRUE(Contains(script.Log(), "Close handle="));
    // Once this meter is destroyed, the default library is no longer loaded.
    EXPECT_EQ(::GetModuleHandleW(kDefaultProgressLibrary), nullptr);
}

TEST_F(ProgressMeterTest, DestroyAnswersTheJobStartNoticeItWaitsBehind) {
    // Remaining paper pending at job start: the worker sends the job-start notice to the window of
    // the thread that is about to destroy the meter without pumping messages.
    ProgressLibScript script("job 41 1001\nwait 1001 0x2000\n" + PollItems(1001));
    FakeSpooler spooler({41});
    CProgressMeter meter;
    Prepare(meter, spooler);
    ASSERT_EQ(meter.AddPMJob(41, 3), 1);
    // Once the worker has read the pending flags (item 203) it sends the notice whatever the stop
    // flag says. The test thread waits for that read without touching its message queue, so the
    // notice can only be answered inside Destroy.
    ASSERT_TRUE(WaitWithoutPumping([&] { return Contains(script.Log(), " item=203 "); })) << script.Log();
    // Destroy returns 1 instead of hanging: the notice is answered while it waits, and the sink
    // sees it as sent, carrying job 41 and option 3.
    EXPECT_EQ(meter.Destroy(), 1);
    EXPECT_EQ(m_sink.Count(WM_PROGRESSIF_JOBINIT), 1u);
    EXPECT_TRUE(m_sink.jobInitWasSent);
    EXPECT_EQ(m_sink.jobInitRecord.dwJobId, 41u);
    EXPECT_EQ(m_sink.jobInitRecord.dwParam, 3u);
    EXPECT_TRUE(Contains(script.Log(), "Close handle="));
}

TEST_F(ProgressMeterTest, ADriverLibraryThatDoesNotLoadFallsBackToTheDefault) {
    // The test is skipped unless the sample printers are installed.
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    ProgressLibScript script("job 41 1001\nalive 1001 1\n" + PollItems(1001));
    FakeSpooler spooler({41});
    CProgressMeter meter;
    ASSERT_EQ(meter.Initialize(installed.fourInk.printerName.c_str(), installed.fourInk.portName.c_str()), 1);
    meter.SetJobSpooler(&spooler);
    wchar_t library[kMaxText];
    DWORD level = 0;
    meter.GetInterfaceLibrary(library, level);
    // The driver names a library by pointer width, at the driver level.
    EXPECT_STREQ(library, sizeof(void*) == 8 ? L"ZVPROG64.DLL" : L"ZVPROG32.DLL");  // the driver's choice
    EXPECT_EQ(level, kProgressLevelDriver);

    ASSERT_EQ(meter.AddPMJob(41, 0), 1);
    ASSERT_TRUE(m_sink.PumpUntil([&] { return Contains(script.Log(), "Close handle="); })) << script.Log();
    meter.Destroy();
    EXPECT_TRUE(Contains(script.Log(), "Open printer=ORVIK ZV-4100 port=LPT1: level=1 job=41")) << script.Log();
    meter.GetInterfaceLibrary(library, level);  // kept for later runs
    EXPECT_STREQ(library, kDefaultProgressLibrary);
    EXPECT_EQ(level, kProgressLevelDefault);
}

TEST_F(ProgressMeterTest, SystemSpoolerReportsUnknownJobsGone) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    SpoolerJobSeam& spooler = SystemSeam<SpoolerJobSeam>();
    // QueryJob returns -1 for a printer it cannot reach, and 0 for a job the printer does not
    // have.
    EXPECT_EQ(spooler.QueryJob(L"ZV progress no such printer", 5, nullptr), -1);
    EXPECT_EQ(spooler.QueryJob(installed.fourInk.printerName.c_str(), 987654, nullptr), 0);
    EXPECT_EQ(spooler.QueryJob(installed.fourInk.printerName.c_str(), 987655, nullptr), 0);
}

}  // namespace
}  // namespace zev
