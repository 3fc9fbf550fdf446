// One status fetch without monitoring: PrGetPrinterStatus / PrReleasePrinterStatus through the
// loaded zevcore.dll against the printer simulator, and the pieces of the fetch (library file
// choice, entry points, platform kinds) linked in directly.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/get_printer_status.h"
#include "api/zevcore_host.h"
#include "foundation/os_version.h"
#include "support/hex_text.h"
#include "support/simulator_test_base.h"
#include "support/test_files.h"

namespace zev::test {
namespace {

// The simulator's file name. GetModuleHandleW on it shows whether a fetch left its own copy
// loaded.
constexpr wchar_t kSimulatorFile[] = L"ZVBDAPI3.DLL";
const std::string kPrinterName = "ORVIK ZV-4100";
// Each scenario starts from this section. WritePrinter appends the device ID and the rest.
const std::string kPrinterHead = "[printer zv]\nname = ORVIK ZV-4100\nport = LPT1:\n";
// "@BDC ST2\r\n" with a short status field.
const std::vector<uint8_t> kReply = {0x40, 0x42, 0x44, 0x43, 0x20, 0x53, 0x54, 0x32, 0x0D, 0x0A,
                                     0x07, 0x00, 0x01, 0x01, 0x04, 0x02, 0x01, 0x00};

// There is no SetUp override. Each test writes its scenario and then calls LoadCore, and TearDown
// unloads the core.
class GetPrinterStatusTest : public SimulatorTestBase {
protected:
    GetPrinterStatusTest() : SimulatorTestBase(L"zevgps") {}

    void TearDown() override {
        m_host.Unload();
        SimulatorTestBase::TearDown();
    }

    void LoadCore() { ASSERT_TRUE(m_host.LoadInstalled()) << m_host.Error(); }

    // The sample printer with a device ID, channel records and whatever else the scenario adds.
    void WritePrinter(const std::string& deviceId, const std::string& rest) {
        // The device ID decides the model check, and rest carries channel records, steps and
        // injections.
        WriteScenario(kPrinterHead + "device_id = " + deviceId + "\n" + rest);
    }

    ZevCoreHost m_host;
};

TEST_F(GetPrinterStatusTest, FetchesOneReplyIntoGlobalMemoryAndReleasesEverything) {
    // MDL:ZV4100 matches the printer's model, and the channel record has status mode, so the fetch
    // succeeds.
    WritePrinter("MFG:ORVIK;CMD:BDC;MDL:ZV4100;CLS:PRINTER;",
                 "channel = 0x10000005 0x0007\n[step zv]\nhex = " + HexText(kReply) + "\n");
    LoadCore();

    BYTE* status = nullptr;
    const int length = m_host->PrGetPrinterStatus(kPrinterName.c_str(), &status);
    // The returned length is the reply's byte count, 18 here.
    ASSERT_EQ(static_cast<int>(kReply.size()), length);
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(kReply, std::vector<uint8_t>(status, status + length));
    // The block is global memory with a zero byte after the reply.
    EXPECT_GE(::GlobalSize(status), kReply.size() + 1);
    EXPECT_EQ(0, status[length]);
    m_host->PrReleasePrinterStatus(status);
    // Releasing a null pointer must be accepted without effect.
    m_host->PrReleasePrinterStatus(nullptr);

    // The fetch used its own copy of the library and gave all of it back.
    EXPECT_EQ(1u, Calls("BDInitialize").size());
    const std::vector<std::string> opens = Calls("BDOpenChannel");
    ASSERT_EQ(1u, opens.size());
    // The channel was opened with kind 1.
    EXPECT_NE(std::string::npos, opens[0].find("kind=1")) << opens[0];
    EXPECT_EQ(1u, Calls("BDCloseChannel").size());
    EXPECT_EQ(1u, Calls("BDRelease").size());
    // After the fetch the simulator is no longer mapped in the process.
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile));
}

TEST_F(GetPrinterStatusTest, TakesTheFirstStatusCandidateWithStatusMode) {
    struct Case {
        const char* what;
        std::string channels;
        const char* opened;
    };
    // Each case lists the channel records and the channel the fetch must open.
    const Case cases[] = {
        {"only 0x10000003", "channel = 0x10000003 0x0004\n", "channel=0x10000003"},
        {"0x00000004 without status mode", "channel = 0x00000004 0x0003\nchannel = 0x10010003 0x0004\n",
         "channel=0x10010003"},
        // The candidate order decides, not the order of the records.
        {"list order", "channel = 0x02000001 0x0004\nchannel = 0x00000004 0x0004\n", "channel=0x00000004"},
    };
    LoadCore();
    for (const Case& c : cases) {
        ::DeleteFileW(m_log.c_str());
        WritePrinter("MDL:ZV4100;", c.channels + "[step zv]\nhex = " + HexText(kReply) + "\n");
        BYTE* status = nullptr;
        EXPECT_EQ(static_cast<int>(kReply.size()), m_host->PrGetPrinterStatus(kPrinterName.c_str(), &status))
            << c.what;
        m_host->PrReleasePrinterStatus(status);
        const std::vector<std::string> opens = Calls("BDOpenChannel");
        ASSERT_EQ(1u, opens.size()) << c.what;
        EXPECT_NE(std::string::npos, opens[0].find(c.opened)) << c.what << ": " << opens[0];
    }
}

TEST_F(GetPrinterStatusTest, FailuresGiveTheirCodesAndHandNothingOut) {
    const std::string good = "channel = 0x10000005 0x0007\n[step zv]\nhex = " + HexText(kReply) + "\n";
    struct Case {
        const char* what;
        std::string printer;
        std::string deviceId;
        std::string rest;
        int expected;
        // True when BDInitialize succeeded, which means BDRelease must follow exactly once.
        bool released;  // the library was initialised, so it must have been released
    };
    // The unknown printer fails before the library starts. Model mismatches, including a different
    // case or an MDL entry without its ending semicolon, fail after the start and are still
    // released.
    const Case cases[] = {
        {"unknown printer", "ZV api gps no such printer", "MDL:ZV4100;", good, ZEV_ERR_NO_DRIVER, false},
        {"no status mode", kPrinterName, "MDL:ZV4100;", "channel = 0x10000005 0x0003\nchannel = 0x00000004 0x0001\n",
         ZEV_ERR_NO_STATUS_CHANNEL, true},
        {"no channels at all", kPrinterName, "MDL:ZV4100;", "", ZEV_ERR_NO_STATUS_CHANNEL, true},
        {"model in other case", kPrinterName, "MFG:ORVIK;MDL:zv4100;", good, ZEV_ERR_OTHER_MODEL, true},
        {"other model", kPrinterName, "MFG:ORVIK;MDL:ZV6200;", good, ZEV_ERR_OTHER_MODEL, true},
        {"no MDL entry", kPrinterName, "MFG:ORVIK;CMD:BDC;", good, ZEV_ERR_OTHER_MODEL, true},
        {"MDL without end", kPrinterName, "MFG:ORVIK;MDL:ZV4100", good, ZEV_ERR_OTHER_MODEL, true},
        {"device ID without size", kPrinterName, "MDL:ZV4100;",
         good + "[inject]\ncall = BDGetDeviceID\nresult = -4\n", ZEV_ERR_NO_DEVICE_ID_SIZE, true},
        {"fault in the device ID query", kPrinterName, "MDL:ZV4100;",
         good + "[inject]\ncall = BDGetDeviceID\nfault = access_violation\n", ZEV_ERR_FAULT, true},
        {"fault in the status query", kPrinterName, "MDL:ZV4100;",
         good + "[inject]\ncall = BDGetStatus\nnth = 2\nfault = access_violation\n", ZEV_ERR_FAULT, true},
        {"fault in the start", kPrinterName, "MDL:ZV4100;",
         good + "[inject]\ncall = BDInitialize\nfault = access_violation\n", ZEV_ERR_FAULT, false},
        {"start refused", kPrinterName, "MDL:ZV4100;", good + "[inject]\ncall = BDInitialize\nresult = -3\n", -3,
         false},
        {"open refused", kPrinterName, "MDL:ZV4100;", good + "[inject]\ncall = BDOpenChannel\nresult = -6\n", -6, true},
        {"no reply obtainable", kPrinterName, "MDL:ZV4100;", "channel = 0x10000005 0x0007\n[step zv]\nresult = -17\n",
         -17, true},
        {"no reply now", kPrinterName, "MDL:ZV4100;", "channel = 0x10000005 0x0007\n[step zv]\nresult = 0\n", 0,
         true},
    };
    LoadCore();
    for (const Case& c : cases) {
        ::DeleteFileW(m_log.c_str());
        WritePrinter(c.deviceId, c.rest);
        BYTE* status = nullptr;
        EXPECT_EQ(c.expected, m_host->PrGetPrinterStatus(c.printer.c_str(), &status)) << c.what;
        EXPECT_EQ(nullptr, status) << c.what;
        // Checks that the library was released exactly when it had been started, and the next line
        // checks that it was unloaded.
        EXPECT_EQ(c.released ? 1u : 0u, Calls("BDRelease").size()) << c.what;
        EXPECT_EQ(nullptr, ::GetModuleHandleW(kSimulatorFile)) << c.what;
        // A channel that was opened is closed again.
        EXPECT_EQ(Calls("BDOpenChannel").empty() || c.expected == -6 ? 0u : 1u, Calls("BDCloseChannel").size())
            << c.what;
    }

    BYTE* status = nullptr;
    // A null or empty name and a null output are rejected before any library work.
    EXPECT_EQ(ZEV_ERR_NO_PRINTER, m_host->PrGetPrinterStatus(nullptr, &status));
    EXPECT_EQ(ZEV_ERR_NO_PRINTER, m_host->PrGetPrinterStatus("", &status));
    EXPECT_EQ(ZEV_ERR_NO_OUTPUT, m_host->PrGetPrinterStatus(kPrinterName.c_str(), nullptr));
    EXPECT_EQ(nullptr, status);
}

TEST_F(GetPrinterStatusTest, LibraryThatAnswersTheProbeWithTheSize) {
    // Some libraries answer the size probe with the size itself instead of "more data": the reply
    // is still fetched, and the length is never reported without the block.
    WritePrinter("MDL:ZV4100;", "channel = 0x10000005 0x0007\n[step zv]\nhex = " + HexText(kReply) +
                                    "\n[options]\nprobe = size\n");
    LoadCore();
    BYTE* status = nullptr;
    ASSERT_EQ(static_cast<int>(kReply.size()), m_host->PrGetPrinterStatus(kPrinterName.c_str(), &status));
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(kReply, std::vector<uint8_t>(status, status + kReply.size()));
    m_host->PrReleasePrinterStatus(status);
}

// A copy of the simulator in the test's folder whose BDGetDeviceID export is renamed.
std::wstring SimulatorWithoutDeviceId(const std::wstring& driverDir, const std::wstring& folder) {
    // The search string includes the trailing NUL, so it matches only the whole name. Index 12 is
    // its final 'D', which becomes 'X'.
    std::string image = ReadAll(driverDir + L"\\" + kSimulatorFile);
    const std::string name("BDGetDeviceID\0", 14);
    size_t renamed = 0;
    // Searching again from pos + 1 catches every copy of the name in the image.
    for (size_t pos = image.find(name); pos != std::string::npos; pos = image.find(name, pos + 1)) {
        image[pos + 12] = 'X';
        ++renamed;
    }
    const std::wstring path = folder + L"\\nodevid.dll";
    // Returns an empty path if no copy was renamed or the write failed.
    if (renamed == 0 || !WriteRaw(path, image)) return {};
    return path;
}

// The fetch with its library file given by the test.
class FetchWithLibrary : public CGetPrinterStatus {
public:
    explicit FetchWithLibrary(std::wstring path) : m_path(std::move(path)) {}
    // Returns 1 when the file loads and kGpsNoLibrary otherwise, the same results that ProcMain
    // expects from its own loader.
    int LoadBdapi(ScopedLibrary& out) override {
        out.Reset(::LoadLibraryW(m_path.c_str()));
        return out ? 1 : kGpsNoLibrary;
    }

private:
    std::wstring m_path;
};

TEST_F(GetPrinterStatusTest, EveryOneOfTheSevenEntryPointsIsRequired) {
    WritePrinter("MDL:ZV4100;", "channel = 0x10000005 0x0007\n[step zv]\nhex = " + HexText(kReply) + "\n");
    const std::wstring stripped = SimulatorWithoutDeviceId(m_driverDir, m_folder);
    ASSERT_FALSE(stripped.empty());
    {
        FetchWithLibrary fetch(stripped);
        BYTE* status = nullptr;
        // A missing export stops the fetch before BDInitialize. No entry point is kept, and the
        // stripped library is unloaded again.
        EXPECT_EQ(ZEV_ERR_NO_ENTRY_POINT, fetch.ProcMain(kPrinterName.c_str(), &status));
        EXPECT_EQ(nullptr, status);
        EXPECT_EQ(nullptr, fetch.EntryPoints().pBDInitialize);
        EXPECT_TRUE(Calls("BDInitialize").empty());
        EXPECT_EQ(nullptr, ::GetModuleHandleW(stripped.c_str()));
    }
    {
        FetchWithLibrary fetch(m_driverDir + L"\\" + kSimulatorFile);
        BYTE* status = nullptr;
        EXPECT_EQ(static_cast<int>(kReply.size()), fetch.ProcMain(kPrinterName.c_str(), &status));
        // The chosen channel's ID and mode come from the scenario's channel record.
        EXPECT_EQ(0x10000005u, fetch.ChannelId());
        EXPECT_EQ(0x0007u, fetch.ChannelMode());
        ::GlobalFree(status);
    }
    {
        FetchWithLibrary fetch(m_folder + L"\\missing.dll");
        BYTE* status = nullptr;
        // A library file that does not exist gives the library error.
        EXPECT_EQ(ZEV_ERR_NO_LIBRARY, fetch.ProcMain(kPrinterName.c_str(), &status));
    }
    ::DeleteFileW(stripped.c_str());
}

TEST_F(GetPrinterStatusTest, DriverLibraryIsLoadedFromTheInstallFolder) {
    // Both sample drivers name ZVBDAPI3.DLL without a folder (version 0 and 3): the copy in the
    // driver's install folder is taken, not one found through the current folder.
    WritePrinter("MDL:ZV4100;", "channel = 0x10000005 0x0007\n");
    // Plants a second copy in the test folder and makes that the current folder, so a load through
    // the current folder would pick it up.
    const std::wstring planted = m_folder + L"\\" + kSimulatorFile;
    ASSERT_TRUE(WriteRaw(planted, ReadAll(m_driverDir + L"\\" + kSimulatorFile)));
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(m_folder.c_str()));
    for (const SamplePrinter& printer : {SampleFourInk(), SampleSixInk()}) {
        CGetPrinterStatus fetch;
        std::string narrow(printer.printerName.begin(), printer.printerName.end());
        ASSERT_TRUE(fetch.SetPrinter(narrow.c_str()));
        ScopedLibrary library;
        // LoadBdapi returns 1 on success, and the loaded module's path is then compared with the
        // install folder's copy.
        ASSERT_EQ(1, fetch.LoadBdapi(library)) << narrow;
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(library.Get(), path, MAX_PATH);
        EXPECT_EQ(0, ::lstrcmpiW(path, (m_driverDir + L"\\" + kSimulatorFile).c_str())) << zev::ToUtf8(path);
    }
    ::SetCurrentDirectoryW(previous);
    ::DeleteFileW(planted.c_str());
}

TEST(GetPrinterStatusPieces, LibraryPlaceByPlatformVersionAndName) {
    struct Case {
        int os;
        DWORD version;
        const wchar_t* file;
        BdLibraryPlace expected;
    };
    // On NT5 or later, bdapi4.dll in any letter case at version 0, and any name at version 4 or 7,
    // come from the install folder. Version 3, other names at version 0, NT4 and 9x use the bare
    // name.
    const Case cases[] = {
        {kOsNt5OrLater, 0, L"bdapi4.dll", BdLibraryPlace::InstallFolder},
        {kOsNt5OrLater, 0, L"BDAPI4.DLL", BdLibraryPlace::InstallFolder},
        {kOsNt5OrLater, 0, L"ZVBDAPI3.DLL", BdLibraryPlace::BareName},
        {kOsNt5OrLater, 3, L"bdapi4.dll", BdLibraryPlace::BareName},
        {kOsNt5OrLater, 4, L"ZVBDAPI3.DLL", BdLibraryPlace::InstallFolder},
        {kOsNt5OrLater, 7, L"BDAPI.DLL", BdLibraryPlace::InstallFolder},
        {kOsNt4, 4, L"BDAPI4.DLL", BdLibraryPlace::BareName},
        {kOs9xMinor, 0, L"BDAPI4.DLL", BdLibraryPlace::BareName},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, ChooseBdLibraryPlace(c.os, c.version, c.file))
            << c.os << " " << c.version << " " << zev::ToUtf8(c.file);
    }
}

TEST(GetPrinterStatusPieces, LibraryPathNeverComesFromTheCurrentFolder) {
    const std::wstring folder = TempPath(L"zevgps_place");
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring present = folder + L"\\present.dll";
    ASSERT_TRUE(WriteRaw(present, "x"));
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring install = folder + L"\\";

    // A bare name that exists in the install folder is taken from there, and one that is missing
    // falls back to the system folder, even with no install folder.
    EXPECT_EQ(present, ResolveBdLibraryPath(BdLibraryPlace::BareName, L"present.dll", install.c_str()));
    EXPECT_EQ(std::wstring(system) + L"\\missing.dll",
              ResolveBdLibraryPath(BdLibraryPlace::BareName, L"missing.dll", install.c_str()));
    EXPECT_EQ(std::wstring(system) + L"\\missing.dll",
              ResolveBdLibraryPath(BdLibraryPlace::BareName, L"missing.dll", L""));
    // The install folder alone: no fallback, and nothing without an install folder.
    EXPECT_EQ(folder + L"\\missing.dll",
              ResolveBdLibraryPath(BdLibraryPlace::InstallFolder, L"missing.dll", install.c_str()));
    EXPECT_EQ(L"", ResolveBdLibraryPath(BdLibraryPlace::InstallFolder, L"present.dll", L""));
    // An absolute path is returned as it stands, even without an install folder.
    EXPECT_EQ(present, ResolveBdLibraryPath(BdLibraryPlace::InstallFolder, present.c_str(), L""));
    // Names with a folder part, a drive prefix, or no text at all resolve to nothing.
    for (const wchar_t* name : {L"..\\present.dll", L"sub\\x.dll", L"C:x.dll", L""}) {
        EXPECT_EQ(L"", ResolveBdLibraryPath(BdLibraryPlace::BareName, name, install.c_str())) << zev::ToUtf8(name);
    }
    ::DeleteFileW(present.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

class FixedOsVersion : public OsVersionSource {
public:
    explicit FixedOsVersion(OsVersion v) : m_v(v) {}
    // Reports the fixed version every time, so CheckOSVersion sees exactly each case's platform
    // and numbers.
    OsVersion Get() const override { return m_v; }

private:
    OsVersion m_v;
};

TEST(GetPrinterStatusPieces, PlatformKinds) {
    struct Case {
        OsVersion version;
        int expected;
    };
    // Any NT version at 5.0 or above counts as NT5 or later. 3.51 is known and 3.50 is not, and 9x
    // splits at minor 0 against minor 10.
    const Case cases[] = {
        {{OsPlatform::WinNT, 6, 1}, kOsNt5OrLater}, {{OsPlatform::WinNT, 5, 0}, kOsNt5OrLater},
        {{OsPlatform::WinNT, 10, 0}, kOsNt5OrLater}, {{OsPlatform::WinNT, 4, 0}, kOsNt4},
        {{OsPlatform::WinNT, 3, 51}, kOsNt351},      {{OsPlatform::WinNT, 3, 50}, kOsUnknown},
        {{OsPlatform::Win9x, 4, 10}, kOs9xMinor},    {{OsPlatform::Win9x, 4, 0}, kOs9xEarly},
    };
    for (const Case& c : cases) {
        const FixedOsVersion source(c.version);
        // Installs the source for the scope of this loop pass only.
        const ScopedOsVersionSource scoped(source);
        EXPECT_EQ(c.expected, CGetPrinterStatus::CheckOSVersion()) << c.version.major << "." << c.version.minor;
    }
}

}  // namespace
}  // namespace zev::test
