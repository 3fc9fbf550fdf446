// Setup data reader on Windows: files read through the system, the parse cache, and the
// setup data of drivers installed in the spooler.
#include "foundation/setup_data.h"

#include <gtest/gtest.h>
#include <winspool.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/os_version.h"
#include "foundation/scoped_handle.h"
#include "support/sample_printers.h"

namespace zev {
namespace {

// Driver key named by the REGPATH line of ShippedFile. String and Number use it by default, so a
// lookup without a key argument reaches that file's entries.
constexpr wchar_t kDriverKey[] = L"Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series";

// Reports a fixed system. Through ScopedOsVersionSource, tests can choose which system the
// reader's conditions follow, whatever the host is.
class FixedOsVersion final : public OsVersionSource {
public:
    explicit FixedOsVersion(OsVersion v) : m_version(v) {}
    OsVersion Get() const override { return m_version; }

private:
    OsVersion m_version;
};

// Three reported systems for the condition tests. The tests expect NT 5.1 to take the WIN2000
// Profile line, and NT 4.0 and the 9x system to take the WIN9X,WINNT40 line.
const FixedOsVersion kXp({OsPlatform::WinNT, 5, 1});
const FixedOsVersion kNt4({OsPlatform::WinNT, 4, 0});
const FixedOsVersion kWin98({OsPlatform::Win9x, 4, 10});

// The TRUE argument makes the ordinal comparison ignore case, and the -1 lengths read both strings
// up to their terminators.
bool EqualsIgnoringCaseForTest(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// CREATE_ALWAYS creates or truncates the file. Share mode 0 makes the open fail while any other
// handle is open. It succeeds only when the open succeeds, the single write succeeds and every
// byte is written. An empty string leaves a zero-length file.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    ScopedFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// Moves the file's modification time by the given number of seconds.
bool ShiftWriteTime(const std::wstring& path, int seconds) {
    // The file is opened for attribute access only, so its content stays as written.
    ScopedFile file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME ft{};
    if (!file || !::GetFileTime(file.Get(), nullptr, nullptr, &ft)) return false;
    // FILETIME counts 100-nanosecond ticks, so one second is 10,000,000 ticks. For example, 60
    // seconds adds 600,000,000 ticks.
    ULARGE_INTEGER t{};
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    // The signed product is converted to unsigned, and the 64-bit sum wraps. That is how a
    // negative shift moves the time back: -3600 seconds takes 36,000,000,000 ticks off.
    t.QuadPart += static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * 10'000'000);
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    return ::SetFileTime(file.Get(), nullptr, nullptr, &ft) != FALSE;
}

// The folder name ends in the process id, so separate test processes get separate folders. A
// failure of CreateDirectoryW, for example because the folder already exists, is ignored, and the
// path is returned either way.
std::wstring TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + name + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// A setup data file as drivers ship it (CR LF lines), entries of the driver key of "ZV-100 Series".
std::string ShippedFile(const std::string& modelId = "ZV100") {
    // Each line feeds one rule the file test checks. These are DRIVERDIR and SYSTEMDIR expansion,
    // doubled quotes inside a string, a hex number, system and build conditions, a repeated name
    // on adjacent lines and with a line between, and an entry under a later section. "ZV200" keeps
    // the file's size, while "ZV3000" makes it one byte longer.
    return "; ZV-100 series setup data\r\n"
           "[Version]\r\n"
           "Signature=\"$Windows NT$\"\r\n"
           "[Install]\r\n"
           "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZV-100 Series\"\r\n"
           "REGENTER=DRV,\"InstallPath\",DRIVERDIR+\"\\ZV\"\r\n"
           "REGENTER=DRV,\"ModelID\",\"" + modelId + "\"\r\n"
           "REGENTER=DRV,\"BDAPI_VERSION\",0x10\r\n"
           "REGENTER=DRV,\"Caption\",\"Status, ink and \"\"jobs\"\"\"\r\n"
           "REGENTER=DRV,\"Profile\",\"ZVPROF9X.INI\",WIN9X,WINNT40\r\n"
           "REGENTER=DRV,\"Profile\",\"ZVPROF.INI\",WIN2000\r\n"
           "REGENTER=DRV,\"Agent\",\"zvagent32.dll\",BUILD32\r\n"
           "REGENTER=DRV,\"Agent\",\"zvagent64.dll\",BUILD64\r\n"
           "REGENTER=DRV,\"Retry\",2\r\n"
           "REGENTER=DRV,\"Retry\",5\r\n"
           "REGENTER=DRV,\"Split\",1\r\n"
           "REGENTER=DRV,\"Between\",0\r\n"
           "REGENTER=DRV,\"Split\",2\r\n"
           "REGENTER=DRV,\"SysDir\",SYSTEMDIR\r\n"
           "[Strings]\r\n"
           "REGENTER=DRV,\"After\",\"not read\"\r\n";
}

// Writes the shipped setup data into a folder for this process before each test. Every test
// therefore starts from unchanged content, even after a rewrite test.
class SetupDataFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = TempFolder(L"zev_setup_data_test_");
        m_file = m_dir + L"\\zv100.sdt";
        ASSERT_TRUE(WriteBytes(m_file, ShippedFile()));
    }
    // Deletes are unchecked because empty.sdt and noentries.sdt exist only after one test.
    // RemoveDirectoryW succeeds only once the folder is empty.
    void TearDown() override {
        ::DeleteFileW(m_file.c_str());
        ::DeleteFileW((m_dir + L"\\empty.sdt").c_str());
        ::DeleteFileW((m_dir + L"\\noentries.sdt").c_str());
        ::RemoveDirectoryW(m_dir.c_str());
    }
    std::wstring String(const wchar_t* value, const wchar_t* key = kDriverKey) const {
        return GetPrivateRegStringFromFile(m_file.c_str(), key, value);
    }
    // In these tests a missing value, or a value that is not a number, gives -1.
    LONG Number(const wchar_t* value, const wchar_t* key = kDriverKey) const {
        return GetPrivateRegNumberFromFile(m_file.c_str(), key, value);
    }

    std::wstring m_dir;
    std::wstring m_file;
};

// The file's own folder stands in for DRIVERDIR, and the key and value names match in any case.
// Reading a number entry as a string gives "", and reading a string entry as a number gives -1.
TEST_F(SetupDataFileTest, AnswersFromTheFileWithItsFolderAsDriverFolder) {
    ScopedOsVersionSource os(kXp);
    EXPECT_EQ(String(L"InstallPath"), m_dir + L"\\ZV");
    EXPECT_EQ(String(L"installpath", L"software\\orvik\\zeva\\driver\\zv-100 series"), m_dir + L"\\ZV");
    EXPECT_EQ(String(L"ModelID"), L"ZV100");
    EXPECT_EQ(String(L"Caption"), L"Status, ink and \"jobs\"");
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(String(L"SysDir"), system);

    EXPECT_EQ(Number(L"BDAPI_VERSION"), 16);
    EXPECT_EQ(String(L"BDAPI_VERSION"), L"");
    EXPECT_EQ(Number(L"ModelID"), -1);

    EXPECT_EQ(Number(L"Retry"), 5);  // the line right after replaces
    EXPECT_EQ(Number(L"Split"), 1);  // with another line between, the first answers
    // After lies under [Strings], past the [Install] entries, and is expected to be ignored.
    EXPECT_EQ(String(L"After"), L"");
    EXPECT_EQ(String(L"Missing"), L"");
    EXPECT_EQ(Number(L"Missing"), -1);
    EXPECT_EQ(String(L"InstallPath", L"Software\\ORVIK\\ZEVA\\Driver\\Other"), L"");
}

// Profile follows the reported system, while Agent follows the pointer size of this build whatever
// system is reported.
TEST_F(SetupDataFileTest, ConditionsFollowTheReportedSystemAndThisBuild) {
    {
        ScopedOsVersionSource os(kXp);
        EXPECT_EQ(String(L"Profile"), L"ZVPROF.INI");
    }
    {
        ScopedOsVersionSource os(kNt4);
        EXPECT_EQ(String(L"Profile"), L"ZVPROF9X.INI");
    }
    {
        ScopedOsVersionSource os(kWin98);
        EXPECT_EQ(String(L"Profile"), L"ZVPROF9X.INI");
    }
    // sizeof(void*) is 8 only in a 64-bit build, and there the BUILD64 line applies.
    EXPECT_EQ(String(L"Agent"), sizeof(void*) == 8 ? L"zvagent64.dll" : L"zvagent32.dll");
    // The system as it reports itself (Wine: an NT system of version 6 or later).
    const OsVersion real = SystemOsVersionSource().Get();
    EXPECT_EQ(real.platform, OsPlatform::WinNT);
    EXPECT_GE(real.major, 6u);
    // With no scoped source active, CurrentOsVersion is expected to give the system's own report.
    // That report is NT 6 or later, so Profile takes the WIN2000 line.
    EXPECT_EQ(CurrentOsVersion(), real);
    EXPECT_EQ(String(L"Profile"), L"ZVPROF.INI");
}

// A bare file name is resolved against the current folder, and DRIVERDIR becomes that folder.
TEST_F(SetupDataFileTest, RelativePathTakesTheCurrentFolder) {
    wchar_t previous[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    // The current folder belongs to the whole process, so it is restored right after the single
    // read and before any assertion that could return early.
    ASSERT_TRUE(::SetCurrentDirectoryW(m_dir.c_str()));
    const std::wstring installPath = GetPrivateRegStringFromFile(L"zv100.sdt", kDriverKey, L"InstallPath");
    ::SetCurrentDirectoryW(previous);
    // GetTempPathW may give a short or long form; compare the folder as the system resolves it.
    wchar_t full[MAX_PATH] = {};
    ASSERT_GT(::GetFullPathNameW(m_file.c_str(), MAX_PATH, full, nullptr), 0u);
    std::wstring folder(full);
    // Cuts the resolved path at its last backslash, leaving the folder of the file.
    folder.resize(folder.rfind(L'\\'));
    EXPECT_EQ(installPath, folder + L"\\ZV");
}

// Each path in the list, and each null argument, must answer "" or -1. The paths are a missing
// file, a zero-length file, a file whose REGENTER line has no REGPATH, a folder and an empty path.
TEST_F(SetupDataFileTest, UnreadableEmptyOrEntrylessFilesAnswerNothing) {
    ASSERT_TRUE(WriteBytes(m_dir + L"\\empty.sdt", ""));
    ASSERT_TRUE(WriteBytes(m_dir + L"\\noentries.sdt", "[Install]\r\nREGENTER=DRV,\"V\",1\r\n"));
    const std::wstring paths[] = {
        m_dir + L"\\missing.sdt",
        m_dir + L"\\empty.sdt",
        m_dir + L"\\noentries.sdt",
        m_dir,  // a folder
        L"",
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(GetPrivateRegStringFromFile(path.c_str(), kDriverKey, L"ModelID"), L"");
        EXPECT_EQ(GetPrivateRegNumberFromFile(path.c_str(), kDriverKey, L"BDAPI_VERSION"), -1);
    }
    EXPECT_EQ(GetPrivateRegStringFromFile(nullptr, kDriverKey, L"ModelID"), L"");
    EXPECT_EQ(GetPrivateRegStringFromFile(m_file.c_str(), nullptr, L"ModelID"), L"");
    EXPECT_EQ(GetPrivateRegNumberFromFile(m_file.c_str(), kDriverKey, nullptr), -1);
    // A file the reader cannot open while another holds it exclusively.
    {
        // Share mode 0 denies the reader's open while this handle lives, so the read answers
        // nothing. Once the scope closes the handle, the same read must succeed.
        ScopedFile locked(::CreateFileW(m_file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked);
        EXPECT_EQ(String(L"ModelID"), L"");
    }
    EXPECT_EQ(String(L"ModelID"), L"ZV100");
}

// The cache is expected to parse again when the time changes and the size stays the same, and also
// when the size changes even though the time moved back.
TEST_F(SetupDataFileTest, RewrittenFileIsReadAgain) {
    EXPECT_EQ(String(L"ModelID"), L"ZV100");  // parsed and kept
    EXPECT_EQ(String(L"ModelID"), L"ZV100");  // from the cache

    // Same size, new content and modification time.
    ASSERT_TRUE(WriteBytes(m_file, ShippedFile("ZV200")));
    // The size is unchanged, so only the time shifted forward can reveal the new content.
    ASSERT_TRUE(ShiftWriteTime(m_file, 60));
    EXPECT_EQ(String(L"ModelID"), L"ZV200");

    // Other size: taken even when the modification time went back.
    ASSERT_TRUE(WriteBytes(m_file, ShippedFile("ZV3000")));
    // The time is moved back an hour, so only the one-byte size difference shows the change.
    ASSERT_TRUE(ShiftWriteTime(m_file, -3600));
    EXPECT_EQ(String(L"ModelID"), L"ZV3000");

    // The parse depends on the system reported: another system, another answer from the same file.
    ScopedOsVersionSource os(kNt4);
    EXPECT_EQ(String(L"Profile"), L"ZVPROF9X.INI");
}

// Four readers loop while the main thread rewrites the file 40 times, alternating the two models.
// Any model other than those two, or any version other than 16 or -1, counts as a torn answer.
TEST_F(SetupDataFileTest, ThreadsReadingWhileTheFileChangesSeeWholeAnswers) {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::wstring model = String(L"ModelID");
                // Between rewrites the file may be briefly empty or shared away: "" is allowed.
                if (!model.empty() && model != L"ZV100" && model != L"ZV200") ++wrong;
                const LONG version = Number(L"BDAPI_VERSION");
                if (version != 16 && version != -1) ++wrong;
            }
        });
    }
    for (int round = 0; round < 40; ++round) {
        // Results are ignored here because a write or time shift may fail while a reader holds the
        // file; that round is simply lost. Even rounds write ZV200 and odd rounds write ZV100.
        // Each shift adds round + 1 seconds, so successive times differ.
        WriteBytes(m_file, ShippedFile(round % 2 ? "ZV100" : "ZV200"));
        ShiftWriteTime(m_file, round + 1);
    }
    stop = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // After the racing stops, a final rewrite with a fresh time must still be picked up, so no
    // stale cache entry may be left behind.
    ASSERT_TRUE(WriteBytes(m_file, ShippedFile("ZV200")));
    ASSERT_TRUE(ShiftWriteTime(m_file, 100));
    EXPECT_EQ(String(L"ModelID"), L"ZV200");
}

// A printer driver of this test program, installed into the spooler with its setup data as a
// dependent file. Driver and configuration files are placeholders: locating needs only names.
class InstalledDriverTest : public testing::Test {
protected:
    // The name the spooler records, and that the locate calls search for; the tests expect it to
    // match in any case.
    static constexpr wchar_t kDriverName[] = L"ZEV Setup Data Test Driver";
    static constexpr wchar_t kDriverKeyOfTest[] = L"Software\\ORVIK\\ZEVA\\Driver\\ZEV Setup Data Test Driver";

    // Runs once for the suite. If any step fails, it returns with s_installed false, and SetUp
    // then fails every test, naming the recorded error when AddPrinterDriverW itself failed.
    static void SetUpTestSuite() {
        wchar_t dir[MAX_PATH] = {};
        DWORD needed = 0;
        // The buffer size is given in bytes, hence sizeof dir. On failure s_sourceDir stays empty,
        // and TearDownTestSuite skips it.
        if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed)) {
            return;
        }
        s_sourceDir = dir;
        // SADatI names the setup data. The entry under the section named after the driver lists
        // the file that the 9x test expects to be located.
        const std::string dataFile =
            "[User Mode Printer Driver Information]\r\n"
            "SADatI=zvsdtest.sdt\r\n"
            "[ZEV Setup Data Test Driver]\r\n"
            "52=zvsdtest9x.sdt,1,2\r\n";
        const std::string setupData =
            "[Install]\r\n"
            "REGPATH=DRV,\"HKEY_LOCAL_MACHINE\\Software\\ORVIK\\ZEVA\\Driver\\ZEV Setup Data Test Driver\"\r\n"
            "REGENTER=DRV,\"InstallPath\",DRIVERDIR+\"\\ZV\"\r\n"
            "REGENTER=DRV,\"BDAPI_VERSION\",0x10\r\n";
        // Removes files left by an earlier run before writing new ones.
        for (const wchar_t* name : kFiles) ::DeleteFileW((s_sourceDir + L"\\" + name).c_str());
        if (!WriteBytes(s_sourceDir + L"\\zvsdtest_drv.dll", "driver") ||
            !WriteBytes(s_sourceDir + L"\\zvsdtest_cfg.dll", "config") ||
            !WriteBytes(s_sourceDir + L"\\zvsdtest.ini", dataFile) ||
            !WriteBytes(s_sourceDir + L"\\zvsdtest.sdt", setupData)) {
            return;
        }
        // pDependentFiles is a list of strings ended by an empty string. The explicit \0 plus the
        // literal's own terminator form that empty end.
        wchar_t dependent[] = L"zvsdtest.sdt\0";
        DRIVER_INFO_3W info{};
        info.cVersion = 3;
        info.pName = const_cast<wchar_t*>(kDriverName);
        info.pDriverPath = const_cast<wchar_t*>(L"zvsdtest_drv.dll");
        info.pDataFile = const_cast<wchar_t*>(L"zvsdtest.ini");
        info.pConfigFile = const_cast<wchar_t*>(L"zvsdtest_cfg.dll");
        info.pDependentFiles = dependent;
        // The installed folder is not assumed. Tests read it back through DriverFolder.
        s_installed = ::AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)) != FALSE;
        if (!s_installed) s_error = ::GetLastError();
    }

    static void TearDownTestSuite() {
        // Remove the driver and the files this program put into the spooler's folders.
        std::wstring installedDir;
        if (s_installed) {
            installedDir = DriverFolder();
            // The files go below; Wine refuses the call when asked to delete them itself.
            EXPECT_TRUE(::DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(kDriverName)))
                << ::GetLastError();
        }
        // The installed folder is fetched before DeletePrinterDriverW, because afterwards the
        // driver is no longer listed. Files are then deleted from both folders.
        for (const std::wstring& dir : {s_sourceDir, installedDir}) {
            if (dir.empty()) continue;
            for (const wchar_t* name : kFiles) ::DeleteFileW((dir + L"\\" + name).c_str());
        }
    }

    // Folder of the installed driver file, as the spooler reports it.
    static std::wstring DriverFolder() {
        // The first call passes no buffer and only reports the size needed, so its failure is
        // expected. A size of 0 gives an empty answer.
        DWORD needed = 0;
        DWORD count = 0;
        ::EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
        std::vector<BYTE> buffer(needed);
        if (needed == 0 ||
            !::EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) {
            return {};
        }
        // The level-3 records start at the beginning of the buffer. The path is copied into a
        // string before the buffer is freed.
        const auto* drivers = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            if (drivers[i].pName != nullptr && std::wstring(drivers[i].pName) == kDriverName) {
                std::wstring path = drivers[i].pDriverPath;
                // If the path held no backslash, rfind gives npos and substr returns the whole
                // path.
                return path.substr(0, path.rfind(L'\\'));
            }
        }
        return {};
    }

    void SetUp() override {
        ASSERT_TRUE(s_installed) << "AddPrinterDriverW failed: " << s_error;
        m_driverDir = DriverFolder();
        ASSERT_FALSE(m_driverDir.empty());
    }

    // These are the four files written and later deleted. The 9x setup data file is never written,
    // so the 9x test compares only the path.
    static constexpr const wchar_t* kFiles[] = {L"zvsdtest_drv.dll", L"zvsdtest_cfg.dll", L"zvsdtest.ini",
                                                L"zvsdtest.sdt"};
    static inline std::wstring s_sourceDir;
    static inline bool s_installed = false;
    static inline DWORD s_error = 0;
    std::wstring m_driverDir;
};

// Exact and differently cased names find the file. Unknown, empty and null names fail, and a
// failed lookup leaves the path empty.
TEST_F(InstalledDriverTest, LocatesTheSetupDataOfADriverByName) {
    std::wstring path;
    ASSERT_TRUE(LocateSetupDataByDriver(kDriverName, path));
    EXPECT_EQ(path, m_driverDir + L"\\zvsdtest.sdt");
    ASSERT_TRUE(LocateSetupDataByDriver(L"zev setup DATA test driver", path));  // name in other case
    EXPECT_EQ(path, m_driverDir + L"\\zvsdtest.sdt");

    EXPECT_FALSE(LocateSetupDataByDriver(L"ZEV Setup Data Test Driver 2", path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(LocateSetupDataByDriver(L"", path));
    EXPECT_FALSE(LocateSetupDataByDriver(nullptr, path));
    EXPECT_FALSE(LocateSetupDataByPrinter(L"ZEV Setup Data Test No Such Printer", path));
    EXPECT_FALSE(LocateSetupDataByPrinter(nullptr, path));
}

TEST_F(InstalledDriverTest, AnswersTheDriverKeyFromTheInstalledSetupData) {
    // Null and empty printer names both leave the driver name to decide.
    EXPECT_EQ(GetPrivateRegString(kDriverKeyOfTest, L"InstallPath", nullptr, kDriverName), m_driverDir + L"\\ZV");
    EXPECT_EQ(GetPrivateRegString(kDriverKeyOfTest, L"InstallPath", L"", kDriverName), m_driverDir + L"\\ZV");
    EXPECT_EQ(GetPrivateRegNumber(kDriverKeyOfTest, L"BDAPI_VERSION", nullptr, kDriverName), 16);
    EXPECT_EQ(GetPrivateRegString(kDriverKeyOfTest, L"BDAPI_VERSION", nullptr, kDriverName), L"");
    EXPECT_EQ(GetPrivateRegNumber(kDriverKeyOfTest, L"InstallPath", nullptr, kDriverName), -1);
    // A printer name, when given, is what counts: an unknown printer answers nothing.
    EXPECT_EQ(GetPrivateRegString(kDriverKeyOfTest, L"InstallPath", L"ZEV Setup Data Test No Such Printer",
                                  kDriverName),
              L"");
    // An unknown or null driver with no printer answers -1.
    EXPECT_EQ(GetPrivateRegNumber(kDriverKeyOfTest, L"BDAPI_VERSION", nullptr, L"No Such Driver"), -1);
    EXPECT_EQ(GetPrivateRegNumber(kDriverKeyOfTest, L"BDAPI_VERSION", nullptr, nullptr), -1);
}

TEST_F(InstalledDriverTest, SetupDataNameOfAtMost63CharactersIsTaken) {
    const std::wstring dataFile = m_driverDir + L"\\zvsdtest.ini";
    std::string original;
    {
        // The installed data file is saved so it can be put back after the test. One 4096-byte
        // read takes the whole short file.
        ScopedFile f(::CreateFileW(dataFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(f);
        char buf[4096];
        DWORD got = 0;
        ASSERT_TRUE(::ReadFile(f.Get(), buf, sizeof buf, &got, nullptr));
        original.assign(buf, got);
    }
    struct Case {
        std::string name;
        bool found;
    };
    const Case cases[] = {
        {std::string(59, 'n') + ".sdt", true},   // 63 characters
        {std::string(60, 'n') + ".sdt", false},  // 64
        {"", false},
    };
    // The shift grows with each case, so every rewrite carries a time unlike the last one.
    int shift = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(dataFile, "[User Mode Printer Driver Information]\r\nSADatI=" + c.name + "\r\n"));
        ASSERT_TRUE(ShiftWriteTime(dataFile, shift++));  // the INI reader notices the change
        std::wstring path;
        EXPECT_EQ(LocateSetupDataByDriver(kDriverName, path), c.found);
        if (c.found) {
            EXPECT_EQ(path, m_driverDir + L"\\" + std::wstring(c.name.begin(), c.name.end()));
        }
    }
    // Restores the original SADatI line with a time newer than any case, so later tests locate
    // zvsdtest.sdt again.
    ASSERT_TRUE(WriteBytes(dataFile, original));
    ASSERT_TRUE(ShiftWriteTime(dataFile, shift));
}

// Under a reported 9x system, the section named after the driver chooses the file. The file need
// not exist, because only the path is compared.
TEST_F(InstalledDriverTest, OnWindows9xTheDriverSectionNamesTheSetupData) {
    ScopedOsVersionSource os(kWin98);
    std::wstring path;
    ASSERT_TRUE(LocateSetupDataByDriver(kDriverName, path));
    EXPECT_EQ(path, m_driverDir + L"\\zvsdtest9x.sdt");
}

// The sample driver package: printers in the spooler, setup data named by SADatI of their
// data files.
TEST(SetupDataOfSamplePrinters, LocatesAndAnswersByPrinterName) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(sample);
    for (const test::SamplePrinter& p : sample.printers) {
        SCOPED_TRACE(zev::ToUtf8(p.printerName));
        const std::wstring expected = sample.driverDir + L"\\" + p.setupDataFile;
        std::wstring path;
        // The printer name and the driver name must lead to the same file, compared ignoring case.
        ASSERT_TRUE(LocateSetupDataByPrinter(p.printerName.c_str(), path));
        EXPECT_TRUE(EqualsIgnoringCaseForTest(path, expected)) << zev::ToUtf8(path);
        ASSERT_TRUE(LocateSetupDataByDriver(p.driverName.c_str(), path));
        EXPECT_TRUE(EqualsIgnoringCaseForTest(path, expected)) << zev::ToUtf8(path);

        const std::wstring key = L"Software\\ORVIK\\ZEVA\\Driver\\" + p.driverName;
        // The printer name alone and the driver name alone must both give the model id.
        EXPECT_EQ(GetPrivateRegString(key.c_str(), L"ModelID", p.printerName.c_str(), nullptr), p.modelId);
        EXPECT_EQ(GetPrivateRegString(key.c_str(), L"ModelID", nullptr, p.driverName.c_str()), p.modelId);
        EXPECT_TRUE(EqualsIgnoringCaseForTest(
            GetPrivateRegString(key.c_str(), L"InstallPath", p.printerName.c_str(), nullptr), sample.driverDir));
        EXPECT_EQ(GetPrivateRegString(key.c_str(), L"ProgressDllName", p.printerName.c_str(), nullptr),
                  sizeof(void*) == 8 ? L"ZVPROG64.DLL" : L"ZVPROG32.DLL");
        // Only requires that some number is found.
        EXPECT_NE(GetPrivateRegNumber(key.c_str(), L"BDAPI_VERSION", p.printerName.c_str(), nullptr), -1);
    }
    // The printer decides when both names are given.
    const std::wstring fourInkKey = L"Software\\ORVIK\\ZEVA\\Driver\\" + sample.fourInk.driverName;
    // With both names given, the printer wins. The four-ink printer answers its model even with
    // the six-ink driver name, while the six-ink printer answers "" under the four-ink key.
    EXPECT_EQ(GetPrivateRegString(fourInkKey.c_str(), L"ModelID", sample.fourInk.printerName.c_str(),
                                  sample.sixInk.driverName.c_str()),
              sample.fourInk.modelId);
    EXPECT_EQ(GetPrivateRegString(fourInkKey.c_str(), L"ModelID", sample.sixInk.printerName.c_str(),
                                  sample.fourInk.driverName.c_str()),
              L"");
}

}  // namespace
}  // namespace zev
