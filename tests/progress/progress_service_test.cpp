// The progress interface access in remote mode: the mode choice, the binding strings, the data
// lengths sent, and calls end to end over local RPC against the service stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "comm/progress_mode.h"
#include "comm/progress_service_client.h"
#include "foundation/os_version.h"
#include "foundation/scoped_handle.h"
#include "progress/progress_access.h"
#include "progress_test_support.h"

namespace {

using zev::CProgressAccess;
using zevtest::CountOf;
using zevtest::ProgressLibScript;
using zevtest::ProgressServiceProcess;

// The version is fixed at construction. The tests install it with ScopedOsVersionSource, so the
// mode choice sees the chosen platform.
class FakeOsVersion : public zev::OsVersionSource {
public:
    explicit FakeOsVersion(zev::OsVersion version) : m_version(version) {}
    zev::OsVersion Get() const override { return m_version; }

private:
    zev::OsVersion m_version;
};

// Each answer comes from a public field that a test can change. An empty value, or one too long
// for outChars, fails the query. settingReads counts every despooling query, even one with no
// setting, so a test can see whether the setting was consulted.
class FakeModeSource : public zev::CProgressModeSource {
public:
    std::wstring dataType = L"NT EMF 1.008";
    bool hasSetting = true;
    DWORD setting = 1;
    std::wstring computerName = L"ZEVHOST";
    mutable int settingReads = 0;

    bool GetJobDataType(const wchar_t*, DWORD, wchar_t* out, size_t outChars) const override {
        // size() >= outChars keeps room for the terminator that wcscpy also writes.
        if (dataType.empty() || dataType.size() >= outChars) return false;
        std::wcscpy(out, dataType.c_str());
        return true;
    }
    bool GetEmfDespoolingSetting(const wchar_t*, DWORD* value) const override {
        ++settingReads;
        if (!hasSetting) return false;
        *value = setting;
        return true;
    }
    bool GetLocalComputerName(wchar_t* out, size_t outChars) const override {
        if (computerName.empty() || computerName.size() >= outChars) return false;
        std::wcscpy(out, computerName.c_str());
        return true;
    }
};

// NT 6.1, NT 5.1 and 9x 4.10 are the three version cases the mode test tells apart.
constexpr zev::OsVersion kWindows7{zev::OsPlatform::WinNT, 6, 1};
constexpr zev::OsVersion kWindowsXp{zev::OsPlatform::WinNT, 5, 1};
constexpr zev::OsVersion kWindows98{zev::OsPlatform::Win9x, 4, 10};

// Remote mode needs the NT family, a name of the form \\server\printer with a non-empty server and
// a printer part, and the NT EMF data type. A RAW or empty type, a local name, an empty server or
// a missing printer part all give local mode, and none of them reads the setting. On version 6 the
// despooling value must then be exactly 1, while 0, 2 or an absent value give local mode. On
// version 5 the value is never read and remote mode is chosen.
TEST(ProgressMode, RemoteOnlyForAServerPrinterWhoseEmfJobIsDespooledOnTheServer) {
    struct Case {
        const char* what;
        zev::OsVersion os;
        const wchar_t* printer;
        const wchar_t* dataType;
        bool hasSetting;
        DWORD setting;
        bool remote;
        bool settingRead;
    };
    const Case cases[] = {
        {"shared EMF printer", kWindows7, L"\\\\srv\\Photo", L"NT EMF 1.008", true, 1, true, true},
        {"RAW job on a shared printer", kWindows7, L"\\\\srv\\Photo", L"RAW", true, 1, false, false},
        {"no data type", kWindows7, L"\\\\srv\\Photo", L"", true, 1, false, false},
        {"local printer", kWindows7, L"Photo", L"NT EMF 1.008", true, 1, false, false},
        {"empty server", kWindows7, L"\\\\\\Photo", L"NT EMF 1.008", true, 1, false, false},
        {"server without printer part", kWindows7, L"\\\\srv", L"NT EMF 1.008", true, 1, false, false},
        {"despooling off", kWindows7, L"\\\\srv\\Photo", L"NT EMF 1.008", true, 0, false, true},
        {"despooling setting 2", kWindows7, L"\\\\srv\\Photo", L"NT EMF 1.008", true, 2, false, true},
        {"no despooling value", kWindows7, L"\\\\srv\\Photo", L"NT EMF 1.008", false, 0, false, true},
        {"version 5 never reads the setting", kWindowsXp, L"\\\\srv\\Photo", L"NT EMF 1.008", false, 0, true, false},
        {"not the NT family", kWindows98, L"\\\\srv\\Photo", L"NT EMF 1.008", true, 1, false, false},
        {"no printer name", kWindows7, nullptr, L"NT EMF 1.008", true, 1, false, false},
    };
    for (const Case& c : cases) {
        FakeOsVersion os(c.os);
        zev::ScopedOsVersionSource osScope(os);
        FakeModeSource source;
        source.dataType = c.dataType;
        source.hasSetting = c.hasSetting;
        source.setting = c.setting;
        zev::ScopedProgressModeSource sourceScope(source);
        EXPECT_EQ(zev::ShouldUseProgressService(c.printer, 12), c.remote) << c.what;
        EXPECT_EQ(source.settingReads > 0, c.settingRead) << c.what;
    }
}

// An empty server, ".", or a server equal to the local name gives ncalrpc: and ignores the
// service. Any other server gets a named-pipe binding on that server: with a null or empty service
// the pipe is the default one, and otherwise it is named after the service. The comparison is
// case-sensitive, so zevhost against ZEVHOST counts as another computer, and an empty local name
// matches no server.
TEST(ProgressServiceBinding, LocalRpcForThisComputerNamedPipeForAnother) {
    struct Case {
        const wchar_t* server;
        const wchar_t* service;
        const wchar_t* local;
        const wchar_t* binding;
    };
    const Case cases[] = {
        {L"", nullptr, L"ZEVHOST", L"ncalrpc:"},
        {L".", nullptr, L"ZEVHOST", L"ncalrpc:"},
        {L"ZEVHOST", L"Svc", L"ZEVHOST", L"ncalrpc:"},
        // The computer name is compared case-sensitively.
        {L"zevhost", nullptr, L"ZEVHOST", L"ncacn_np:zevhost[\\\\pipe\\\\ORVIK_PM_RPCV2_02]"},
        {L"PRINTSRV", nullptr, L"ZEVHOST", L"ncacn_np:PRINTSRV[\\\\pipe\\\\ORVIK_PM_RPCV2_02]"},
        {L"PRINTSRV", L"", L"ZEVHOST", L"ncacn_np:PRINTSRV[\\\\pipe\\\\ORVIK_PM_RPCV2_02]"},
        {L"PRINTSRV", L"OtherService", L"", L"ncacn_np:PRINTSRV[\\\\pipe\\\\OtherService]"},
    };
    for (const Case& c : cases) {
        std::wstring binding;
        EXPECT_EQ(zev::ComposeProgressServiceBinding(c.server, c.service, c.local, binding), RPC_S_OK);
        EXPECT_EQ(binding, c.binding) << c.server;
    }
}

// For "abc", items 0 and 1 give 4. Item 2 gives 16, item 21 gives 6, items 102 and 103 give 8, and
// the other listed items give 4. Items 23 and 4, and a null data pointer, give 0.
TEST(ProgressServiceData, SetJobInfoLengthFollowsTheItem) {
    const DWORD value[4] = {1, 2, 3, 4};
    const char text[] = "abc";
    struct Case {
        DWORD item;
        const void* data;
        DWORD length;
    };
    const Case cases[] = {
        {0, text, 4},   {1, text, 4},   {2, value, 16}, {3, value, 4},   {21, value, 6},  {100, value, 4},
        {101, value, 4}, {102, value, 8}, {103, value, 8}, {104, value, 4}, {200, value, 4}, {201, value, 4},
        {202, value, 4}, {203, value, 4}, {23, value, 0},  {4, value, 0},   {203, nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zev::ProgressSetJobInfoLength(c.item, c.data), c.length) << c.item;
    }
}

// Only a name of the form \\server\rest is cut to rest. A plain name, or a bare \\server without a
// further backslash, comes back unchanged.
TEST(ProgressServiceData, PrinterNameLosesItsServerPart) {
    EXPECT_STREQ(zev::ProgressServicePrinterName(L"\\\\srv\\Photo 1"), L"Photo 1");
    EXPECT_STREQ(zev::ProgressServicePrinterName(L"Photo 1"), L"Photo 1");
    EXPECT_STREQ(zev::ProgressServicePrinterName(L"\\\\srv"), L"\\\\srv");
}

// Remote mode over local RPC: the fakes make a printer of this computer a shared EMF printer.
class ProgressRemote : public ::testing::Test {
protected:
    ProgressRemote() : m_osScope(m_os), m_sourceScope(m_source) {}

    FakeOsVersion m_os{kWindows7};
    FakeModeSource m_source;
    // The scopes are declared after m_os and m_source, so both fakes exist before the scopes
    // install them and are destroyed after the scopes.
    zev::ScopedOsVersionSource m_osScope;
    zev::ScopedProgressModeSource m_sourceScope;
};

constexpr wchar_t kLibrary[] = L"progresslib.dll";
// The server part "." binds over local RPC while the name still counts as a server printer. The
// service is given only the part after the server, as the Open log lines show.
constexpr wchar_t kRemotePrinter[] = L"\\\\.\\ZevPrg Remote Printer";
constexpr wchar_t kPort[] = L"IP_10.0.0.9";
// From this script the test expects current job 301, Windows job id 21, the document name "Remote
// document" and the wait flags 0x2000.
const char kRemoteScript[] =
    "job 21 301\n"
    "item 301 23 text Remote document\n"
    "item 301 101 u32 0x10\n"
    "wait 301 0x2000\n";

// Runs Load, Open, the job queries, SetJobInfo, EndProgress, Close and Free through the service.
// It then checks that the service log holds the expected lines in this order. Lines ending in " ->
// " pin only the call, not its result.
TEST_F(ProgressRemote, FollowsAJobThroughTheService) {
    ProgressLibScript script(kRemoteScript);
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());

    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kRemotePrinter, 21, nullptr);
    ASSERT_NE(instance, 0u) << service.Log();
    EXPECT_EQ(access.GetMode(), CProgressAccess::kModeRemote);

    // Open with no data sends the placeholder; with the job id its four bytes.
    EXPECT_EQ(access.OVMA_Open(kRemotePrinter, kPort, 1, nullptr, 0), 0u);
    const DWORD job = 21;
    // The job id 21 travels as four little-endian bytes, logged as data=15000000.
    const DWORD handle = access.OVMA_Open(kRemotePrinter, kPort, 1, &job, sizeof(job));
    ASSERT_NE(handle, 0u) << service.Log();
    // A null printer or a null port makes Open return 0.
    EXPECT_EQ(access.OVMA_Open(nullptr, kPort, 1, &job, sizeof(job)), 0u);
    EXPECT_EQ(access.OVMA_Open(kRemotePrinter, nullptr, 1, &job, sizeof(job)), 0u);

    EXPECT_NE(access.OVMA_Test(0), 0u);  // the handle argument is not used remotely
    const DWORD jobId = access.OVMA_GetCurrentJob(0);
    EXPECT_EQ(jobId, 301u);
    DWORD winJob = 0;
    DWORD needed = 0;
    // This is logged as item 3 with size 4, and the reply is the 21 that the script paired with
    // job 301.
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_WINJOBID, &winJob, sizeof(winJob), &needed), 0u);
    EXPECT_EQ(winJob, 21u);
    access.OVMA_StartProgress(handle, jobId);
    EXPECT_NE(access.OVMA_TestJob(handle, jobId), 0u);
    wchar_t document[65] = {};
    // 130 bytes is the whole 65-character document buffer.
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_DOCUMENT, document, 130, &needed), 0u);
    EXPECT_STREQ(document, L"Remote document");
    DWORD flags = 0;
    EXPECT_NE(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_WAITFLAG, &flags, sizeof(flags), &needed), 0u);
    EXPECT_EQ(flags, 0x2000u);
    // This is logged as item 203 with bytes 00200000, which is 0x2000 little-endian.
    EXPECT_NE(access.OVMA_SetJobInfo(handle, jobId, zev::OVM_JOBINFO_WAITFLAG, &flags), 0u);
    // No buffer: the placeholder travels and nothing comes back into the caller's memory.
    EXPECT_EQ(access.OVMA_GetJobInfo(handle, jobId, zev::OVM_JOBINFO_SHEETS, nullptr, 0, &needed), 0u);
    // Item 23 has no length of its own remotely: the placeholder is sent.
    const wchar_t name[] = L"x";
    // The result is not checked. The log shows the 15-byte placeholder in place of the two wide
    // characters of name.
    access.OVMA_SetJobInfo(handle, jobId, zev::OVM_JOBINFO_DOCUMENT, name);
    access.OVMA_EndProgress(handle, jobId);
    EXPECT_EQ(access.OVMA_Close(handle), 1u);
    // After a successful Close the access object holds no interface handle.
    EXPECT_EQ(access.InterfaceHandle(), 0u);
    EXPECT_EQ(access.OVMA_Free(instance), 1u);

    const std::string log = service.Log();
    const char* const expected[] = {
        "Load printer=\\\\.\\ZevPrg Remote Printer library=progresslib.dll -> ",
        "Open printer=ZevPrg Remote Printer port=IP_10.0.0.9 level=1 size=15 data=4f564d415f44554d4d595f44415441 -> 0",
        "Open printer=ZevPrg Remote Printer port=IP_10.0.0.9 level=1 size=4 data=15000000 -> ",
        "GetJobInfo job=301 item=3 size=4 -> 1 needed=4",
        "SetJobInfo job=301 item=203 size=4 data=00200000 -> 1",
        "GetJobInfo job=301 item=102 size=15 -> 0",
        "SetJobInfo job=301 item=23 size=15 data=4f564d415f44554d4d595f44415441",
        "EndProgress job=301",
        "Close -> 1",
        "Free -> 1",
    };
    // at moves to each match, so every expected line must appear at or after the previous one.
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    // The library's own log shows that the call reached it with the handle Open returned and the
    // value 0x2000.
    EXPECT_NE(script.Log().find("SetJobInfo handle=" + std::to_string(handle) + " job=301 item=203 value=0x2000 -> 1"),
              std::string::npos);
}

// Two clients on two threads each have their own binding: one that binds and goes away while the
// other is between its bind and its load takes nothing from the other.
TEST_F(ProgressRemote, ClientsOnTwoThreadsKeepTheirOwnBindings) {
    ProgressLibScript script(kRemoteScript);
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());
    // The events are manual-reset and start unsignalled, so a SetEvent stays visible to a waiter
    // that arrives later.
    zev::ScopedHandle firstBound(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    zev::ScopedHandle secondDone(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    long firstLoad = -1;
    long firstFree = -1;
    // The first client binds, releases the second thread, and loads only after the second thread's
    // client has bound and been destroyed. If its bind fails or its wait times out, it returns
    // early and firstLoad stays -1.
    std::thread first([&] {
        zev::CProgressServiceClient client;
        const bool bound = client.Bind(L"", nullptr);
        ::SetEvent(firstBound.Get());
        if (!bound || ::WaitForSingleObject(secondDone.Get(), 30000) != WAIT_OBJECT_0) return;
        firstLoad = client.Load(kRemotePrinter, kLibrary);
        firstFree = client.Free();
    });
    std::thread second([&] {
        // The client is destroyed at the end of this block, before secondDone is set. secondDone
        // is set even when the wait fails, so the first thread is released either way.
        if (::WaitForSingleObject(firstBound.Get(), 30000) == WAIT_OBJECT_0) {
            zev::CProgressServiceClient client;
            client.Bind(L"", nullptr);
        }
        ::SetEvent(secondDone.Get());
    });
    second.join();
    first.join();
    EXPECT_NE(firstLoad, 0) << service.Log();
    EXPECT_EQ(firstFree, 1);
}

// The server equals the local computer name, so the binding is local and AnyService is ignored.
// The full name \\ZEVHOST\Photo reaches Load.
TEST_F(ProgressRemote, ThisComputerByNameBindsLocally) {
    ProgressLibScript script(kRemoteScript);
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());
    m_source.computerName = L"ZEVHOST";
    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, L"\\\\ZEVHOST\\Photo", 21, L"AnyService");
    EXPECT_NE(instance, 0u) << service.Log();
    EXPECT_EQ(access.OVMA_Free(instance), 1u);
    EXPECT_NE(service.Log().find("Load printer=\\\\ZEVHOST\\Photo library=progresslib.dll"), std::string::npos);
}

// With no service running, Load and Open return 0. A fresh access object created after the service
// starts loads normally.
TEST_F(ProgressRemote, ServiceAbsentFailsTheLoadThenALateStartWorks) {
    ProgressLibScript script(kRemoteScript);
    {
        CProgressAccess access;
        EXPECT_EQ(access.OVMA_Load(kLibrary, kRemotePrinter, 21, nullptr), 0u);
        const DWORD job = 21;
        EXPECT_EQ(access.OVMA_Open(kRemotePrinter, kPort, 1, &job, sizeof(job)), 0u);
    }
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());
    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kRemotePrinter, 21, nullptr);
    EXPECT_NE(instance, 0u);
    EXPECT_EQ(access.OVMA_Free(instance), 1u);
}

// The service refuses both libraries, so Load returns 0, yet the mode stays remote rather than
// falling back to local.
TEST_F(ProgressRemote, ALibraryTheServiceCannotUseFailsTheLoad) {
    ProgressLibScript script(kRemoteScript);
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());
    for (const wchar_t* library : {L"progresslib_partial.dll", L"..\\progresslib.dll"}) {
        CProgressAccess access;
        EXPECT_EQ(access.OVMA_Load(library, kRemotePrinter, 21, nullptr), 0u);
        EXPECT_EQ(access.GetMode(), CProgressAccess::kModeRemote);
    }
}

TEST_F(ProgressRemote, ServiceGoneMidJobMakesEveryCallFailCleanly) {
    ProgressLibScript script(kRemoteScript);
    ProgressServiceProcess service;
    ASSERT_TRUE(service.Start());
    DWORD handle = 0;
    {
        CProgressAccess access;
        const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kRemotePrinter, 21, nullptr);
        ASSERT_NE(instance, 0u);
        const DWORD job = 21;
        handle = access.OVMA_Open(kRemotePrinter, kPort, 1, &job, sizeof(job));
        ASSERT_NE(handle, 0u);
        EXPECT_NE(access.OVMA_Test(handle), 0u);

        // From here the service is gone, so every call through this access object returns 0.
        service.Kill();

        DWORD value = 0xABCD;
        DWORD needed = 0;
        EXPECT_EQ(access.OVMA_Test(handle), 0u);
        EXPECT_EQ(access.OVMA_GetCurrentJob(handle), 0u);
        EXPECT_EQ(access.OVMA_TestJob(handle, 301), 0u);
        EXPECT_EQ(access.OVMA_GetJobInfo(handle, 301, zev::OVM_JOBINFO_WAITFLAG, &value, sizeof(value), &needed), 0u);
        EXPECT_EQ(access.OVMA_SetJobInfo(handle, 301, zev::OVM_JOBINFO_WAITFLAG, &value), 0u);
        EXPECT_EQ(access.OVMA_Close(handle), 0u);
        EXPECT_EQ(access.InterfaceHandle(), handle);  // not closed: the destructor tries again
        EXPECT_EQ(access.OVMA_Free(instance), 0u);
    }
    // A new service serves a new access object.
    ProgressServiceProcess again;
    ASSERT_TRUE(again.Start());
    CProgressAccess access;
    const zev::ProgressInstance instance = access.OVMA_Load(kLibrary, kRemotePrinter, 21, nullptr);
    EXPECT_NE(instance, 0u);
    EXPECT_EQ(access.OVMA_Free(instance), 1u);
}

}  // namespace
