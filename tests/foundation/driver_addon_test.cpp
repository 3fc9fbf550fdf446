// The driver add-on library: locating it, binding its ordinals, the platform condition, and
// the routing of the ink-ordering key through it (the stand-in KXADDON1.dll logs its calls).
#include "foundation/driver_addon.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/os_version.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace zev {
namespace {

using zev::test::ReadAll;
using zev::test::ScratchFolder;

// Reports a set version; ScopedOsVersionSource installs it for one case, so Initialize sees the
// chosen platform.
class FixedOsVersion : public OsVersionSource {
public:
    explicit FixedOsVersion(OsVersion v) : m_version(v) {}
    OsVersion Get() const override { return m_version; }

private:
    OsVersion m_version;
};

// A driver folder with a data file and copies of the add-on stand-ins.
class AddonFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_scratch = std::make_unique<ScratchFolder>(L"zevaddon_");
        ASSERT_TRUE(m_scratch->Created());
        m_folder = m_scratch->Path();
        m_dataFile = m_folder + L"\\DRIVER.INI";
        m_log = m_folder + L"\\addon.log";
        ::SetEnvironmentVariableW(L"ZEV_ADDON_LOG", m_log.c_str());
    }
    void TearDown() override {
        // The process-wide add-on is released before the folder holding its library is removed, so
        // no later test finds it active.
        ReleaseDriverAddon();
        ::SetEnvironmentVariableW(L"ZEV_ADDON_LOG", nullptr);
        m_scratch.reset();
    }

    void Copy(const std::wstring& from, const std::wstring& to) { ASSERT_TRUE(m_scratch->CopyFromBin(from, to)); }
    void WriteDataFile(const std::string& lines) {
        // The trunc flag makes each case replace the previous data file; the section header and
        // SADatI line are always written before the given lines.
        std::ofstream(m_dataFile.c_str(), std::ios::binary | std::ios::trunc)
            << "[User Mode Printer Driver Information]\r\nSADatI=DRIVER.DAT\r\n" << lines;
    }
    std::string Log() { return ReadAll(m_log); }

    std::unique_ptr<ScratchFolder> m_scratch;
    std::wstring m_folder, m_dataFile, m_log;
};

TEST_F(AddonFolder, LocatesTheAddonInTheDriverFolder) {
    struct Case {
        const char* name;
        std::string dataFile;
        std::wstring expected;  // file name in the folder; empty: not located
    };
    // An empty data file gives the default KXADDON1.DLL. 59 A's plus ".DLL" is 63 characters and
    // accepted, while 60 plus ".DLL" is 64 and refused. Names with any folder part, relative or
    // absolute, are refused.
    const Case cases[] = {
        {"default name", "", L"KXADDON1.DLL"},
        {"named", "OVAUDF01=MYADDON.DLL\r\n", L"MYADDON.DLL"},
        {"63 characters", "OVAUDF01=" + std::string(59, 'A') + ".DLL\r\n", std::wstring(59, L'A') + L".DLL"},
        {"64 characters", "OVAUDF01=" + std::string(60, 'A') + ".DLL\r\n", L""},
        {"name with a folder", "OVAUDF01=..\\OTHER.DLL\r\n", L""},
        {"absolute name", "OVAUDF01=C:\\OTHER.DLL\r\n", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDataFile(c.dataFile);
        std::wstring path;
        EXPECT_EQ(LocateDriverAddon(kAddonByDataFile, m_dataFile.c_str(), path), !c.expected.empty());
        // When the add-on is not located, the path must be left empty.
        EXPECT_EQ(path, c.expected.empty() ? L"" : m_folder + L"\\" + c.expected);
    }
    std::wstring path;
    EXPECT_FALSE(LocateDriverAddon(kAddonByDataFile, L"DRIVER.INI", path));  // no folder: never a bare name
    EXPECT_FALSE(LocateDriverAddon(4, m_dataFile.c_str(), path));
    // An unknown printer or driver is not located either.
    EXPECT_FALSE(LocateDriverAddon(kAddonByPrinter, L"No Such Printer zevaddon", path));
    EXPECT_FALSE(LocateDriverAddon(kAddonByDriver, L"No Such Driver zevaddon", path));
}

TEST_F(AddonFolder, InitialisesOnlyWithEveryOrdinalAndOnNt5OrLater) {
    Copy(L"KXADDON1.dll", L"KXADDON1.DLL");
    Copy(L"zevaddon_partial.dll", L"PARTIAL.DLL");
    struct Case {
        const char* name;
        std::string dataFile;
        OsVersion os;
        int expected;
    };
    // NT 5.0 and later activate, while NT 4 and Windows 9x are not applicable. A missing ordinal
    // is a failure, but a missing add-on file is only not applicable.
    const Case cases[] = {
        {"complete add-on", "", {OsPlatform::WinNT, 6, 1}, kAddonActive},
        {"Windows 2000", "", {OsPlatform::WinNT, 5, 0}, kAddonActive},
        {"NT 4", "", {OsPlatform::WinNT, 4, 0}, kAddonNotApplicable},
        {"Windows 98", "", {OsPlatform::Win9x, 4, 10}, kAddonNotApplicable},
        {"ordinal 17 missing", "OVAUDF01=PARTIAL.DLL\r\n", {OsPlatform::WinNT, 6, 1}, kAddonFailed},
        {"no add-on file", "OVAUDF01=ABSENT.DLL\r\n", {OsPlatform::WinNT, 6, 1}, kAddonNotApplicable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDataFile(c.dataFile);
        FixedOsVersion os(c.os);
        // The fixed version stays in force only for this case's scope.
        ScopedOsVersionSource scoped(os);
        // A local instance, apart from the process-wide add-on.
        CDriverAddon addon;
        EXPECT_EQ(addon.Initialize(kAddonByDataFile, m_dataFile.c_str()), c.expected);
        EXPECT_EQ(addon.Active(), c.expected == kAddonActive);
        // The bound function table is filled only when the add-on is active.
        EXPECT_EQ(addon.Functions().enumKey != nullptr, c.expected == kAddonActive);
    }
    // After the partial library failed to bind, it must not stay loaded.
    EXPECT_EQ(::GetModuleHandleW((m_folder + L"\\PARTIAL.DLL").c_str()), nullptr);  // not kept loaded
}

TEST_F(AddonFolder, RoutesOnlyTheInkOrderingKeyThroughTheAddon) {
    Copy(L"KXADDON1.dll", L"KXADDON1.DLL");
    WriteDataFile("");
    // The key name is unique per process, and its " IO_URL" ending fits the routed-key rule tested
    // below.
    const std::wstring routed = L"Software\\ORVIK\\ZevAddonTest " + std::to_wstring(::GetCurrentProcessId()) +
                                L" IO_URL";
    const std::string routedNarrow(routed.begin(), routed.end());

    // Before the add-on is active everything goes to the system.
    HKEY key = nullptr;
    // Before initialisation the key is created in the real registry, and the add-on logs nothing.
    ASSERT_EQ(RegCreateKeyRouted(HKEY_LOCAL_MACHINE, routed.c_str(), 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKeyRouted(key);
    EXPECT_EQ(Log(), "");

    // Initialises the process-wide add-on that the routed calls use.
    ASSERT_EQ(InitializeDriverAddon(kAddonByDataFile, m_dataFile.c_str()), kAddonActive);
    EXPECT_TRUE(IsDriverAddonActive());
    {
        // Closed through the routed close on leaving the scope: the two RegCloseKey lines in the
        // log come from this handle and the opened one.
        ScopedRoutedKey created;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyRouted(HKEY_LOCAL_MACHINE, routed.c_str(), 0, KEY_ALL_ACCESS, created.Put(),
                                     &disposition),
                  ERROR_SUCCESS);
        // The key already exists from the first creation.
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
        const DWORD one = 1;
        EXPECT_EQ(::RegSetValueExW(created.Get(), L"EnablePopup", 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&one), sizeof one),
                  ERROR_SUCCESS);
        ScopedRoutedKey opened;
        // The value written through the created handle is read back through this one.
        ASSERT_EQ(RegOpenKeyRouted(HKEY_LOCAL_MACHINE, routed.c_str(), 0, KEY_READ, opened.Put()), ERROR_SUCCESS);
        DWORD value = 0, size = sizeof value;
        EXPECT_EQ(::RegQueryValueExW(opened.Get(), L"EnablePopup", nullptr, nullptr,
                                     reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(value, 1u);

        // Other keys: another root, a deeper key, another key of the same maker.
        ScopedRoutedKey other;
        // None of these three reach the add-on, as the log shows. The results for the deeper and
        // maker keys are ignored because those keys may not exist.
        EXPECT_EQ(RegOpenKeyRouted(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, other.Put()), ERROR_SUCCESS);
        ScopedRoutedKey deeper;
        RegOpenKeyRouted(HKEY_LOCAL_MACHINE, (routed + L"\\Sub").c_str(), 0, KEY_READ, deeper.Put());
        ScopedRoutedKey maker;
        RegOpenKeyRouted(HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ZEVA", 0, KEY_READ, maker.Put());
    }
    const std::string log = Log();
    // Only the create, the open and the two closes of the routed key are logged, each with its
    // root and name.
    EXPECT_EQ(log, "RegCreateKeyExW HKLM " + routedNarrow + "\r\nRegOpenKeyExW HKLM " + routedNarrow +
                       "\r\nRegCloseKey\r\nRegCloseKey\r\n");

    // Once per process: a second initialisation keeps the first library.
    WriteDataFile("OVAUDF01=ABSENT.DLL\r\n");
    // A second initialisation still reports active even though the data file now names an absent
    // library.
    EXPECT_EQ(InitializeDriverAddon(kAddonByDataFile, m_dataFile.c_str()), kAddonActive);

    // Released: the key goes to the system again.
    ReleaseDriverAddon();
    EXPECT_FALSE(IsDriverAddonActive());
    ASSERT_EQ(RegOpenKeyRouted(HKEY_LOCAL_MACHINE, routed.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKeyRouted(key);
    // After release the log is unchanged: the open went to the system.
    EXPECT_EQ(Log(), log);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, routed.c_str());
}

TEST(DriverAddon, RoutedKeyIsTheInkOrderingKeyOfAnyDriver) {
    struct Case {
        HKEY root;
        const wchar_t* subKey;
        bool routed;
    };
    // The match ignores case. Only HKLM counts, and only a key one level below Software\ORVIK
    // whose name ends in " IO_URL" with something before it; deeper keys, other roots and a null
    // subkey are not routed.
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ORVIK ZV-4100 Series IO_URL", true},
        {HKEY_LOCAL_MACHINE, L"SOFTWARE\\orvik\\ORVIK ZV-4100 Series io_url", true},
        {HKEY_CURRENT_USER, L"Software\\ORVIK\\ORVIK ZV-4100 Series IO_URL", false},
        {HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ORVIK ZV-4100 Series IO_URL\\Sub", false},
        {HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ZEVA\\Driver\\X IO_URL", false},
        {HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ IO_URL", false},
        {HKEY_LOCAL_MACHINE, L"Software\\ORVIK\\ZEVA", false},
        {HKEY_LOCAL_MACHINE, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsAddonRoutedKey(c.root, c.subKey), c.routed) << (c.subKey ? zev::ToUtf8(c.subKey) : "null");
    }
}

// The sample drivers yield a located path to KXADDON1.DLL in their folder, yet no such file exists
// there.
TEST(DriverAddon, SamplePrintersHaveNoAddonFile) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    std::wstring byPrinter, byDriver;
    ASSERT_TRUE(LocateDriverAddon(kAddonByPrinter, sample.fourInk.printerName.c_str(), byPrinter));
    EXPECT_EQ(_wcsicmp(byPrinter.c_str(), (sample.driverDir + L"\\KXADDON1.DLL").c_str()), 0)
        << zev::ToUtf8(byPrinter);
    std::wstring upper = sample.fourInk.driverName;
    // The upper-cased driver name shows that lookup by driver ignores case.
    for (auto& ch : upper) ch = static_cast<wchar_t>(::towupper(ch));
    ASSERT_TRUE(LocateDriverAddon(kAddonByDriver, upper.c_str(), byDriver));
    EXPECT_EQ(byDriver, byPrinter);

    CDriverAddon addon;
    // Located but missing gives not applicable; a printer that cannot be located gives a failure.
    EXPECT_EQ(addon.Initialize(kAddonByPrinter, sample.fourInk.printerName.c_str()), kAddonNotApplicable);
    EXPECT_EQ(addon.Initialize(kAddonByPrinter, L"No Such Printer zevaddon"), kAddonFailed);
}

}  // namespace
}  // namespace zev
