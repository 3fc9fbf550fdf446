/*
 * Checks that IsMyTargetPrinter accepts a printer, or in mode 2 a driver, only when its driver's
 * DepExe value names this test program. It also checks that CreateDefaultRegistry fills a sample
 * printer's registration under HKEY_CURRENT_USER with its profile's defaults. The tests install
 * drivers from generated setup text, add printers for them, and then check each case.
 */
#include "foundation/target_printer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "foundation/reg_key.h"
#include "foundation/target_registry.h"
#include "foundation/text_util.h"
#include "support/sample_printers.h"
#include "support/test_driver.h"

namespace zev {
namespace {

using zev::test::TestDriver;

// Full path of this test executable, which the "mine" driver names as its DepExe.
std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Casts each wchar_t to char, which keeps an ASCII path unchanged.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A driver of the test whose DepExe names a program of the test's choosing.
std::string SetupDataWithDepExe(const char* driverName, const std::string& depExe) {
    // Sets the driver's registry path and ModelID; the DepExe line is added only for a non-empty
    // program, so the "none" driver lacks the value entirely.
    std::string text = std::string("[Install]\nREGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\") +
                       driverName + "\"\nREGENTER=DRV,\"ModelID\",\"ZVTP\"\n";
    if (!depExe.empty()) text += "REGENTER=DRV,\"DepExe\",\"" + depExe + "\"\n";
    return text;
}

TEST(TargetPrinterTest, ThePrinterIsOursExactlyWhenItsDriverNamesThisProgram) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    std::wstring upper = OwnPath();
    ::CharUpperW(upper.data());  // compared ignoring case
    TestDriver mine(sample.packageDir, L"ZV target printer mine", L"ZVTPMINE",
                    SetupDataWithDepExe("ZV target printer mine", Narrow(upper)));
    TestDriver other(sample.packageDir, L"ZV target printer other", L"ZVTPOTHR",
                     SetupDataWithDepExe("ZV target printer other", "C:\\windows\\notepad.exe"));
    TestDriver none(sample.packageDir, L"ZV target printer none", L"ZVTPNONE",
                    SetupDataWithDepExe("ZV target printer none", ""));
    // All three drivers must be installed before their printers can be added.
    ASSERT_TRUE(mine.Installed() && other.Installed() && none.Installed());
    ASSERT_TRUE(mine.AddTestPrinter(L"ZV target printer A", L"LPT1:"));
    ASSERT_TRUE(other.AddTestPrinter(L"ZV target printer B", L"LPT1:"));
    ASSERT_TRUE(none.AddTestPrinter(L"ZV target printer C", L"LPT1:"));

    // expected is what IsMyTargetPrinter must return for name in mode.
    struct Case {
        const wchar_t* name;
        int mode;
        int expected;
    };
    const Case cases[] = {
        {L"ZV target printer A", 0, 1},
        {L"ZV target printer A", 1, 1},            // every mode but 2 takes a printer name
        {L"ZV target printer mine", 2, 1},
        {L"ZV target printer mine", 0, 0},         // a driver name is no printer
        {L"ZV target printer A", 2, 0},            // a printer name is no driver
        {L"ZV target printer B", 0, 0},
        {L"ZV target printer other", 2, 0},
        {L"ZV target printer C", 0, 0},            // DepExe absent
        {L"ZV target printer none", 2, 0},
        {sample.fourInk.printerName.c_str(), 0, 0},  // the ink-order program's driver
        {L"ZV target printer missing", 0, 0},
        {L"", 0, 0},
        {nullptr, 0, 0},
        {nullptr, 2, 0},
    };
    for (const Case& c : cases) {
        // Names the failing case, printing "(null)" for the null names.
        SCOPED_TRACE(testing::Message() << (c.name ? ToUtf8(c.name) : "(null)") << " mode "
                                        << c.mode);
        EXPECT_EQ(c.expected, IsMyTargetPrinter(c.name, c.mode));
    }
    // A 300-character name gives 0 in both modes.
    const std::wstring tooLong(300, L'x');
    EXPECT_EQ(0, IsMyTargetPrinter(tooLong.c_str(), 0));
    EXPECT_EQ(0, IsMyTargetPrinter(tooLong.c_str(), 2));
}

// A registration of a sample printer is created, or reset, with the profile's defaults.
TEST(TargetPrinterTest, DefaultRegistryWritesTheProfilesSwitchesAndNotifyDefaults) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    const test::SamplePrinter& six = sample.sixInk;
    const wchar_t* printer = L"ZV target printer defaults";
    ASSERT_TRUE(test::AddSamplePrinter(printer, six));
    wchar_t targetKey[kMaxText] = {};
    // Writes the registration's key path into targetKey; a negative result means failure.
    ASSERT_GE(CreateMonitoringReg(printer, targetKey, kMaxText), 0);
    {
        // A registration the user changed: defaults replace its switches; notify values are kept.
        CRegKey key(HKEY_CURRENT_USER, targetKey, true, KEY_ALL_ACCESS);
        ASSERT_TRUE(key.WriteDword(kTrayIconEnable, 0));
        ASSERT_TRUE(key.WriteDword(kTrayIconSelected, 7));
        ASSERT_TRUE(key.WriteDword(kSoundNotifyEnable, 1));
    }
    // Removing the Notify subkey lets the test see CreateDefaultRegistry write it anew.
    DeleteKeyTree((std::wstring(targetKey) + L"\\Notify").c_str());  // may be absent

    EXPECT_EQ(1, CreateDefaultRegistry(printer, six.driverName.c_str(), six.modelId.c_str(), six.portName.c_str()));
    wchar_t found[kMaxText] = {};
    // Returns 0 when the registration is found and fills in its path.
    ASSERT_EQ(0, FindTargetKey(printer, false, found, kMaxText));
    CRegKey key(HKEY_CURRENT_USER, found);
    ASSERT_TRUE(key.IsOpen());
    // The fallback 99 tells a missing value apart from one written as 0 or 1.
    EXPECT_EQ(1u, key.ReadDword(kTrayIconEnable, 99));  // the profile's [ZV6200]
    EXPECT_EQ(1u, key.ReadDword(kTrayIconSelected, 99));
    EXPECT_EQ(0u, key.ReadDword(kSoundNotifyEnable, 99));
    CRegKey notify(HKEY_CURRENT_USER, (std::wstring(found) + L"\\Notify").c_str());
    ASSERT_TRUE(notify.IsOpen());
    EXPECT_EQ(0u, notify.ReadDword(L"011", 99));
    EXPECT_EQ(1u, notify.ReadDword(L"501", 99));

    // The driver's profile has no section for the model: its switches are 0.
    EXPECT_EQ(1, CreateDefaultRegistry(printer, six.driverName.c_str(), L"ZVNOSECTION", six.portName.c_str()));
    // The key opened above reads the rewritten value.
    EXPECT_EQ(0u, key.ReadDword(kTrayIconEnable, 99));
    // No printer name: no registration.
    EXPECT_EQ(0, CreateDefaultRegistry(L"", six.driverName.c_str(), six.modelId.c_str(), six.portName.c_str()));
    // Cleanup: the registration key first, then the sample printer.
    EXPECT_EQ(0, RemoveTargetKey(found));
    EXPECT_TRUE(test::DeleteSamplePrinter(printer));
}

}  // namespace
}  // namespace zev
