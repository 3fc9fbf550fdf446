// Utility calls against the maintenance utility stand-in (zevutil.dll), loaded for real by its
// full path: which function runs, one call per printer at a time, and the semaphore given back on
// every path.
#include "tray/uty_call.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"
#include "support/test_files.h"
#include "support/window_test.h"

namespace zev {
namespace {

constexpr wchar_t kPrinter[] = L"ZV uty\\call test";

class UtyCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_log = test::TempPath(L"zev_uty_call_test.log");
        ::DeleteFileW(m_log.c_str());
        ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_LOG", m_log.c_str());
        m_library = test::TestBinDir() + L"\\zevutil.dll";
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_LOG", nullptr);
        ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_BLOCK", nullptr);
        ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_FAULT", nullptr);
        ::DeleteFileW(m_log.c_str());
    }

    std::string Log() const { return test::ReadAll(m_log); }
    std::wstring Value(int number) const { return m_library + L" /U" + std::to_wstring(number); }
    bool LibraryLoaded() const { return ::GetModuleHandleW(m_library.c_str()) != nullptr; }

    // True when the printer's semaphore can be taken now (it is given back at once).
    static bool SemaphoreFree() {
        ScopedHandle s(::OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE,
                                        CUtyCall::SemaphoreName(kPrinter).c_str()));
        if (!s) return true;  // nobody holds it open
        if (::WaitForSingleObject(s.Get(), 0) != WAIT_OBJECT_0) return false;
        ::ReleaseSemaphore(s.Get(), 1, nullptr);
        return true;
    }

    std::wstring m_log;
    std::wstring m_library;
};

TEST_F(UtyCallTest, RunsTheUtilityOfItsNumberWithThePrinterAndThreeEmptyBuffers) {
    struct Case {
        int number;
        const char* line;  // expected first log line, or null when nothing is called
    };
    const Case cases[] = {
        {1, "UtPrintNozzleTestPatternW|ZV uty\\call test|||"},
        {2, "UtCleanHeadW|ZV uty\\call test|||"},
        {3, "UtAlignGapW|ZV uty\\call test|||"},
        {11, "UtAutoCleanHeadW|ZV uty\\call test|||"},
        {4, nullptr},   // found in the library, loaded and unloaded without a call
        {13, nullptr},
        {0, nullptr},   // no such number
    };
    for (const Case& c : cases) {
        ::DeleteFileW(m_log.c_str());
        CUtyCall call;
        ASSERT_EQ(call.StartUtyCall(kPrinter, Value(c.number).c_str()), 1) << c.number;
        call.CheckUtyCall();
        const std::string expected = c.line != nullptr ? std::string(c.line) + "\r\n" +
                                                             std::string(c.line).substr(0, std::string(c.line).find('|')) +
                                                             "|done\r\n"
                                                       : std::string();
        EXPECT_EQ(Log(), expected) << c.number;
        EXPECT_FALSE(LibraryLoaded()) << c.number;
        EXPECT_TRUE(SemaphoreFree()) << c.number;
    }
}

TEST_F(UtyCallTest, ASecondCallWhileOneRunsDoesNothing) {
    ScopedHandle release(::CreateEventW(nullptr, TRUE, FALSE, L"ZEV uty call test release"));
    ASSERT_TRUE(release);
    ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_BLOCK", L"ZEV uty call test release");
    CUtyCall first;
    CUtyCall second;  // as a second agent of the same printer would: the named semaphore excludes it
    ASSERT_EQ(first.StartUtyCall(kPrinter, Value(2).c_str()), 1);
    ASSERT_TRUE(test::WaitFor([&] { return Log().find("UtCleanHeadW|") != std::string::npos; }));
    EXPECT_EQ(first.StartUtyCall(kPrinter, Value(1).c_str()), 0);
    EXPECT_EQ(second.StartUtyCall(kPrinter, Value(1).c_str()), 0);
    EXPECT_FALSE(SemaphoreFree());

    // The shut-down wait returns only after the running call has ended, and gives the semaphore back.
    std::thread releaser([&] { ::SetEvent(release.Get()); });
    first.CheckUtyCall();
    releaser.join();
    EXPECT_NE(Log().find("UtCleanHeadW|done"), std::string::npos);
    EXPECT_TRUE(SemaphoreFree());
    EXPECT_EQ(Log().find("UtPrintNozzleTestPatternW"), std::string::npos);

    // Once it has ended, the next call runs.
    ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_BLOCK", nullptr);
    ASSERT_EQ(second.StartUtyCall(kPrinter, Value(1).c_str()), 1);
    second.CheckUtyCall();
    EXPECT_NE(Log().find("UtPrintNozzleTestPatternW|done"), std::string::npos);
}

TEST_F(UtyCallTest, RefusedAndFailedCallsGiveTheSemaphoreBack) {
    const std::wstring missing = test::TempPath(L"zev_no_such_utility.dll") + L" /U2";
    const std::wstring cases[] = {
        m_library,                       // no " /U"
        L"zevutil.dll /U2",              // not a full path: never searched through the current folder
        missing,                         // the library does not load
        std::wstring(300, L'x') + L"\\zevutil.dll /U2",  // path does not fit
    };
    for (const std::wstring& value : cases) {
        CUtyCall call;
        call.StartUtyCall(kPrinter, value.c_str());
        call.CheckUtyCall();
        EXPECT_TRUE(SemaphoreFree()) << zev::ToUtf8(value);
    }
    CUtyCall call;
    ASSERT_EQ(call.StartUtyCall(kPrinter, Value(2).c_str()), 1);
    call.CheckUtyCall();
    EXPECT_NE(Log().find("UtCleanHeadW|done"), std::string::npos);
}

TEST_F(UtyCallTest, AFaultInsideTheUtilityIsContained) {
    ::SetEnvironmentVariableW(L"ZEV_MAINTUTIL_FAULT", L"1");
    CUtyCall call;
    ASSERT_EQ(call.StartUtyCall(kPrinter, Value(2).c_str()), 1);
    call.CheckUtyCall();
    EXPECT_NE(Log().find("UtCleanHeadW|"), std::string::npos);
    EXPECT_EQ(Log().find("|done"), std::string::npos);
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_TRUE(SemaphoreFree());
}

TEST(UtyCallMenu, AValueIsAUtilityCallWhenItNamesTheModelsUtility) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const test::SamplePrinter& p = installed.fourInk;
    const std::wstring utility = installed.driverDir + L"\\ZVUTIL.DLL /U1";
    EXPECT_TRUE(CUtyCall::IsUtyCallMenu(p.driverName.c_str(), p.printerName.c_str(), p.modelId.c_str(),
                                        utility.c_str()));
    EXPECT_TRUE(CUtyCall::IsUtyCallMenu(p.driverName.c_str(), p.printerName.c_str(), p.modelId.c_str(),
                                        L"c:\\else\\zvutil.dll /U2"));
    EXPECT_FALSE(CUtyCall::IsUtyCallMenu(p.driverName.c_str(), p.printerName.c_str(), p.modelId.c_str(),
                                         L"C:\\Drv\\OTHER.DLL /U1"));
    EXPECT_FALSE(CUtyCall::IsUtyCallMenu(p.driverName.c_str(), p.printerName.c_str(), L"NOMODEL",
                                         utility.c_str()));
    EXPECT_FALSE(CUtyCall::IsUtyCallMenu(L"", p.printerName.c_str(), p.modelId.c_str(), utility.c_str()));
    EXPECT_FALSE(CUtyCall::IsUtyCallMenu(p.driverName.c_str(), L"", p.modelId.c_str(), utility.c_str()));
}

}  // namespace
}  // namespace zev
