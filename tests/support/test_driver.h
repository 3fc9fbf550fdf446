// Test support: a printer driver of one test, installed into the spooler of the test prefix with
// the sample package's driver and configuration libraries and files of the test's own, and
// printers of the test bound to it. What it added goes again with the object, printers first.
//
//     TestDriver driver(installed.packageDir, L"ZV my test driver", L"ZVMYTEST", setupData,
//                       {{L"ZVMYTEST.PRF", "[ZVMY]\nPrnDll=zevcore.dll\n"}});
//     ASSERT_TRUE(driver.Installed());
//     ASSERT_TRUE(driver.AddTestPrinter(L"ZV my test printer", L"LPT3:"));
//
// The setup data is <stem>.DAT, named by the data file <stem>.INI; it and the further files
// travel as dependent files into the driver's folder (DRIVERDIR of the setup data). Use names of
// the test's own: an earlier run's driver of that name is replaced.
// Link zev_test_support (Windows builds only).
#pragma once

#include <string>
#include <vector>

namespace zev::test {

class TestDriver {
public:
    struct File {
        std::wstring name;
        std::string text;
    };

    // packageDir: the sample package (its ZVDRV.DLL and ZVUI.DLL serve as driver and
    // configuration library).
    TestDriver(const std::wstring& packageDir, std::wstring name, const std::wstring& stem,
               const std::string& setupData, const std::vector<File>& moreFiles = {});
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    bool Installed() const { return m_installed; }
    const wchar_t* Name() const { return m_name.c_str(); }

    // A printer of this driver on portName; true when it exists afterwards.
    bool AddTestPrinter(const std::wstring& printerName, const std::wstring& portName);

private:
    bool Write(const std::wstring& file, const std::string& text) const;

    std::wstring m_name;
    std::wstring m_dir;
    std::vector<std::wstring> m_files;
    std::vector<std::wstring> m_copies;    // driver files this object put into the spooler's folder
    std::vector<std::wstring> m_printers;  // added by AddTestPrinter
    bool m_installed = false;
};

}  // namespace zev::test
