/*
 * Checks how driver registry values, file paths, the BD API version and spooler data are read for
 * the installed sample printers. Each reader takes an output buffer and its size, a driver name, a
 * model ID and an optional printer. It returns 1 with the text, or 0 with an empty output. Paths
 * are built on the driver's install folder, and file paths fall back to a default name. A driver
 * whose install folder is missing or relative yields no path at all.
 */
#include "foundation/driver_key.h"

#include <gtest/gtest.h>

#include <winspool.h>

#include <cwchar>
#include <string>
#include <vector>

#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/test_driver.h"
#include "support/test_files.h"

namespace zev {
namespace {

using zev::test::FileExists;
using zev::test::TestDriver;

// A file of this test in a shared folder, removed again only when the test made it.
class OwnedFile {
public:
    // An existing file is left alone and never marked as made, so the destructor only deletes what
    // this object created.
    explicit OwnedFile(std::wstring path) : m_path(std::move(path)) {
        if (FileExists(m_path)) return;
        // CREATE_NEW fails on an existing file, so a file another party made in the meantime is
        // never truncated or taken over.
        HANDLE file = ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        m_made = file != INVALID_HANDLE_VALUE;
        if (m_made) ::CloseHandle(file);
    }
    ~OwnedFile() {
        if (m_made) ::DeleteFileW(m_path.c_str());
    }
    bool Made() const { return m_made; }

private:
    std::wstring m_path;
    bool m_made = false;
};

// The driver key of the sample drivers, read through their real setup data in the spooler.
class DriverKeyTest : public ::testing::Test {
protected:
    // Shared output buffer; the tests fill it with "junk" before a call to see whether the reader
    // cleared it.
    wchar_t m_out[kMaxText] = L"";
};

TEST_F(DriverKeyTest, ValuesAreLocatedByPrinterWhenOneIsGivenElseByDriver) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& four = sample.fourInk;
    const test::SamplePrinter& six = sample.sixInk;
    struct Case {
        const char* what;
        const wchar_t* driver;
        const wchar_t* printer;
        int result;
        std::wstring value;
    };
    // The model argument is the same in every case, yet the six-ink driver yields ZV6200, so the
    // value comes from the driver's own data. A given printer takes precedence, so pairing the
    // four-ink driver with the six-ink printer finds nothing. An empty or null printer means
    // lookup by driver.
    const Case cases[] = {
        {"by printer", four.driverName.c_str(), four.printerName.c_str(), 1, L"ZV4100"},
        {"by driver", six.driverName.c_str(), L"", 1, L"ZV6200"},
        {"by driver, null printer", six.driverName.c_str(), nullptr, 1, L"ZV6200"},
        // The printer's setup data has no key of the other driver.
        {"printer of another driver", four.driverName.c_str(), six.printerName.c_str(), 0, L""},
        {"unknown driver", L"ZV foundation no such driver", L"", 0, L""},
        {"no driver", L"", four.printerName.c_str(), 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wcscpy(m_out, L"junk");
        EXPECT_EQ(c.result, GetDriverRegString(m_out, kMaxText, L"ModelID", c.driver, L"ZV4100", c.printer));
        EXPECT_EQ(c.value, m_out);
    }

    // A model ID is required; a missing value, a number or a small buffer give an empty output.
    wcscpy(m_out, L"junk");
    // An empty model ID fails even for a known driver.
    EXPECT_EQ(0, GetDriverRegString(m_out, kMaxText, L"ModelID", four.driverName.c_str(), L"", nullptr));
    EXPECT_STREQ(L"", m_out);
    // A value that does not exist and a numeric value both fail.
    for (const wchar_t* value : {L"NoSuchValue", L"BDAPI_VERSION"}) {
        wcscpy(m_out, L"junk");
        EXPECT_EQ(0, GetDriverRegString(m_out, kMaxText, value, four.driverName.c_str(), L"ZV4100", nullptr))
            << value;
        EXPECT_STREQ(L"", m_out);
    }
    wchar_t small[6] = L"junk";
    // "ZV4100" needs 7 units with its NUL, which does not fit in 6, so the output is emptied. "10"
    // needs only 3 and fits.
    EXPECT_EQ(0, GetDriverRegString(small, 6, L"ModelID", four.driverName.c_str(), L"ZV4100", nullptr));
    EXPECT_STREQ(L"", small);
    EXPECT_EQ(1, GetDriverRegString(small, 6, L"LocalMonitoringTimer", four.driverName.c_str(), L"ZV4100",
                                    nullptr));
    EXPECT_STREQ(L"10", small);
}

TEST_F(DriverKeyTest, PathsAreBuiltOnTheInstallFolder) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& four = sample.fourInk;
    const std::wstring folder = sample.driverDir + L"\\";
    const wchar_t* driver = four.driverName.c_str();
    const wchar_t* model = four.modelId.c_str();

    // The same paths result with the printer given and with an empty printer.
    for (const wchar_t* printer : {four.printerName.c_str(), L""}) {
        SCOPED_TRACE(testing::Message() << "printer '" << printer << "'");
        // The install path ends in a backslash, and every other path is that folder plus a file
        // name.
        EXPECT_EQ(1, GetInstallPath(m_out, kMaxText, driver, model, printer));
        EXPECT_EQ(folder, m_out);  // exactly one trailing backslash
        EXPECT_EQ(1, GetServiceExePath(m_out, kMaxText, driver, model, printer));
        EXPECT_EQ(folder + L"ZVSRV.EXE", m_out);
        EXPECT_EQ(1, GetProfilePath(m_out, kMaxText, driver, model, printer));
        EXPECT_EQ(folder + test::SampleFileNames().profile, m_out);
        EXPECT_TRUE(FileExists(m_out));
        EXPECT_EQ(1, GetDriverProfileValue(m_out, kMaxText, driver, model, printer));
        EXPECT_EQ(folder + test::SampleFileNames().profile, m_out);
        EXPECT_EQ(1, GetPrnDllPath(m_out, kMaxText, driver, model, printer));
        EXPECT_EQ(folder + L"zevcore.dll", m_out);
    }

    // A buffer that cannot hold the path gets nothing, not a part of it.
    std::wstring small(folder.size(), L'#');
    EXPECT_EQ(0, GetInstallPath(small.data(), small.size(), driver, model, nullptr));
    EXPECT_EQ(L'\0', small[0]);
}

TEST_F(DriverKeyTest, FilePathIsTheValueWhenItsFileExistsElseTheDefaultInTheInstallFolder) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& four = sample.fourInk;
    const wchar_t* driver = four.driverName.c_str();
    const wchar_t* model = four.modelId.c_str();
    const std::wstring folder = sample.driverDir + L"\\";
    // DriverUpdateName of the sample names ZVUPDATE.EXE in the install folder.
    const std::wstring valueFile = folder + L"ZVUPDATE.EXE";
    // Makes sure the default file exists in the install folder, creating it only when absent.
    OwnedFile fallback(folder + L"zv_foundation_default.tmp");

    // Without the file the value names, the default name in the install folder is returned.
    if (!FileExists(valueFile)) {
        EXPECT_EQ(1, GetDriverFilePath(m_out, kMaxText, L"DriverUpdateName", L"zv_foundation_default.tmp", driver,
                                       model, nullptr));
        EXPECT_EQ(folder + L"zv_foundation_default.tmp", m_out);
    }
    {
        // Once the named file exists, it wins over the default.
        OwnedFile value(valueFile);
        EXPECT_EQ(1, GetDriverFilePath(m_out, kMaxText, L"DriverUpdateName", L"zv_foundation_default.tmp", driver,
                                       model, nullptr));
        EXPECT_EQ(valueFile, m_out);
    }

    struct Case {
        const char* what;
        const wchar_t* value;
        const wchar_t* defaultFile;
    };
    // A missing value whose default file is absent, a missing value with an empty default, and a
    // numeric value with a null default all give 0 and an empty output.
    const Case failures[] = {
        {"no value, default file missing", L"NoSuchValue", L"zv_foundation_absent.tmp"},
        {"no value, no default", L"NoSuchValue", L""},
        {"value is a number", L"BDAPI_VERSION", nullptr},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        wcscpy(m_out, L"junk");
        EXPECT_EQ(0, GetDriverFilePath(m_out, kMaxText, c.value, c.defaultFile, driver, model, nullptr));
        EXPECT_STREQ(L"", m_out);
    }

    // Named form: the status program falls back to its default name.
    if (!FileExists(folder + L"ZVRUN.EXE")) {
        OwnedFile statusDefault(folder + L"ZV_20RN2.EXE");
        EXPECT_EQ(1, GetStatusProgramPath(m_out, kMaxText, driver, model, four.printerName.c_str()));
        EXPECT_EQ(folder + L"ZV_20RN2.EXE", m_out);
    }
}

TEST_F(DriverKeyTest, BdApiVersionIsZeroWhenAbsent) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    // The six-ink driver has version 3, and an empty driver name takes the driver from the
    // printer. The four-ink driver and any unknown name give 0.
    EXPECT_EQ(3u, GetBdApiVersion(sample.sixInk.driverName.c_str(), nullptr));
    EXPECT_EQ(3u, GetBdApiVersion(L"", sample.sixInk.printerName.c_str()));  // driver from the spooler
    EXPECT_EQ(0u, GetBdApiVersion(sample.fourInk.driverName.c_str(), sample.fourInk.printerName.c_str()));
    EXPECT_EQ(0u, GetBdApiVersion(L"ZV foundation no such driver", nullptr));
    EXPECT_EQ(0u, GetBdApiVersion(L"", L"ZV foundation no such printer"));
}

TEST_F(DriverKeyTest, SpoolerGivesDriverAndPortOfAPrinter) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& six = sample.sixInk;
    EXPECT_EQ(1, GetDriverNameOfPrinter(six.printerName.c_str(), m_out, kMaxText));
    EXPECT_EQ(six.driverName, m_out);

    wchar_t port[kMaxText] = L"junk";
    wchar_t driver[kMaxText] = L"junk";
    EXPECT_EQ(1, GetPrinterPortAndDriver(six.printerName.c_str(), port, kMaxText, driver, kMaxText));
    EXPECT_EQ(six.portName, port);
    EXPECT_EQ(six.driverName, driver);
    // A null port buffer of size 0 is accepted, and the driver is still read.
    EXPECT_EQ(1, GetPrinterPortAndDriver(six.printerName.c_str(), nullptr, 0, driver, kMaxText));

    // An unknown or empty printer gives 0 and empties both outputs.
    for (const wchar_t* missing : {L"ZV foundation no such printer", L""}) {
        SCOPED_TRACE(testing::Message() << "'" << missing << "'");
        wcscpy(m_out, L"junk");
        EXPECT_EQ(0, GetDriverNameOfPrinter(missing, m_out, kMaxText));
        EXPECT_STREQ(L"", m_out);
        wcscpy(port, L"junk");
        wcscpy(driver, L"junk");
        EXPECT_EQ(0, GetPrinterPortAndDriver(missing, port, kMaxText, driver, kMaxText));
        EXPECT_STREQ(L"", port);
        EXPECT_STREQ(L"", driver);
    }
}

// Without a full install folder there is no path to load the core library from: it is never
// looked up by a bare or relative name through the current folder.
TEST_F(DriverKeyTest, NoPathIsBuiltWithoutAFullInstallFolder) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const std::string header = "[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\";
    const std::string profile = "REGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVFTREG1.PRF\"\n";
    // The profile names the core library of the model "ZVFT".
    const std::string profileText = "[ZVFT]\nPrnDll=zevcore.dll\n";
    // This setup has no InstallPath entry; its profile is placed through DRIVERDIR.
    TestDriver noFolder(sample.packageDir, L"ZV foundation no install path", L"ZVFTREG1",
                        header + "ZV foundation no install path\"\n" + profile, {{L"ZVFTREG1.PRF", profileText}});
    ASSERT_TRUE(noFolder.Installed());
    // Relative to the current folder, where such a folder does exist.
    const std::string relativeProfile = "REGENTER=DRV,\"Profile\",DRIVERDIR+\"\\ZVFTREG2.PRF\"\n";
    // Here InstallPath is the relative "zv_foundation_rel", a folder that is then created in the
    // current directory, yet it must still be refused.
    TestDriver relative(sample.packageDir, L"ZV foundation relative install path", L"ZVFTREG2",
                        header + "ZV foundation relative install path\"\n" + relativeProfile +
                            "REGENTER=DRV,\"InstallPath\",\"zv_foundation_rel\"\n",
                        {{L"ZVFTREG2.PRF", profileText}});
    ASSERT_TRUE(relative.Installed());
    ::CreateDirectoryW(L"zv_foundation_rel", nullptr);

    for (const TestDriver* driver : {&noFolder, &relative}) {
        SCOPED_TRACE(testing::Message() << driver->Name());
        // The setup data is read: the profile is found.
        EXPECT_EQ(1, GetProfilePath(m_out, kMaxText, driver->Name(), L"ZVFT", nullptr));
        EXPECT_TRUE(FileExists(m_out));
        // All four readers share one signature, and each builds on the install folder.
        for (auto reader : {GetInstallPath, GetPrnDllPath, GetServiceExePath, GetStatusProgramPath}) {
            wcscpy(m_out, L"junk");
            EXPECT_EQ(0, reader(m_out, kMaxText, driver->Name(), L"ZVFT", nullptr));
            EXPECT_STREQ(L"", m_out);
        }
        // Neither setup has a BDAPI_VERSION entry.
        EXPECT_EQ(0u, GetBdApiVersion(driver->Name(), nullptr));  // absent
    }
    ::RemoveDirectoryW(L"zv_foundation_rel");
}

}  // namespace
}  // namespace zev
