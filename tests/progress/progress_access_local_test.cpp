// The progress interface access in local mode: the library stand-in loaded from the program's
// folder and bound by ordinal, driven by its script, its call log read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "progress/progress_access.h"
#include "progress_test_support.h"

namespace {

using zev::CProgressAccess;
using zevtest::CountOf;
using zevtest::ProgressLibScript;

constexpr wchar_t kLibrary[] = L"progresslib.dll";
constexpr wchar_t kPrinter[] = L"ZevPrg Local Printer";
constexpr wchar_t kPort[] = L"USB001";

const char kTwoJobs[] =
    "job 7 101\n"
    "job 9 102\n"
    "item 101 23 text Quarterly report\n"
    "item 101 101 u32 0x4\n"
    "item 101 103 u32 3 10\n";

TEST(ProgressAccessLocal, LoadsTheLibraryFromTheProgramFolderAndFreesIt) {
    ProgressLibScript script(kTwoJobs);
    CProgressAccess access;
    EXPECT_EQ(access.GetMode(), CProgressAccess::kModeNone);
    // A non-zero result is the instance that Free later takes back.
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kPrinter, 7, nullptr);
    ASSERT_NE(instance, 0u);
    EXPECT_EQ(access.GetMode(), CProgressAccess::kModeLocal);
    const std::wstring path = zevtest::ProgramFolder() + kLibrary;
    // The instance is the module handle of the library at the program folder's full path.
    EXPECT_EQ(reinterpret_cast<HMODULE>(instance), ::GetModuleHandleW(path.c_str()));
    EXPECT_EQ(access.OVMA_Free(instance), 1u);
    // After Free, looking the module up by full path fails, so no reference to it is left in the
    // process.
    EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
    // After the free nothing reaches the library any more.
    EXPECT_EQ(access.OVMA_Test(1), 0u);
}

TEST(ProgressAccessLocal, LibrariesThatMayNotBeUsedCountAsAbsent) {
    ProgressLibScript script(kTwoJobs);
    // Every entry must be refused: a library missing an export, a file that does not exist, names
    // with a directory part, the empty string and null.
    const wchar_t* const names[] = {
        L"progresslib_partial.dll",        // lacks one ordinal
        L"zev_no_such_progress_lib.dll",   // not there
        L"..\\bin\\progresslib.dll",       // a path, not a file name
        L"C:\\windows\\progresslib.dll",
        L"",
        nullptr,
    };
    for (const wchar_t* name : names) {
        CProgressAccess access;
        // The streamed name shows which entry failed; null is printed as a placeholder.
        EXPECT_EQ(access.OVMA_Load(name, kPrinter, 7, nullptr), 0u) << (name != nullptr ? name : L"(null)");
        const DWORD job = 7;
        // After a refused load, Open gives 0 without reaching any library.
        EXPECT_EQ(access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job)), 0u);
    }
    EXPECT_EQ(CountOf(script.Log(), "Open"), 0u);
}

// With nothing loaded, every entry point, Free included, returns 0 instead of calling through an
// empty binding.
TEST(ProgressAccessLocal, CallsWithoutALoadGiveZero) {
    CProgressAccess access;
    const DWORD job = 7;
    DWORD value = 0;
    DWORD needed = 0;
    EXPECT_EQ(access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job)), 0u);
    EXPECT_EQ(access.OVMA_Test(1), 0u);
    EXPECT_EQ(access.OVMA_GetCurrentJob(1), 0u);
    EXPECT_EQ(access.OVMA_TestJob(1, 101), 0u);
    EXPECT_EQ(access.OVMA_GetJobInfo(1, 101, 3, &value, sizeof(value), &needed), 0u);
    EXPECT_EQ(access.OVMA_SetJobInfo(1, 101, 201, &value), 0u);
    EXPECT_EQ(access.OVMA_Close(1), 0u);
    EXPECT_EQ(access.OVMA_Free(1), 0u);
}

TEST(ProgressAccessLocal, OpensWithTheRegisteredJobsInTurnAndFollowsTheJob) {
    ProgressLibScript script(kTwoJobs);
    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kPrinter, 5, nullptr);
    ASSERT_NE(instance, 0u);

    // Job 5 is unknown to the interface; job 7 gives a handle.
    const DWORD registered[] = {5, 7};
    // The job numbers are tried in turn and the first non-zero handle is kept. The script has no
    // job 5, so Open logs it with result 0, and then job 7 succeeds.
    DWORD handle = 0;
    for (DWORD job : registered) {
        handle = access.OVMA_Open(kPrinter, kPort, 2, &job, sizeof(job));
        if (handle != 0) break;
    }
    ASSERT_NE(handle, 0u);
    // The access keeps the open handle, readable through InterfaceHandle until Close.
    EXPECT_EQ(access.InterfaceHandle(), handle);
    std::string log = script.Log();
    EXPECT_NE(log.find("Open printer=ZevPrg Local Printer port=USB001 level=2 job=5 -> 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Open printer=ZevPrg Local Printer port=USB001 level=2 job=7 -> " + std::to_string(handle)),
              std::string::npos)
        << log;

    EXPECT_NE(access.OVMA_Test(handle), 0u);
    const DWORD jobId = access.OVMA_GetCurrentJob(handle);
    // The script maps printer job 7 to interface job 101.
    EXPECT_EQ(jobId, 101u);
    DWORD winJob = 0;
    DWORD needed = 0;
    // WINJOBID gives back the printer job number 7, and needed reports the 4 bytes of a DWORD.
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_WINJOBID, &winJob, sizeof(winJob), &needed), 0u);
    EXPECT_EQ(winJob, 7u);
    EXPECT_EQ(needed, 4u);

    access.OVMA_StartProgress(handle, jobId);
    EXPECT_NE(access.OVMA_TestJob(handle, jobId), 0u);
    // The buffer is sized to the largest string item the interface defines.
    wchar_t document[zev::kOvmStringItemBytes / sizeof(wchar_t)] = {};
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_DOCUMENT, document, sizeof(document), &needed),
              0u);
    EXPECT_STREQ(document, L"Quarterly report");
    DWORD progress[2] = {};
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_PROGRESS, progress, sizeof(progress), &needed),
              0u);
    // The two values of the item 103 line come back as a DWORD pair, 3 of 10.
    EXPECT_EQ(progress[0], 3u);
    EXPECT_EQ(progress[1], 10u);
    // An item the job does not have.
    DWORD extra = 0;
    // Job 101 has no line for EXTRA, so the read returns 0.
    EXPECT_EQ(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_EXTRA, &extra, sizeof(extra), &needed), 0u);

    // Writes reach the library with their values.
    const DWORD reason = 0x10000;
    const DWORD command = 3;
    EXPECT_NE(access.OVMA_SetJobInfo(handle, jobId, zev::OVM_JOBINFO_DELREASON, &reason), 0u);
    EXPECT_NE(access.OVMA_SetJobInfo(handle, jobId, zev::OVM_JOBINFO_COMMAND, &command), 0u);
    access.OVMA_EndProgress(handle, jobId);
    // After EndProgress the job no longer tests as in progress.
    EXPECT_EQ(access.OVMA_TestJob(handle, jobId), 0u);

    access.OVMA_Close(handle);
    // Close clears the stored handle.
    EXPECT_EQ(access.InterfaceHandle(), 0u);
    EXPECT_EQ(access.OVMA_Free(instance), 1u);

    log = script.Log();
    const std::string h = std::to_string(handle);
    // Each search starts at the previous match, so these lines must appear in this order; the
    // reason write (item 202) comes before the command write (item 201).
    const char* const expectedInOrder[] = {
        "StartProgress handle=",
        "GetJobInfo handle=",
        "SetJobInfo handle=" /* reason */,
        "item=202 value=0x10000 -> 1",
        "item=201 value=0x3 -> 1",
        "EndProgress handle=",
        "Close handle=",
    };
    size_t at = 0;
    for (const char* line : expectedInOrder) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    // Close reached the library exactly once for this handle; Free did not close it again.
    EXPECT_EQ(CountOf(log, "Close handle=" + h), 1u) << log;
}

TEST(ProgressAccessLocal, TextItemsAreReadOnlyWithinTheBuffer) {
    // 70 characters do not fit a 130-byte buffer: the stand-in cuts and terminates; a text
    // delivered without a terminator is not accepted.
    const std::string longName(70, 'D');
    ProgressLibScript script("job 7 101\n"
                             "item 101 23 text " + longName + "\n"
                             "item 101 24 hex " + std::string(16, '4') + "\n");
    CProgressAccess access;
    ASSERT_NE(access.OVMA_Load(kLibrary, kPrinter, 7, nullptr), 0u);
    const DWORD job = 7;
    const DWORD handle = access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job));
    ASSERT_NE(handle, 0u);

    wchar_t text[65];
    // The 0xAB fill shows that the terminator comes from the call, not from a zeroed array.
    std::memset(text, 0xAB, sizeof(text));
    DWORD needed = 0;
    EXPECT_NE(access.OVMA_GetJobInfo(handle, 101, zev::OVM_JOBINFO_DOCUMENT, text, 130, &needed), 0u);
    EXPECT_EQ(std::wstring(text), std::wstring(64, L'D'));
    EXPECT_EQ(needed, 142u);

    // Eight bytes of 0x44 fill the buffer given completely with no terminator.
    wchar_t raw[4];
    // A read that leaves the text unterminated counts as failed, so the caller is never handed an
    // open-ended string.
    EXPECT_EQ(access.OVMA_GetJobInfo(handle, 101, zev::OVM_JOBINFO_PAPERSOURCE, raw, sizeof(raw), &needed), 0u);
    // The same bytes in a larger, zeroed buffer are terminated by the zeros that follow.
    wchar_t roomy[8] = {};
    // roomy gives 16 bytes, so the 8 delivered bytes are followed by zeros that end the text.
    EXPECT_NE(access.OVMA_GetJobInfo(handle, 101, zev::OVM_JOBINFO_PAPERSOURCE, roomy, sizeof(roomy), &needed), 0u);
}

TEST(ProgressAccessLocal, AFaultInsideTheLibraryGivesZeroAndTheProcessLivesOn) {
    ProgressLibScript script("job 7 101\n"
                             "fault Test\n"
                             "fault GetJobInfo\n");
    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kPrinter, 7, nullptr);
    ASSERT_NE(instance, 0u);
    const DWORD job = 7;
    const DWORD handle = access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job));
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(access.OVMA_Test(handle), 0u);
    DWORD value = 0;
    DWORD needed = 0;
    EXPECT_EQ(access.OVMA_GetJobInfo(handle, 101, zev::OVM_JOBINFO_WINJOBID, &value, sizeof(value), &needed), 0u);
    // The calls that do not fault still reach the library.
    EXPECT_EQ(access.OVMA_GetCurrentJob(handle), 101u);
    access.OVMA_Close(handle);
    EXPECT_EQ(access.OVMA_Free(instance), 1u);
    const std::string log = script.Log();
    EXPECT_NE(log.find("Test fault"), std::string::npos) << log;
    EXPECT_NE(log.find("GetJobInfo fault"), std::string::npos) << log;
}

TEST(ProgressAccessLocal, DestructionClosesAnOpenHandleThenFreesTheLibrary) {
    ProgressLibScript script(kTwoJobs);
    DWORD handle = 0;
    {
        CProgressAccess access;
        ASSERT_NE(access.OVMA_Load(kLibrary, kPrinter, 9, nullptr), 0u);
        const DWORD job = 9;
        handle = access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job));
        ASSERT_NE(handle, 0u);
    }
    const std::wstring path = zevtest::ProgramFolder() + kLibrary;
    // The module is gone and the log holds one Close for the handle, so the destructor closed it
    // before freeing the library.
    EXPECT_EQ(::GetModuleHandleW(path.c_str()), nullptr);
    EXPECT_EQ(CountOf(script.Log(), "Close handle=" + std::to_string(handle)), 1u);
}

TEST(ProgressAccessLocal, WaitFlagsOfTheStandInChangeAfterReadsAndAcknowledgements) {
    // Job 101 starts with 0x2000 pending. 0x4 appears once 0x2000 is acknowledged, and 0x80000000
    // joins on the third read.
    ProgressLibScript script("job 7 101\n"
                             "wait 101 0x2000\n"
                             "wait 101 0x4 afterack 0x2000\n"
                             "wait 101 0x80000000 after 3\n");
    CProgressAccess access;
    ASSERT_NE(access.OVMA_Load(kLibrary, kPrinter, 7, nullptr), 0u);
    const DWORD job = 7;
    const DWORD handle = access.OVMA_Open(kPrinter, kPort, 1, &job, sizeof(job));
    ASSERT_NE(handle, 0u);
    // Each call reads the wait flags once. It starts from all ones, so a read that wrote nothing
    // would show.
    auto flags = [&] {
        DWORD value = 0xFFFFFFFF;
        DWORD needed = 0;
        EXPECT_NE(access.OVMA_GetJobInfo(handle, 101, zev::OVM_JOBINFO_WAITFLAG, &value, sizeof(value), &needed), 0u);
        return value;
    };
    EXPECT_EQ(flags(), 0x2000u);
    const DWORD ack = 0x2000;
    EXPECT_NE(access.OVMA_SetJobInfo(handle, 101, zev::OVM_JOBINFO_WAITFLAG, &ack), 0u);
    EXPECT_EQ(flags(), 0x4u);
    // On the third read the "after 3" line adds 0x80000000 to the 0x4 still pending, giving
    // 0x80000004.
    EXPECT_EQ(flags(), 0x80000004u);
    // The acknowledgement is logged as a write of item 203.
    EXPECT_NE(script.Log().find("item=203 value=0x2000 -> 1"), std::string::npos);
}

}  // namespace
