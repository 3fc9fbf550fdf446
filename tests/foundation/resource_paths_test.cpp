// Resource module paths: through the driver's module library (the stand-in zevlmw.dll in a
// folder of its own) and through the profile of the sample driver package.
#include "foundation/resource_paths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/driver_key.h"
#include "foundation/language_section.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using zev::test::FileExists;
using zev::test::ReadAll;
using zev::test::ScratchFolder;

// An install folder with a copy of a module library stand-in, a data file and a log of the
// stand-in's calls.
class ModuleLibraryFolder : public ::testing::Test {
protected:
    // Each test gets a new scratch folder holding copies of the two libraries from the test
    // binaries and a two-byte ZVRESLMW.DLL that exists as a file but contains only "MZ".
    void SetUp() override {
        m_scratch = std::make_unique<ScratchFolder>(L"zevlmw_");
        ASSERT_TRUE(m_scratch->Created());
        m_folder = m_scratch->Path();
        // The install folder is given with a trailing backslash.
        m_install = m_folder + L"\\";
        m_dataFile = m_folder + L"\\DRIVER.INI";
        m_log = m_folder + L"\\lmw.log";
        Copy(L"zevlmw.dll", L"ZVLMW.DLL");
        Copy(L"zevlmw_partial.dll", L"ZVLMWPART.DLL");
        Touch(L"ZVRESLMW.DLL");
        ::SetEnvironmentVariableW(L"ZEV_LMW_LOG", m_log.c_str());
        ::SetEnvironmentVariableW(L"ZEV_LMW_FAIL", nullptr);
    }
    void TearDown() override {
        ::SetEnvironmentVariableW(L"ZEV_LMW_LOG", nullptr);
        ::SetEnvironmentVariableW(L"ZEV_LMW_FAIL", nullptr);
        // Resetting the scratch folder ends its lifetime after the environment is cleared, so no
        // test sees another test's variables.
        m_scratch.reset();
    }

    void Copy(const std::wstring& from, const std::wstring& to) { ASSERT_TRUE(m_scratch->CopyFromBin(from, to)); }
    void Touch(const std::wstring& name) { std::ofstream(m_scratch->File(name).c_str(), std::ios::binary) << "MZ"; }
    void WriteDataFile(const std::string& lines) {
        // The file is truncated and always starts with the section header and the SADatI line,
        // followed by the caller's lines.
        std::ofstream(m_dataFile.c_str(), std::ios::binary | std::ios::trunc)
            << "[User Mode Printer Driver Information]\r\nSADatI=DRIVER.DAT\r\n" << lines;
    }
    int Resolve(std::wstring& out) {
        // The output is prefilled with 'x' so that the checks show whether GetUiResourcePath
        // cleared it; the failure cases expect an empty string.
        wchar_t path[MAX_PATH] = {L'x'};
        // The tests expect 1 on success and 0 on failure.
        const int r = GetUiResourcePath(path, MAX_PATH, m_install.c_str(), m_dataFile.c_str(), L"ZV Test Driver");
        out = path;
        return r;
    }
    std::string Log() { return ReadAll(m_log); }
    // GetModuleHandleW on the full path is non-null only while that copy is still loaded in this
    // process, so it shows whether the library was freed.
    bool LibraryLoaded(const wchar_t* name) { return ::GetModuleHandleW((m_folder + L"\\" + name).c_str()) != nullptr; }

    std::unique_ptr<ScratchFolder> m_scratch;
    std::wstring m_folder, m_install, m_dataFile, m_log;
};

TEST_F(ModuleLibraryFolder, AnswersTheResourceModuleAndReleasesTheLibrary) {
    WriteDataFile("LMWModuleI=ZVLMW.DLL\r\nZEVAUIRESModuleI=ZVRESLMW.DLL\r\n");
    std::wstring path;
    ASSERT_EQ(Resolve(path), 1);
    EXPECT_EQ(path, m_folder + L"\\ZVRESLMW.DLL");

    // Each wchar_t is copied into a char, which keeps an ASCII temporary path intact for matching
    // against the byte log.
    std::string narrowData(m_dataFile.begin(), m_dataFile.end());
    const std::string log = Log();
    // The log must show the initialisation call with the driver name, the data file path and -1.
    EXPECT_NE(log.find("LMWInitialize 1 ZV Test Driver " + narrowData + " -1"), std::string::npos) << log;
    EXPECT_NE(log.find("LMWGetInformation User Mode Printer Driver Information ZEVAUIRESModuleI"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("LMWUnInitialize"), std::string::npos) << log;
    EXPECT_EQ(log.find("LMWGetLibraryPath"), std::string::npos) << log;  // bound, never called
    // After answering, the library copy in the scratch folder must no longer be loaded.
    EXPECT_FALSE(LibraryLoaded(L"ZVLMW.DLL"));
}

TEST_F(ModuleLibraryFolder, FailuresGiveNothingAndStillReleaseTheLibrary) {
    struct Case {
        const char* name;
        std::string dataFile;
        const wchar_t* failure;  // ZEV_LMW_FAIL
        bool initCalled;         // LMWInitialize was asked
        bool initialised;        // LMWUnInitialize is due
    };
    // When initialisation fails the uninitialise call is not due, and when an entry point is
    // missing or no library is named, initialisation is never even asked for.
    const Case cases[] = {
        {"information fails", "LMWModuleI=ZVLMW.DLL\r\nZEVAUIRESModuleI=ZVRESLMW.DLL\r\n", L"info", true, true},
        {"answer names no file", "LMWModuleI=ZVLMW.DLL\r\nZEVAUIRESModuleI=NOFILE.DLL\r\n", nullptr, true, true},
        {"initialisation fails", "LMWModuleI=ZVLMW.DLL\r\nZEVAUIRESModuleI=ZVRESLMW.DLL\r\n", L"init", true, false},
        {"entry point missing", "LMWModuleI=ZVLMWPART.DLL\r\nZEVAUIRESModuleI=ZVRESLMW.DLL\r\n", nullptr, false, false},
        {"no LMWModuleI", "ZEVAUIRESModuleI=ZVRESLMW.DLL\r\n", nullptr, false, false},
        {"library missing", "LMWModuleI=NOLMW.DLL\r\n", nullptr, false, false},
        {"name with a folder", "LMWModuleI=..\\ZVLMW.DLL\r\n", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileW(m_log.c_str());
        WriteDataFile(c.dataFile);
        ::SetEnvironmentVariableW(L"ZEV_LMW_FAIL", c.failure);
        std::wstring path;
        EXPECT_EQ(Resolve(path), 0);
        // Every failure leaves the output empty, not the prefilled 'x'.
        EXPECT_EQ(path, L"");
        const std::string log = Log();
        EXPECT_EQ(log.find("LMWInitialize") != std::string::npos, c.initCalled) << log;
        EXPECT_EQ(log.find("LMWUnInitialize") != std::string::npos, c.initialised) << log;
        // Whatever failed, neither library copy may stay loaded.
        EXPECT_FALSE(LibraryLoaded(L"ZVLMW.DLL"));
        EXPECT_FALSE(LibraryLoaded(L"ZVLMWPART.DLL"));
    }
}

TEST(ResourcePaths, SamplePrinterResolvesThroughItsProfile) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& p = sample.fourInk;
    const test::SampleFiles& files = test::SampleFileNames();
    // The sample's data file names no module library: the profile decides.
    const std::wstring module =
        PRIMARYLANGID(::GetUserDefaultLangID()) == LANG_GERMAN ? files.resourceGerman : files.resourceEnglish;
    // The expected module follows the user's default language: German selects the German resource
    // module, any other language the English one.
    const std::wstring expected = sample.driverDir + L"\\" + module;

    wchar_t path[MAX_PATH] = {};
    ASSERT_EQ(GetResPath(path, MAX_PATH, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str()), 1);
    // Paths are compared ignoring case.
    EXPECT_EQ(_wcsicmp(path, expected.c_str()), 0) << zev::ToUtf8(path);
    EXPECT_TRUE(FileExists(path));
    // By driver name alone, and the tray agent's form, give the same.
    ASSERT_EQ(GetResPath(path, MAX_PATH, p.driverName.c_str(), p.modelId.c_str(), L""), 1);
    EXPECT_EQ(_wcsicmp(path, expected.c_str()), 0);
    ASSERT_EQ(GetResPathFromProfile(path, MAX_PATH, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str()), 1);
    EXPECT_EQ(_wcsicmp(path, expected.c_str()), 0);

    // An output that cannot hold the path gets nothing.
    wchar_t small[8] = {L'x'};
    // An eight-character buffer cannot hold the driver folder path, so the call returns 0 and
    // clears the buffer.
    EXPECT_EQ(GetResPath(small, 8, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str()), 0);
    EXPECT_STREQ(small, L"");
}

TEST(ResourcePaths, BitmapModuleOfTheModel) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& p = sample.sixInk;
    wchar_t path[MAX_PATH] = {};
    ASSERT_EQ(GetBmpDllPath(path, MAX_PATH, p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str()), 1);
    EXPECT_EQ(_wcsicmp(path, (sample.driverDir + L"\\" + test::SampleFileNames().bitmaps).c_str()), 0)
        << zev::ToUtf8(path);
    EXPECT_TRUE(FileExists(path));
    // A model without a section has no BmpDll.
    EXPECT_EQ(GetBmpDllPath(path, MAX_PATH, p.driverName.c_str(), L"NOMODEL", p.printerName.c_str()), 0);
    EXPECT_STREQ(path, L"");
    // An unknown driver and model also give no resource path.
    EXPECT_EQ(GetResPath(path, MAX_PATH, L"No Such Driver", L"NOMODEL", L"No Such Printer"), 0);
}

}  // namespace
}  // namespace zev
