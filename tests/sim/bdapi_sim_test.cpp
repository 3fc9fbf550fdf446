// The printer simulator loaded as the core library loads the real library: by path, entry
// points looked up by name through the binding's types, driven by scenario files.
#include "comm/bdapi_binding.h"
#include "foundation/scoped_handle.h"
#include "status/status_buff.h"
#include "status/status_info.h"
#include "status_encoder.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using zev::BdHandle;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Drives the printer simulator library the way the core library does. Each test writes a scenario
// into its own temporary folder and points the simulator at it, and at a log file, through two
// environment variables. It then loads the library by path from the test executable's folder and
// resolves its exports into the binding's entry-point table. Most calls are made in two steps: a
// null-buffer probe for the size, then a zeroed buffer one byte larger. Results are checked both
// directly and through the simulator's log, read back with its sequence, time and thread prefix
// stripped. Injected structured exceptions are caught by a vectored handler that longjmps back
// into RaisesFault, and TearDown unloads the library before deleting files so the next load starts
// a fresh simulator.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    const DWORD len = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, len);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Copies the characters byte for byte with no terminator, so Text("ok") is two bytes; replies from
// quoted scenario text are compared in this form.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Structured exceptions raised inside a call are caught by a vectored handler that jumps back to
// the point saved by RaisesFault on the same thread.
thread_local jmp_buf* t_faultTarget = nullptr;
// Exception code stored by the handler just before it jumps, read back by RaisesFault after the
// jump; reset to 0 on each run so a run without a fault reports 0.
thread_local DWORD t_faultCode = 0;

// Acts only when the faulting thread has a target set; faults on other threads or outside
// RaisesFault pass on to later handlers. The target is cleared before the jump, so a later fault
// on this thread is not routed to the same frame again.
LONG CALLBACK JumpOutOfFault(EXCEPTION_POINTERS* info) {
    jmp_buf* target = t_faultTarget;
    if (target == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    t_faultTarget = nullptr;
    t_faultCode = info->ExceptionRecord->ExceptionCode;
    longjmp(*target, 1);
}

// Runs call; true (and the exception code) when it raised a structured exception.
bool RaisesFault(const std::function<void()>& call, DWORD* code) {
    jmp_buf target;
    // First argument 1 puts this handler ahead of other vectored handlers; it is registered only
    // for the length of this call.
    PVOID handler = ::AddVectoredExceptionHandler(1, JumpOutOfFault);
    bool faulted = false;
    t_faultCode = 0;
    // setjmp returns 0 on the direct path and 1 when JumpOutOfFault longjmps back, which takes the
    // else branch.
    if (setjmp(target) == 0) {
        t_faultTarget = &target;
        call();
        // Cleared after a normal return so a later fault on this thread is not sent to this frame,
        // which no longer exists then.
        t_faultTarget = nullptr;
    } else {
        faulted = true;
    }
    ::RemoveVectoredExceptionHandler(handler);
    *code = t_faultCode;
    return faulted;
}

// Outcome of one two-step call: result is the final return value, a byte count or an error code,
// and reply holds the bytes, left empty when no data came back.
struct Poll {
    int result = 0;
    Bytes reply;
};

class BdSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // Process id and test name together keep concurrent test processes and successive tests
        // from sharing a scenario or log; the name is widened char by char, which keeps ASCII test
        // names unchanged.
        m_folder = std::wstring(temp) + L"zev_comm_bdsim_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                   std::wstring(name.begin(), name.end());
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        m_scenarioPath = m_folder + L"\\test.scenario";
        m_logPath = m_folder + L"\\calls.log";
    }

    void TearDown() override {
        // Unloads first, because a copied library listed in m_created cannot be deleted while it
        // is loaded.
        Unload();
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", nullptr);
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", nullptr);
        // Extra files go first; RemoveDirectoryW only succeeds once the folder is empty.
        for (const std::wstring& file : m_created) ::DeleteFileW(file.c_str());
        ::DeleteFileW(m_scenarioPath.c_str());
        ::DeleteFileW(m_logPath.c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }

    // Writes the scenario, points the simulator at it and loads the library from the build folder.
    void Load(const std::string& scenario) {
        // Both variables are set before loading, and TearDown clears them again so a later test
        // does not inherit them.
        ASSERT_TRUE(zev::test::WriteRaw(m_scenarioPath, scenario));
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", m_scenarioPath.c_str());
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", m_logPath.c_str());
        LoadFrom(BinFolder() + L"bdapi.dll");
    }

    void LoadFrom(const std::wstring& dll) {
        // The path is kept so Unload can check that this very module is gone.
        m_dllPath = dll;
        m_library.Reset(::LoadLibraryW(dll.c_str()));
        ASSERT_TRUE(m_library) << "cannot load bdapi.dll";
        // Fills bd with the library's exports; a failure here stops the test before any call goes
        // through the table.
        ASSERT_TRUE(zev::ResolveBdEntryPoints(m_library.Get(), bd));
    }

    // Unloads the library; a later Load starts from a fresh simulator.
    void Unload() {
        // Nothing to do when no library is loaded, for example after a failed load or when the
        // test already unloaded it.
        if (!m_library) return;
        m_library.Reset();
        // GetModuleHandleW finds the module while any reference to it remains, so null here means
        // its load count reached zero, which is what lets the next load start a fresh simulator.
        EXPECT_EQ(::GetModuleHandleW(m_dllPath.c_str()), nullptr) << "the library stayed loaded";
    }

    // Splits the whole log on newlines and drops a trailing carriage return from each line. A
    // final newline adds no empty line, because the loop stops once pos reaches the end, while
    // blank lines inside the text are kept.
    std::vector<std::string> RawLogLines() const {
        std::vector<std::string> lines;
        const std::string text = zev::test::ReadAll(m_logPath);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            pos = end + 1;
        }
        return lines;
    }

    // Log lines without "<sequence> <ms> <thread> ".
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        for (const std::string& raw : RawLogLines()) {
            size_t pos = 0;
            // Moves pos past the first three spaces: for "12 340 5678 BDRelease() = 0" it stops at
            // the B. A line with fewer than three spaces leaves pos at npos and is kept whole.
            for (int field = 0; field < 3 && pos != std::string::npos; ++field) {
                pos = raw.find(' ', pos);
                if (pos != std::string::npos) ++pos;
            }
            lines.push_back(pos == std::string::npos ? raw : raw.substr(pos));
        }
        return lines;
    }

    // Matches against the prefix-stripped lines, so part is compared with the line content and
    // never with the sequence, time or thread fields.
    bool LogHas(const std::string& part) const {
        for (const std::string& line : LogLines()) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Waits until a log line holds part, for at most 15 s; true when one did.
    bool WaitForLog(const std::string& part) const {
        // The 15 s bound keeps a line that never comes from stalling the test; each check rereads
        // the whole log, with a 5 ms pause between checks.
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (!LogHas(part)) {
            if (Clock::now() >= end) return false;
            ::Sleep(5);
        }
        return true;
    }

    // kind defaults to lookup by printer name; the tests treat a return above 0 as a handle and
    // anything else as a refusal.
    BdHandle Open(const char* printer, DWORD channel, int kind = zev::kBdKindPrinter) {
        return bd.pBDOpenChannel(kind, printer, channel);
    }

    // One status poll as the core library makes it: size first, then a zeroed buffer of size + 1.
    Poll GetStatus(BdHandle channel) {
        DWORD size = 0;
        Poll poll;
        // Any answer other than kBdErrMoreData ends the poll here with an empty reply. That covers
        // an error, a result of 0, and a positive size returned under the probe = size option.
        poll.result = bd.pBDGetStatus(channel, nullptr, &size);
        if (poll.result != zev::kBdErrMoreData) return poll;
        EXPECT_GT(size, 0u);
        // One byte more than asked, zero-filled: for a 2-byte reply size is 2 and the call is
        // given 3, matching the logged size=3.
        Bytes buffer(size + 1, 0);
        DWORD given = size + 1;
        poll.result = bd.pBDGetStatus(channel, buffer.data(), &given);
        // Only a positive result carries bytes: given must come back equal to it and the buffer is
        // cut to that length, so a result of 0 leaves reply empty.
        if (poll.result > 0) {
            EXPECT_EQ(given, static_cast<DWORD>(poll.result));
            buffer.resize(static_cast<size_t>(poll.result));
            poll.reply = buffer;
        }
        return poll;
    }

    // One command reply read the same way.
    Poll Receive(BdHandle channel, DWORD timeoutMs) {
        DWORD size = 0;
        Poll poll;
        poll.result = bd.pBDReceive(channel, nullptr, &size, timeoutMs);
        if (poll.result != zev::kBdErrMoreData) return poll;
        Bytes buffer(size + 1, 0);
        DWORD given = size + 1;
        poll.result = bd.pBDReceive(channel, buffer.data(), &given, timeoutMs);
        // Unlike GetStatus, a result of 0 also keeps the (then empty) reply, and given is not
        // compared with the result.
        if (poll.result >= 0) {
            buffer.resize(static_cast<size_t>(poll.result));
            poll.reply = buffer;
        }
        return poll;
    }

    // Table filled by ResolveBdEntryPoints; every call below goes through it, except the separate
    // lookup of BDGetEnvInfo.
    zev::BdEntryPoints bd;
    std::wstring m_folder;
    std::wstring m_scenarioPath;
    std::wstring m_logPath;
    std::wstring m_dllPath;
    // Extra files a test creates, deleted in TearDown once the library is unloaded.
    std::vector<std::wstring> m_created;
    // Unload relies on Reset() releasing the module, which the GetModuleHandleW check then
    // confirms.
    zev::ScopedLibrary m_library;
};

constexpr char kOffice[] = R"(
[printer Office]
port = USB001
device_id = MFG:ORVIK;CMD:BDC,D4;MDL:ZX-100;
channel = 0x00000004 0x0004
channel = 0x10000005 0x0003
channel = 0x10010003 0x8004
)";

// Each required export is looked up by its own name rather than through the binding, so a missing
// one is reported by name.
TEST_F(BdSimTest, ExportsEveryEntryPointByNameWithTheBindingsTypes) {
    Load(kOffice);
    for (const char* name : zev::kBdRequiredExports) {
        EXPECT_NE(::GetProcAddress(m_library.Get(), name), nullptr) << name;
    }
    EXPECT_TRUE(zev::HasBdEnvInfo(m_library.Get()));
    EXPECT_EQ(bd.pBDInitialize(), zev::kBdOk);
    EXPECT_EQ(bd.pBDRelease(), zev::kBdOk);
}

TEST_F(BdSimTest, ChannelListAndDeviceIdComeByTwoStepCalls) {
    // Empty is a known printer with no channels and no device ID.
    Load(std::string(kOffice) + "[printer Empty]\n");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const std::string deviceId = "MFG:ORVIK;CMD:BDC,D4;MDL:ZX-100;";

    struct Name {
        int kind;
        const char* printer;
    };
    // The same answers are expected for the name in two letter cases and for the port looked up
    // with the port kind.
    for (const Name& n : {Name{zev::kBdKindPrinter, "Office"}, Name{zev::kBdKindPrinter, "OFFICE"},
                          Name{zev::kBdKindPort, "USB001"}}) {
        SCOPED_TRACE(n.printer);
        DWORD size = 0;
        ASSERT_EQ(bd.pBDGetAvailableChannel(n.kind, n.printer, nullptr, &size), zev::kBdErrMoreData);
        // Per the log test's size=24, three records take 24 bytes, eight each: a 4-byte id and two
        // 2-byte fields.
        ASSERT_EQ(size, 3 * sizeof(zev::BdChannelRecord));
        // A buffer one byte short is refused with kBdErrMoreData, and the required size is written
        // back.
        DWORD small = size - 1;
        Bytes buffer(size + 1, 0);
        EXPECT_EQ(bd.pBDGetAvailableChannel(n.kind, n.printer, buffer.data(), &small), zev::kBdErrMoreData);
        EXPECT_EQ(small, size);
        DWORD given = size + 1;
        // With room to spare, the call returns the record count, 3, and writes back the bytes
        // used, not the room given.
        ASSERT_EQ(bd.pBDGetAvailableChannel(n.kind, n.printer, buffer.data(), &given), 3);
        EXPECT_EQ(given, size);
        zev::BdChannelRecord records[3];
        std::memcpy(records, buffer.data(), sizeof(records));
        const uint32_t ids[] = {0x00000004, 0x10000005, 0x10010003};
        const uint16_t modes[] = {0x0004, 0x0003, 0x8004};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(records[i].dwChannelId, ids[i]);
            EXPECT_EQ(records[i].wMode, modes[i]);
            EXPECT_EQ(records[i].wReserved, 0);
        }

        size = 0;
        ASSERT_EQ(bd.pBDGetDeviceID(n.kind, n.printer, nullptr, &size), zev::kBdErrMoreData);
        // The ID comes with its terminator: 32 characters plus NUL make 33, the size the log tests
        // show.
        ASSERT_EQ(size, deviceId.size() + 1);
        // Filled with 'x' rather than zeros, so EXPECT_STREQ only passes when the simulator writes
        // the terminator itself.
        std::vector<char> text(size + 1, 'x');
        given = size + 1;
        ASSERT_EQ(bd.pBDGetDeviceID(n.kind, n.printer, text.data(), &given), zev::kBdOk);
        EXPECT_STREQ(text.data(), deviceId.c_str());
    }

    // A printer without channels or device ID answers 0 and no size.
    DWORD size = 99;
    // For a printer without channels the probe returns 0 rather than kBdErrMoreData and writes 0
    // over the 99 placed in size.
    EXPECT_EQ(bd.pBDGetAvailableChannel(zev::kBdKindPrinter, "Empty", nullptr, &size), 0);
    EXPECT_EQ(size, 0u);
    size = 99;
    EXPECT_EQ(bd.pBDGetDeviceID(zev::kBdKindPrinter, "Empty", nullptr, &size), zev::kBdOk);
    EXPECT_EQ(size, 0u);

    // Refusals.
    struct Refusal {
        int kind;
        const char* printer;
        bool withSize;
        int expected;
    };
    const Refusal refusals[] = {
        {zev::kBdKindPrinter, "Nobody", true, zev::kBdErrUnknownPrinter},
        {zev::kBdKindPort, "Office", true, zev::kBdErrUnknownPrinter},  // a printer name is not a port
        {2, "Office", true, zev::kBdErrInvalidArgument},
        {zev::kBdKindPrinter, nullptr, true, zev::kBdErrInvalidArgument},
        {zev::kBdKindPrinter, "Office", false, zev::kBdErrInvalidArgument},
    };
    for (const Refusal& r : refusals) {
        DWORD s = 0;
        // withSize false passes a null size pointer; every refusal must come from both calls
        // alike.
        DWORD* sp = r.withSize ? &s : nullptr;
        EXPECT_EQ(bd.pBDGetAvailableChannel(r.kind, r.printer, nullptr, sp), r.expected) << r.kind;
        EXPECT_EQ(bd.pBDGetDeviceID(r.kind, r.printer, nullptr, sp), r.expected) << r.kind;
    }
}

TEST_F(BdSimTest, StatusTimelineServesItsStepsInOrder) {
    Load(std::string(kOffice) + R"(
# binary reply from printer fields, two polls
[step Office]
calls = 2
status = 4
error = 0
warnings = 0x10, 0x11
ink = 0x01 0x00 80
ink = 0x03 0x01 n
ink = 0x04 0x02 101 0x22
maintenance = 20 30
job = 1 0x01020304 9 8 7
paper = 1 300
media_type = 1 5
media_size = 0x0F 0xA0
cancel = yes
data24 = 0x11223344
field = 0x40 1 2 3

# ASCII reply from printer fields
[step Office]
calls = 1
format = ascii
status = 1
error = 0x10
rc = 0x20
cancel = no
ink = 0x01 0x00 60
ink = 0x03 0x01 re
warnings = 0x10
ink_words = 0x0101, 0x0301

# raw bytes
[step Office]
calls = 1
hex = 40 42 44 43 20 53 54 32 0D 0A 03 00 01 01 02

[step Office]
calls = 1
result = 0

[step Office]
calls = 2
result = -17

[step Office]
text = "@BDC ST\r\nST:00;\x0c"
)");
    // The fields of the first scenario step, encoded with EncodeBinaryStatus so the simulator's
    // reply is compared with the encoder's bytes for the same values.
    zev::PrinterFields binary;
    binary.status = 4;
    binary.error = 0;
    binary.warnings = {0x10, 0x11};
    // The scenario's 'n' stands for kInkRemainNa here; only the third ink has the fourth value,
    // 0x22.
    binary.inks = {{0x01, 0x00, 80, {}}, {0x03, 0x01, zev::kInkRemainNa, {}}, {0x04, 0x02, 101, 0x22}};
    binary.maintenance = {20, 30};
    binary.job = zev::JobReport{1, 0x01020304, {9, 8, 7}};
    binary.paper = zev::PaperReport{1, 300};
    binary.mediaType = {1, 5};
    binary.mediaSize = {0x0F, 0xA0};
    binary.cancel = true;
    binary.data24 = 0x11223344;
    binary.extraFields = {zev::RawField{0x40, {1, 2, 3}}};
    zev::PrinterFields ascii;
    ascii.status = 1;
    ascii.error = 0x10;
    ascii.rc = 0x20;
    ascii.cancel = false;
    ascii.inks = {{0x01, 0x00, 60, {}}, {0x03, 0x01, zev::kInkRemainRe, {}}};
    ascii.warnings = {0x10};
    ascii.asciiInkWords = {0x0101, 0x0301};

    const Bytes binaryReply = zev::EncodeBinaryStatus(binary);
    const Bytes asciiReply = zev::EncodeAsciiStatus(ascii);
    // Exactly the bytes the hex step lists.
    const Bytes hexReply = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54, 0x32, 0x0D, 0x0A, 0x03, 0x00, 0x01, 0x01, 0x02};
    // The escapes in the scenario's quoted text must turn into the same CR, LF and form-feed
    // characters as this C++ literal.
    const Bytes textReply = Text("@BDC ST\r\nST:00;\x0c");

    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const BdHandle status = Open("Office", zev::kBdChannelNetwork);
    ASSERT_GT(status, 0);

    // Size probes do not use up a step.
    DWORD size = 0;
    EXPECT_EQ(bd.pBDGetStatus(status, nullptr, &size), zev::kBdErrMoreData);
    // Two probes in a row both still see the first step.
    EXPECT_EQ(bd.pBDGetStatus(status, nullptr, &size), zev::kBdErrMoreData);
    EXPECT_EQ(size, binaryReply.size());
    // A buffer one byte short only probes too, so the first step still answers the first full poll
    // below.
    Bytes small(size - 1);
    DWORD smallSize = size - 1;
    EXPECT_EQ(bd.pBDGetStatus(status, small.data(), &smallSize), zev::kBdErrMoreData);

    // Nine polls walk the six steps. calls = 2 answers twice; the result = 0 step gives 0 with no
    // bytes; result = -17 comes back as kBdErrNoStatus twice; the step without calls keeps
    // answering.
    const Poll expected[] = {
        {static_cast<int>(binaryReply.size()), binaryReply},
        {static_cast<int>(binaryReply.size()), binaryReply},
        {static_cast<int>(asciiReply.size()), asciiReply},
        {static_cast<int>(hexReply.size()), hexReply},
        {0, {}},
        {zev::kBdErrNoStatus, {}},
        {zev::kBdErrNoStatus, {}},
        {static_cast<int>(textReply.size()), textReply},
        {static_cast<int>(textReply.size()), textReply},  // the last step stays
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Poll got = GetStatus(status);
        EXPECT_EQ(got.result, expected[i].result) << "poll " << i;
        EXPECT_EQ(got.reply, expected[i].reply) << "poll " << i;
    }

    // The replies built from fields are what the status decoder reads.
    zev::StatusBuff buff;
    // ConvertStatusInfo returns 1 for both encoded replies; the scenario's 'n' reads back as
    // kRemainNotAvailable and 're' as kRemainRefill.
    ASSERT_EQ(zev::CStatusInfo::ConvertStatusInfo(&buff, binaryReply.data(), binaryReply.size()), 1);
    EXPECT_EQ(buff.byStatus, 4);
    EXPECT_EQ(buff.byInkCount, 3);
    EXPECT_EQ(buff.byInkRemain[1], zev::kRemainNotAvailable);
    EXPECT_EQ(buff.dwJobID, 0x01020304u);
    ASSERT_EQ(zev::CStatusInfo::ConvertStatusInfo(&buff, asciiReply.data(), asciiReply.size()), 1);
    EXPECT_EQ(buff.byStatus, 1);
    EXPECT_EQ(buff.byRC, 0x20);
    EXPECT_EQ(buff.byInkRemain[1], zev::kRemainRefill);

    // Status needs a status channel and an open handle.
    const BdHandle command = Open("Office", zev::kBdChannelCommand);
    ASSERT_GT(command, 0);
    size = 0;
    // A command channel refuses status polls with kBdErrWrongMode. An unopened handle number and a
    // null size pointer each get their own error.
    EXPECT_EQ(bd.pBDGetStatus(command, nullptr, &size), zev::kBdErrWrongMode);
    EXPECT_EQ(bd.pBDGetStatus(12345, nullptr, &size), zev::kBdErrInvalidHandle);
    EXPECT_EQ(bd.pBDGetStatus(status, nullptr, nullptr), zev::kBdErrInvalidArgument);
}

TEST_F(BdSimTest, TimelinesAdvanceByTimeLoopAndAnswerMinus17WithoutSteps) {
    Load(std::string(kOffice) + R"(
[printer Looping]
channel = 4 4
loop = yes
[printer Silent]
channel = 4 4

[step Office]
ms = 1000
hex = 01
[step Office]
hex = 02

[step Looping]
calls = 1
hex = AA
[step Looping]
calls = 2
hex = BB
)");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const BdHandle office = Open("Office", 4);
    const BdHandle looping = Open("Looping", 4);
    const BdHandle silent = Open("Silent", 4);

    // The timed step answers every poll until its second has passed, then the next step answers.
    // polls counts the answers of the timed step; the step began after start.
    const auto start = Clock::now();
    // The first poll starts the timed step; polls then counts every answer the step gave before
    // the next one took over.
    EXPECT_EQ(GetStatus(office).reply, Bytes{0x01});
    size_t polls = 1;
    Bytes reply;
    // Polls every 20 ms for at most 15 s and stops as soon as the reply changes.
    for (; Clock::now() - start < std::chrono::seconds(15); ++polls) {
        reply = GetStatus(office).reply;
        if (reply != Bytes{0x01}) break;
        ::Sleep(20);
    }
    EXPECT_EQ(reply, Bytes{0x02});
    // The switch may not come before 1000 ms have passed since start, and at least two polls must
    // have seen 0x01, so the count of polls alone does not end the step.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_GE(polls, 2u) << "polls do not end a timed step";

    // With loop = yes the timeline restarts after its last step, so calls = 1 and calls = 2 give
    // AA, BB, BB, over and over.
    const Bytes cycle[] = {{0xAA}, {0xBB}, {0xBB}, {0xAA}, {0xBB}, {0xBB}, {0xAA}};
    for (const Bytes& want : cycle) EXPECT_EQ(GetStatus(looping).reply, want);

    // A printer with no steps answers each poll with kBdErrNoStatus.
    EXPECT_EQ(GetStatus(silent).result, zev::kBdErrNoStatus);
}

TEST_F(BdSimTest, ProbeOptionAnswersTheSizeAsAPositiveResult) {
    Load(std::string("[options]\nprobe = size\n") + kOffice + "[step Office]\nhex = 01 02 03\n");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const BdHandle status = Open("Office", 4);
    DWORD size = 0;
    // With probe = size, the null-buffer probe returns the size, 3, instead of kBdErrMoreData, and
    // also writes it to size.
    EXPECT_EQ(bd.pBDGetStatus(status, nullptr, &size), 3);
    EXPECT_EQ(size, 3u);
    Bytes buffer(4);
    size = 4;
    EXPECT_EQ(bd.pBDGetStatus(status, buffer.data(), &size), 3);
}

TEST_F(BdSimTest, ChannelsOpenWithFreshHandlesOnlyWhileInitialised) {
    Load(kOffice);
    // Before BDInitialize, an open is refused with kBdErrNotInitialized.
    EXPECT_EQ(Open("Office", 4), zev::kBdErrNotInitialized);
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);

    const BdHandle a = Open("Office", zev::kBdChannelNetwork);
    const BdHandle b = Open("USB001", zev::kBdChannelCommand, zev::kBdKindPort);
    const BdHandle c = Open("Office", zev::kBdChannelNetwork);  // a channel may be opened twice
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    // kBdChannelSecondReply is not among Office's three channels.
    EXPECT_EQ(Open("Office", zev::kBdChannelSecondReply), zev::kBdErrUnknownChannel);
    EXPECT_EQ(Open("Nobody", zev::kBdChannelNetwork), zev::kBdErrUnknownPrinter);
    // Kind 7 is neither the printer kind nor the port kind.
    EXPECT_EQ(bd.pBDOpenChannel(7, "Office", 4), zev::kBdErrInvalidArgument);

    EXPECT_EQ(bd.pBDCloseChannel(a), zev::kBdOk);
    // The second close finds the handle gone.
    EXPECT_EQ(bd.pBDCloseChannel(a), zev::kBdErrInvalidHandle);
    const BdHandle d = Open("Office", zev::kBdChannelNetwork);
    EXPECT_GT(d, c);  // handles are not reused

    // Release closes every channel.
    EXPECT_EQ(bd.pBDRelease(), zev::kBdOk);
    // After release the simulator is uninitialised, so a close is refused with
    // kBdErrNotInitialized rather than kBdErrInvalidHandle.
    EXPECT_EQ(bd.pBDRelease(), zev::kBdErrNotInitialized);
    EXPECT_EQ(bd.pBDCloseChannel(b), zev::kBdErrNotInitialized);
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    // After a new BDInitialize, b is unknown: the release closed it.
    EXPECT_EQ(bd.pBDCloseChannel(b), zev::kBdErrInvalidHandle);
}

TEST_F(BdSimTest, CommandsAreAnsweredThroughReceive) {
    // receive_wait_limit = 400 caps every receive wait. The last rule has a match but no reply, so
    // its command is taken but never answered.
    Load(R"(
[options]
receive_wait_limit = 400

[printer Office]
channel = 0x00000004 0x8007
channel = 0x10000005 0x0003
channel = 0x10010003 0x0004

[reply Office]
match = 70 65 01 00 01
reply = "pe:01:"

[reply Office]
prefix = 72 6A
times = 1
reply = "rj:OK;"

[reply Office]
prefix = 72 6A
reply = "rj:BUSY;"

[reply Office]
channel = 4
contains = 73 74 01 00 01
reply_hex = 04 81 00

[reply Office]
match = 65 78
delay = 300
reply = "ex:OK;"

[reply Office]
match = 70 6A 01 00 01
)");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const BdHandle local = Open("Office", zev::kBdChannelCommand);
    const BdHandle network = Open("Office", zev::kBdChannelNetwork);
    const BdHandle statusOnly = Open("Office", zev::kBdChannelStatus10010003);
    ASSERT_GT(local, 0);
    ASSERT_GT(network, 0);

    const Bytes pe = {0x70, 0x65, 0x01, 0x00, 0x01};
    // BDSend returns the number of bytes taken.
    EXPECT_EQ(bd.pBDSend(local, pe.data(), 5), 5);
    DWORD size = 0;
    // The probe reports the reply's 6 bytes, and the reply stays queued for the full read that
    // follows.
    EXPECT_EQ(bd.pBDReceive(local, nullptr, &size, 5000), zev::kBdErrMoreData);
    EXPECT_EQ(size, 6u);
    Poll got = Receive(local, 5000);
    EXPECT_EQ(got.result, 6);
    EXPECT_EQ(got.reply, Text("pe:01:"));

    // The first matching rule with answers left answers.
    const Bytes rj = {0x72, 0x6A, 0x0A, 0x00, 0x00, 0x01, 0x04, 0x03, 0x02, 0x01};
    // The times = 1 rule answers once; after that the next rule with the same prefix answers every
    // time.
    for (const char* want : {"rj:OK;", "rj:BUSY;", "rj:BUSY;"}) {
        EXPECT_EQ(bd.pBDSend(local, rj.data(), static_cast<DWORD>(rj.size())), static_cast<int>(rj.size()));
        EXPECT_EQ(Receive(local, 5000).reply, Text(want));
    }

    // A command inside a longer packet, on the channel its rule names only.
    const Bytes packet = {0x30, 0x31, 0x02, 0x01, 0x00, 0x73, 0x74, 0x01, 0x00, 0x01, 0x05, 0x00};
    // The contains rule finds its bytes at offset 5 of the packet and answers only on the channel
    // it names. The same packet on the local channel gets nothing within 100 ms.
    EXPECT_EQ(bd.pBDSend(network, packet.data(), static_cast<DWORD>(packet.size())), static_cast<int>(packet.size()));
    EXPECT_EQ(Receive(network, 2000).reply, (Bytes{0x04, 0x81, 0x00}));
    EXPECT_EQ(bd.pBDSend(local, packet.data(), static_cast<DWORD>(packet.size())), static_cast<int>(packet.size()));
    EXPECT_EQ(Receive(local, 100).result, zev::kBdErrTimeout);

    // Unanswered, swallowed and empty commands: nothing arrives in time.
    const Bytes pj = {0x70, 0x6A, 0x01, 0x00, 0x01};
    // pj hits the rule with no reply, so nothing arrives; an empty send returns 0 and also brings
    // no reply.
    EXPECT_EQ(bd.pBDSend(local, pj.data(), 5), 5);
    EXPECT_EQ(Receive(local, 100).result, zev::kBdErrTimeout);
    EXPECT_EQ(bd.pBDSend(local, nullptr, 0), 0);
    EXPECT_EQ(Receive(local, 100).result, zev::kBdErrTimeout);

    // A delayed reply misses a short wait and arrives within a longer one.
    const Bytes ex = {0x65, 0x78};
    EXPECT_EQ(bd.pBDSend(local, ex.data(), 2), 2);
    // The delay = 300 reply has not arrived after 20 ms, but the 5000 ms wait gets it.
    EXPECT_EQ(Receive(local, 20).result, zev::kBdErrTimeout);
    EXPECT_EQ(Receive(local, 5000).reply, Text("ex:OK;"));

    // The wait limit of the scenario cuts a long timeout short.
    const auto start = Clock::now();
    // Asks for 600000 ms; the scenario's 400 ms limit ends the wait, and the 60 s bound only
    // checks that the full request was not honoured.
    EXPECT_EQ(Receive(local, 600000).result, zev::kBdErrTimeout);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));

    // Commands need a command channel; null data with a length is refused.
    EXPECT_EQ(bd.pBDSend(statusOnly, pe.data(), 5), zev::kBdErrWrongMode);
    size = 0;
    EXPECT_EQ(bd.pBDReceive(statusOnly, nullptr, &size, 10), zev::kBdErrWrongMode);
    // A null data pointer with a nonzero length is refused, while the earlier null with length 0
    // was accepted.
    EXPECT_EQ(bd.pBDSend(local, nullptr, 5), zev::kBdErrInvalidArgument);
    EXPECT_EQ(bd.pBDSend(999, pe.data(), 5), zev::kBdErrInvalidHandle);
}

TEST_F(BdSimTest, ReceiveCancelAndCloseEndAWaitingReceive) {
    Load("[printer Office]\nchannel = 0x10000005 3\n");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    // Runs the same wait twice, ended first by BDReceiveCancel and then by closing the channel,
    // with a fresh handle in each round.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "cancel");
        const BdHandle channel = Open("Office", zev::kBdChannelCommand);
        ASSERT_GT(channel, 0);
        // Starts at 1, so the check below only passes once the waiter has stored kBdErrCancelled.
        std::atomic<int> result{1};
        std::thread waiter([&] {
            DWORD size = 0;
            result = bd.pBDReceive(channel, nullptr, &size, 60000);
        });
        // The receive's call line comes only when it ends; its wait line says it waits now.
        const bool waiting = WaitForLog("wait: BDReceive on handle " + std::to_string(channel) + " waits");
        EXPECT_TRUE(waiting);
        if (close) {
            EXPECT_EQ(bd.pBDCloseChannel(channel), zev::kBdOk);
        } else {
            EXPECT_EQ(bd.pBDReceiveCancel(channel), zev::kBdOk);
        }
        waiter.join();
        EXPECT_EQ(result.load(), zev::kBdErrCancelled);
        // A cancel is not kept for the next receive.
        if (!close) {
            DWORD size = 0;
            // A new receive with nothing queued times out after 50 ms instead of ending at once as
            // cancelled.
            EXPECT_EQ(bd.pBDReceive(channel, nullptr, &size, 50), zev::kBdErrTimeout);
        }
    }
}

TEST_F(BdSimTest, InjectedResultsHitTheChosenCalls) {
    Load(std::string(kOffice) + R"(
[printer Other]
channel = 4 4
[step Office]
hex = 01

[inject]
call = BDInitialize
nth = 1
result = -1

[inject]
call = BDGetStatus
nth = 3
times = 2
result = -5

[inject]
call = BDOpenChannel
printer = Other
result = -9

[inject]
call = BDGetEnvInfo
result = -12
)");
    // nth = 1 hits only the first BDInitialize, so the second succeeds.
    EXPECT_EQ(bd.pBDInitialize(), -1);
    EXPECT_EQ(bd.pBDInitialize(), zev::kBdOk);

    // The printer = Other filter has no count, so every open of Other is hit, while Office opens
    // normally.
    EXPECT_EQ(Open("Other", 4), -9);
    EXPECT_EQ(Open("Other", 4), -9);
    const BdHandle office = Open("Office", 4);
    ASSERT_GT(office, 0);

    // Calls 1 and 2 are one full poll, 3 and 4 are hit, 5 and 6 are the next full poll.
    const int expected[] = {zev::kBdErrMoreData, 1, -5, -5, zev::kBdErrMoreData, 1};
    for (size_t i = 0; i < std::size(expected); ++i) {
        BYTE buffer[2] = {};
        // Even i makes a probe with a null buffer and size 0; odd i makes a full read with 2 bytes
        // of room for the 1-byte step. nth counts every call of the entry point, probes included.
        DWORD size = (i % 2 == 0) ? 0 : 2;
        EXPECT_EQ(bd.pBDGetStatus(office, (i % 2 == 0) ? nullptr : buffer, &size), expected[i]) << "call " << i + 1;
    }

    DWORD size = 0;
    // BDGetEnvInfo is looked up on its own by export name.
    const auto getEnvInfo = zev::BdLookup<zev::PfnBDGetEnvInfo>(m_library.Get(), zev::kBdExportGetEnvInfo);
    ASSERT_NE(getEnvInfo, nullptr);
    EXPECT_EQ(getEnvInfo(nullptr, &size), -12);
    // Call 3 is a probe, hence buffer=null, size=0, and the injected result carries the [injected]
    // marker.
    EXPECT_TRUE(LogHas("BDGetStatus(handle=" + std::to_string(office) + ", buffer=null, size=0) = -5 [injected]"));
}

TEST_F(BdSimTest, InjectedHangDelaysOnlyItsOwnCall) {
    // The hang lasts until the test releases it (the time is only a backstop), so nothing here
    // depends on how fast the machine is.
    const std::string release = "ZevSimTestHangRelease" + std::to_string(::GetCurrentProcessId());
    // Manual-reset event, created unsignalled; the scenario's release key passes its name to the
    // simulator.
    const zev::ScopedHandle released(::CreateEventA(nullptr, TRUE, FALSE, release.c_str()));
    ASSERT_TRUE(released);
    Load(std::string(kOffice) + R"(
[step Office]
hex = 01
[inject]
call = BDGetDeviceID
nth = 1
hang = 60000
release = )" + release + "\n");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    const BdHandle status = Open("Office", 4);

    std::atomic<bool> done{false};
    int result = 0;
    DWORD size = 0;
    std::thread hung([&] {
        result = bd.pBDGetDeviceID(zev::kBdKindPrinter, "Office", nullptr, &size);
        done = true;
    });
    // The log line shows the hang has begun, so the poll below really runs while it hangs.
    EXPECT_TRUE(WaitForLog("inject: BDGetDeviceID hangs 60000 ms or until event " + release));
    // Other calls go on while one hangs.
    EXPECT_EQ(GetStatus(status).reply, Bytes{0x01});
    EXPECT_FALSE(done.load());
    ::SetEvent(released.Get());
    hung.join();

    // Once released, the call runs normally: the log shows it as -4 with size=33, the ID length
    // plus terminator.
    EXPECT_EQ(result, zev::kBdErrMoreData);  // after the hang the call is made
    EXPECT_EQ(size, sizeof("MFG:ORVIK;CMD:BDC,D4;MDL:ZX-100;"));
    EXPECT_TRUE(LogHas("BDGetDeviceID(kind=1, printer=\"Office\", buffer=null, size=0) = -4 size=33 [hang released]"));

    // Only the first call hangs: the second is logged without a hang.
    ::ResetEvent(released.Get());
    bd.pBDGetDeviceID(zev::kBdKindPrinter, "Office", nullptr, &size);
    const std::vector<std::string> lines = LogLines();
    // Exactly one inject line, because nth = 1 covers only the first call.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("inject: BDGetDeviceID") != std::string::npos; }),
              1);
    // The second call went in with the size=33 left by the first and carries no hang marker.
    EXPECT_EQ(lines.back(), "BDGetDeviceID(kind=1, printer=\"Office\", buffer=null, size=33) = -4 size=33");
}

TEST_F(BdSimTest, InjectedFaultIsAStructuredAccessViolation) {
    Load(std::string(kOffice) + R"(
[step Office]
hex = 01
[inject]
call = BDGetStatus
nth = 2
fault = access_violation
[inject]
call = BDOpenChannel
hang = 100
fault = access_violation
times = 1
)");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);

    DWORD code = 0;
    // The open rule first hangs 100 ms and then faults; times = 1 limits it to this open, so the
    // next one succeeds.
    EXPECT_TRUE(RaisesFault([&] { bd.pBDOpenChannel(zev::kBdKindPrinter, "Office", 4); }, &code));
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    const BdHandle status = Open("Office", 4);
    ASSERT_GT(status, 0);

    DWORD size = 0;
    int result = 0;
    // This is call 1 of BDGetStatus, not the nth = 2 one, so it returns normally and sets size to
    // 1.
    EXPECT_FALSE(RaisesFault([&] { result = bd.pBDGetStatus(status, nullptr, &size); }, &code));
    EXPECT_EQ(result, zev::kBdErrMoreData);
    EXPECT_TRUE(RaisesFault([&] { bd.pBDGetStatus(status, nullptr, &size); }, &code));
    EXPECT_EQ(code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));

    // The simulator is sound after the fault: later calls from this and other threads work.
    EXPECT_EQ(GetStatus(status).reply, Bytes{0x01});
    Poll other;
    std::thread([&] { other = GetStatus(status); }).join();
    EXPECT_EQ(other.reply, Bytes{0x01});
    // The faulting call is logged with size=1, the value the previous call left, and 'access
    // violation' in place of a result.
    EXPECT_TRUE(LogHas("BDGetStatus(handle=" + std::to_string(status) +
                       ", buffer=null, size=1) = access violation [injected]"));
    EXPECT_TRUE(LogHas("BDOpenChannel(kind=1, printer=\"Office\", channel=0x00000004) = access violation "
                       "[hung 100 ms, injected]"));
}

TEST_F(BdSimTest, LogShowsEveryCallWithArgumentsAndResults) {
    Load(std::string(kOffice) + R"(
[step Office]
hex = 40 41
[reply Office]
match = 01 02
reply = "ok"
)");
    // Made before BDInitialize and with a null size pointer; it is logged like any other call.
    bd.pBDGetStatus(1, nullptr, nullptr);
    bd.pBDInitialize();
    DWORD size = 0;
    bd.pBDGetAvailableChannel(zev::kBdKindPort, "USB001", nullptr, &size);
    Bytes channels(size + 1);
    size += 1;
    bd.pBDGetAvailableChannel(zev::kBdKindPort, "USB001", channels.data(), &size);
    size = 0;
    bd.pBDGetDeviceID(zev::kBdKindPrinter, "Office", nullptr, &size);
    std::vector<char> id(size + 1);
    size += 1;
    bd.pBDGetDeviceID(zev::kBdKindPrinter, "Office", id.data(), &size);
    // A name with a high byte, a tab and quotes; the log writes each of those bytes as a \xHH
    // escape.
    bd.pBDGetDeviceID(zev::kBdKindPrinter, "Caf\xE9\t\"x\"", nullptr, &size);
    const BdHandle status = Open("Office", 4);
    const BdHandle command = Open("Office", zev::kBdChannelCommand);
    GetStatus(status);
    const Bytes cmd = {0x01, 0x02};
    bd.pBDSend(command, cmd.data(), 2);
    Receive(command, 5000);
    size = 0;
    bd.pBDReceive(command, nullptr, &size, 10);
    bd.pBDReceiveCancel(command);
    bd.pBDSetOption(command, 3, nullptr, 0);
    size = 5;
    // BDGetOption is logged writing 0 back into the size of 5.
    bd.pBDGetOption(command, 4, nullptr, &size);
    bd.pBDCloseChannel(command);
    bd.pBDCloseChannel(status);
    bd.pBDRelease();

    const std::vector<std::string> expected = {
        "BDGetStatus(handle=1, buffer=null, size=null) = -3",
        "BDInitialize() = 0",
        "BDGetAvailableChannel(kind=0, printer=\"USB001\", buffer=null, size=0) = -4 size=24",
        "BDGetAvailableChannel(kind=0, printer=\"USB001\", buffer=set, size=25) = 3 size=24 "
        "channels=0x00000004/0004 0x10000005/0003 0x10010003/8004",
        "BDGetDeviceID(kind=1, printer=\"Office\", buffer=null, size=0) = -4 size=33",
        "BDGetDeviceID(kind=1, printer=\"Office\", buffer=set, size=34) = 0 size=33 "
        "id=\"MFG:ORVIK;CMD:BDC,D4;MDL:ZX-100;\"",
        "BDGetDeviceID(kind=1, printer=\"Caf\\xE9\\x09\\x22x\\x22\", buffer=null, size=33) = -5",
        "BDOpenChannel(kind=1, printer=\"Office\", channel=0x00000004) = 1 mode=0004",
        "BDOpenChannel(kind=1, printer=\"Office\", channel=0x10000005) = 2 mode=0003",
        "BDGetStatus(handle=1, buffer=null, size=0) = -4 size=2 step=9",
        "BDGetStatus(handle=1, buffer=set, size=3) = 2 size=2 step=9 reply=40 41",
        "BDSend(handle=2, data=01 02, length=2) = 2 rule=11 queued=2",
        "BDReceive(handle=2, buffer=null, size=0, timeout=5000) = -4 size=2",
        "BDReceive(handle=2, buffer=set, size=3, timeout=5000) = 2 size=2 reply=6F 6B",
        "BDReceive(handle=2, buffer=null, size=0, timeout=10) = -10",
        "BDReceiveCancel(handle=2) = 0",
        "BDSetOption(handle=2, option=3, value=null, size=0) = 0",
        "BDGetOption(handle=2, option=4, value=null, size=5) = 0 size=0",
        "BDCloseChannel(handle=2) = 0",
        "BDCloseChannel(handle=1) = 0",
        "BDRelease() = 0",
    };
    std::vector<std::string> calls;
    for (const std::string& line : LogLines()) {
        // Keeps only call lines, leaving out the simulator's other lines such as its scenario
        // report.
        if (line.rfind("BD", 0) == 0) calls.push_back(line);
    }
    EXPECT_EQ(calls, expected);
    ASSERT_FALSE(LogLines().empty());
    // The log opens with a scenario line written before any call.
    EXPECT_EQ(LogLines().front().rfind("scenario: ", 0), 0u);

    // Every line carries its sequence number, the time since load and the calling thread.
    const std::vector<std::string> raw = RawLogLines();
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned long long sequence = 0, ms = 0;
        unsigned long thread = 0;
        // Every call ran on the test thread, so each thread field is this thread's id, and
        // sequence numbers run from 1 without gaps.
        ASSERT_EQ(std::sscanf(raw[i].c_str(), "%llu %llu %lu ", &sequence, &ms, &thread), 3) << raw[i];
        EXPECT_EQ(sequence, i + 1);
        EXPECT_EQ(thread, ::GetCurrentThreadId());
    }
}

TEST_F(BdSimTest, ConcurrentCallsAreServedAndLoggedWhole) {
    Load(std::string(kOffice) + R"(
[step Office]
calls = 60
hex = 0A 0A 0A 0A
[step Office]
hex = 0B 0B 0B 0B
)");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    constexpr int kThreads = 4;
    // 4 threads of 30 polls make 120 polls; the first step's 60 full polls go to whichever polls
    // reach it first, since probes use up no step.
    constexpr int kPolls = 30;
    std::atomic<int> first{0}, second{0}, other{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            const BdHandle channel = Open("Office", 4);  // each thread has its own handle
            for (int i = 0; i < kPolls; ++i) {
                const Poll p = GetStatus(channel);
                if (p.reply == Bytes(4, 0x0A)) {
                    ++first;
                } else if (p.reply == Bytes(4, 0x0B)) {
                    ++second;
                } else {
                    ++other;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(first.load(), 60);  // exactly the step's polls, whichever thread made them
    EXPECT_EQ(second.load(), kThreads * kPolls - 60);

    int statusLines = 0;
    const std::vector<std::string> raw = RawLogLines();
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned long long sequence = 0;
        ASSERT_EQ(std::sscanf(raw[i].c_str(), "%llu ", &sequence), 1) << raw[i];
        // Sequence numbers stay consecutive across lines written from different threads.
        EXPECT_EQ(sequence, i + 1);
        if (raw[i].find("BDGetStatus(") != std::string::npos) {
            ++statusLines;
            // A second BDGetStatus( on one line would mean two threads' lines were interleaved.
            EXPECT_EQ(raw[i].find("BDGetStatus(", raw[i].find("BDGetStatus(") + 1), std::string::npos) << raw[i];
        }
    }
    // Each poll writes two lines, probe and full read: 2 × 4 × 30 = 240.
    EXPECT_EQ(statusLines, 2 * kThreads * kPolls);
}

TEST_F(BdSimTest, BadScenarioLinesAreReportedAndTheRestServes) {
    std::string scenario = std::string(kOffice) +  // lines 1..7
                           "this line has no equals sign\n"          // 8
                           "[printer Office]\n"                      // 9: defined twice
                           "channel = 9 9\n"                         // 10: ignored with its section
                           "[weather]\n"                             // 11
                           "[step Office\n"                          // 12
                           "[step Office]\n"                         // 13
                           "status = 300\n"                          // 14: not a byte
                           "ink = 1 2\n"                             // 15: too few values
                           "colour = 4\n"                            // 16: unknown key
                           "hex = 4\n"                               // 17: odd digit count
                           "status = 2\n"                            // 18
                           "[step Office]\n"                         // 19: mixes kinds
                           "hex = 01\n"                              // 20
                           "result = -17\n"                          // 21
                           "[step Nobody]\n"                         // 22
                           "hex = 01\n"                              // 23
                           "[step Office]\n"                         // 24: nothing in it
                           "[step Office]\n"                         // 25
                           "result = 5\n"                            // 26: a result is 0 or negative
                           "text = \"unterminated\n"                 // 27
                           "hex = 02\n"                              // 28
                           "[inject]\n"                              // 29
                           "call = BDFrobnicate\n"                   // 30
                           "[inject]\n"                              // 31: no action
                           "call = BDSend\n"                         // 32
                           "[reply Office]\n"                        // 33
                           "match = 01\n"                            // 34
                           "prefix = 02\n"                           // 35: two match keys
                           "\x01\xFF\xFE garbage @ bytes\n"        // 36: holds a NUL
                           "[printer]\n"                             // 37: no name
                           "[options]\n"                             // 38
                           "probe = maybe\n"                         // 39
                           "receive_wait_limit = -5\n"               // 40
                           "[printer Second]\n"                      // 41
                           "channel = 4\n"                           // 42: no mode
                           "channel = 0x100000000 4\n"               // 43: too large
                           "loop = perhaps\n";                       // 44
    scenario[scenario.find("garbage @") + 8] = '\0';
    scenario += std::string(5000, 'x') + "\n";                        // 45
    scenario += "key = \"bad \\q escape\"\n";                         // 46: key in [printer Second]
    Load(scenario);
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);

    // Each bad line must be reported with its own line number.
    const int badLines[] = {8,  9,  11, 12, 14, 15, 16, 17, 19, 22, 24, 26, 27, 29,
                            30, 31, 33, 36, 37, 39, 40, 42, 43, 44, 45, 46};
    for (const int line : badLines) {
        EXPECT_TRUE(LogHas("scenario: line " + std::to_string(line) + ": ")) << "line " << line;
    }
    for (const int line : {1, 10, 13, 18, 20, 21, 25, 28, 34, 35, 41}) {
        EXPECT_FALSE(LogHas("scenario: line " + std::to_string(line) + ": ")) << "line " << line;
    }

    // The good parts still serve: the first printer's channels and the step of lines 13..18
    // (the one of lines 25..28 follows it).
    const BdHandle status = Open("Office", 4);
    ASSERT_GT(status, 0);
    zev::PrinterFields fields;
    fields.status = 2;
    EXPECT_EQ(GetStatus(status).reply, zev::EncodeBinaryStatus(fields));
    // Office keeps the channels of its first definition; channel 9 belonged to the rejected second
    // one.
    EXPECT_EQ(Open("Office", 9), zev::kBdErrUnknownChannel);
    EXPECT_EQ(Open("Second", 4), zev::kBdErrUnknownChannel);  // known, but without channels
}

TEST_F(BdSimTest, MissingScenarioLeavesNoPrinters) {
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", (m_folder + L"\\missing.scenario").c_str());
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", m_logPath.c_str());
    // The variable names a file that does not exist; the library still loads and initialises, but
    // it knows no printers.
    LoadFrom(BinFolder() + L"bdapi.dll");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    DWORD size = 0;
    EXPECT_EQ(bd.pBDGetAvailableChannel(zev::kBdKindPrinter, "Office", nullptr, &size), zev::kBdErrUnknownPrinter);
    EXPECT_TRUE(LogHas("scenario: cannot read "));
}

TEST_F(BdSimTest, ScenarioBesideTheLibraryIsReadWithoutTheVariable) {
    // A copy of the library in the test folder, with its scenario beside it naming a relative log.
    const std::wstring dll = m_folder + L"\\bdapi.dll";
    const std::wstring beside = m_folder + L"\\bdapi.scenario";
    const std::wstring log = m_folder + L"\\beside.log";
    // Listed so TearDown deletes them after unloading the copied library.
    m_created = {dll, beside, log};
    ASSERT_TRUE(::CopyFileW((BinFolder() + L"bdapi.dll").c_str(), dll.c_str(), FALSE));
    ASSERT_TRUE(zev::test::WriteRaw(beside, std::string("[options]\nlog = beside.log\n") + kOffice));
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", nullptr);
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_LOG", nullptr);
    // With both variables cleared, the copy reads bdapi.scenario from its own folder, and the
    // relative log name from [options] lands in that folder too.
    LoadFrom(dll);
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    EXPECT_GT(Open("Office", 4), 0);
    Unload();
    EXPECT_NE(zev::test::ReadAll(log).find("BDOpenChannel(kind=1, printer=\"Office\", channel=0x00000004) = 1"),
              std::string::npos);
}

TEST_F(BdSimTest, ReloadingTheLibraryStartsAFreshSimulator) {
    Load(std::string(kOffice) + "[step Office]\ncalls = 1\nhex = 01\n[step Office]\nhex = 02\n");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    BdHandle status = Open("Office", 4);
    EXPECT_EQ(GetStatus(status).reply, Bytes{0x01});
    EXPECT_EQ(GetStatus(status).reply, Bytes{0x02});
    // Unload checks that the module is really gone, so the load below starts from nothing.
    Unload();
    LoadFrom(BinFolder() + L"bdapi.dll");
    ASSERT_EQ(bd.pBDInitialize(), zev::kBdOk);
    status = Open("Office", 4);
    // In the fresh simulator, handles restart at 1 and the timeline restarts at its first step.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(GetStatus(status).reply, Bytes{0x01});
}

}  // namespace
