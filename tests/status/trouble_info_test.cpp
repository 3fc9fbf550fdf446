// Trouble-shooting decision of a status: the "TSS" keys of a profile's language section, the
// maintenance utility stand-ins (full, without windows, support query only, a program), the
// direct command channel and the trouble-shooting resources of the sample resource module.
#include "status/trouble_info.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/scoped_handle.h"
#include "status/status_classifier.h"
#include "status/status_object.h"
#include "status/status_tables.h"
#include "status_encoder.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

namespace {

using namespace zev;

constexpr wchar_t kPrinter[] = L"ZV trouble test printer";
constexpr wchar_t kDriver[] = L"ZV trouble test driver";
constexpr wchar_t kLogVar[] = L"ZEV_MAINTUTIL_LOG";
constexpr wchar_t kSupportedVar[] = L"ZEV_MAINTUTIL_SUPPORTED";

// Folder under the temp path that holds the trouble profile and its dummy module. It is removed
// again by TroubleProfile's destructor.
std::wstring TempDir() {
    wchar_t dir[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"zev_trouble_info_test";
}

// A profile with one language section (or none) and the dummy resource module its choice needs,
// removed at the end of the test.
class TroubleProfile {
public:
    // tssValue: the value written for TSS<key>; nullptr leaves the key out. languages false
    // writes no language sections at all.
    TroubleProfile(int troubleKey, const wchar_t* tssValue, bool languages = true) {
        ::CreateDirectoryW(TempDir().c_str(), nullptr);
        // The profile and dummy module are rewritten for every case, so the decision table never
        // sees a previous case's TSS keys.
        m_path = TempDir() + L"\\TROUBLE.INI";
        m_module = TempDir() + L"\\TRBLRES.DLL";
        ::DeleteFileW(m_path.c_str());
        // A one-byte file: the language choice only needs the ResDll file to exist, not to be a
        // loadable module.
        std::ofstream(std::filesystem::path(m_module)) << "x";
        ::WritePrivateProfileStringW(L"ZVTEST", L"UTILITY", L"zevutil.dll", m_path.c_str());
        if (languages) {
            for (const wchar_t* section : {L"ENU", L"DEU"}) {
                ::WritePrivateProfileStringW(section, L"ResDll", L"TRBLRES.DLL", m_path.c_str());
                if (tssValue != nullptr) {
                    wchar_t key[16] = {};
                    // Key name from the trouble key in three digits; for example, key 2 gives
                    // "TSS002".
                    std::swprintf(key, 16, L"TSS%03d", troubleKey);
                    ::WritePrivateProfileStringW(section, key, tssValue, m_path.c_str());
                }
            }
            ::WritePrivateProfileStringW(L"Language", L"ENU", L"9,1", m_path.c_str());
            ::WritePrivateProfileStringW(L"Language", L"DEU", L"7,1", m_path.c_str());
        }
    }
    // The all-null call flushes the profile cache before the file is deleted, so the next case's
    // profile is read fresh.
    ~TroubleProfile() {
        ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, m_path.c_str());
        ::DeleteFileW(m_path.c_str());
        ::DeleteFileW(m_module.c_str());
        ::RemoveDirectoryW(TempDir().c_str());
    }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    std::wstring m_module;
};

// The stand-in's call log and support answers for the duration of a test.
class UtilityLog {
public:
    explicit UtilityLog(const wchar_t* supported) {
        m_path = zev::test::TestBinDir() + L"\\zev_trouble_info_util.log";
        ::DeleteFileW(m_path.c_str());
        ::SetEnvironmentVariableW(kLogVar, m_path.c_str());
        ::SetEnvironmentVariableW(kSupportedVar, supported);
    }
    ~UtilityLog() {
        ::SetEnvironmentVariableW(kLogVar, nullptr);
        ::SetEnvironmentVariableW(kSupportedVar, nullptr);
        ::DeleteFileW(m_path.c_str());
    }
    std::string Text() const {
        std::ifstream in(std::filesystem::path(m_path), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::wstring m_path;
};

ScopedLibrary LoadSampleResources() {
    const std::wstring path = test::SamplePackageDir() + L"\\" + test::SampleFileNames().resourceEnglish;
    return ScopedLibrary(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// The status info row of a status number, with the utility kind and trouble key of the case.
StatusClassInfo RowFor(int32_t status, int32_t utility, int32_t troubleKey) {
    StatusClassInfo info;
    // A status without a row (negative result) keeps the default row. The three fields below are
    // set in either case.
    const int32_t row = SearchStatusInfo(1, status);
    if (row >= 0) info.info = kStatusInfoTable[row];
    info.info.nStatus = status;
    info.info.nUtility = utility;
    info.info.nTroubleKey = troubleKey;
    return info;
}

enum class Utility { None, Missing, Full, NoWindows, SupportOnly, Program };

// Missing names a library that is not on disk. Program names an executable instead of a library.
// None leaves the path empty.
std::wstring UtilityPath(Utility kind) {
    switch (kind) {
        case Utility::None: return L"";
        case Utility::Missing: return zev::test::TestBinDir() + L"\\zevutil_absent.dll";
        case Utility::Full: return zev::test::TestBinDir() + L"\\zevutil.dll";
        case Utility::NoWindows: return zev::test::TestBinDir() + L"\\zevutil_nowindows.dll";
        case Utility::SupportOnly: return zev::test::TestBinDir() + L"\\zevutil_supportonly.dll";
        case Utility::Program: return zev::test::TestBinDir() + L"\\ZEVUTIL_PROG.Exe";
    }
    return L"";
}

// One decision: the status row, the utility and its answers, the profile's TSS value, and the
// expected trouble type and parameter.
struct TroubleCase {
    const char* name;
    int32_t status;
    // Written to the row's nUtility; -1 is the "no utility action" case.
    int32_t utilityKind;
    Utility utility;
    // Answer of the injected isDirect check for the printer.
    bool direct;
    // Copied to TroubleSources::setupUtility; only status 19 with a direct channel uses it in
    // these cases.
    int setupUtility;
    const wchar_t* supported;  // support types the stand-in answers 1 for
    int32_t troubleKey;        // key 1 and 2 have a resource in the sample module, 0 none
    const wchar_t* tss;        // value of the TSS key; nullptr: key absent
    uint32_t type;
    uint32_t param;
    bool noLanguageSection = false;  // the profile has no language sections at all
};

const TroubleCase kCases[] = {
    // The TSS key decides whether anything is offered.
    {"tss zero", 2, 0, Utility::Full, false, 0, L"", 1, L"0", kTroubleNone, 0},
    {"tss absent", 2, 0, Utility::Full, false, 0, L"", 1, nullptr, kTroubleNone, 0},
    {"no utility action, resource", 49, -1, Utility::Full, false, 0, L"034", 1, L"1", kTroubleResource, 0},
    {"no utility action, no resource", 14, -1, Utility::Full, false, 0, L"034", 0, L"1", kTroubleNone, 0},
    // Utility given as a program: decided by the status alone.
    {"program, ink", 2, 5, Utility::Program, true, 0, L"", 1, L"1", kTroubleInkWindow, 5},
    {"program, paper jam", 6, 0, Utility::Program, false, 0, L"", 2, L"1", kTroublePaperJamWindow, 0},
    {"program, maintenance", 64, 3, Utility::Program, false, 0, L"", 1, L"1", kTroubleMaintTankWindow, 0},
    // Not direct: the ink replacement window when the library has it, else the resource.
    {"window", 2, 0, Utility::Full, false, 0, L"", 1, L"1", kTroubleInkWindow, 0},
    {"no window: resource", 2, 0, Utility::NoWindows, false, 0, L"", 1, L"1", kTroubleResource, 0},
    {"missing library: resource", 2, 0, Utility::Missing, false, 0, L"", 1, L"1", kTroubleResource, 0},
    {"no utility path: resource", 2, 0, Utility::None, true, 0, L"", 2, L"1", kTroubleResource, 0},
    // Direct: the support query picks the window (0) or the utility.
    {"direct, window", 2, 1, Utility::Full, true, 0, L"", 1, L"1", kTroubleInkWindow, 1},
    {"direct, utility", 2, 1, Utility::Full, true, 0, L"0", 1, L"1", kTroubleInkUtility, 0},
    {"direct, utility missing", 2, 1, Utility::SupportOnly, true, 0, L"0", 1, L"1", kTroubleResource, 0},
    {"direct, window missing", 2, 1, Utility::NoWindows, true, 0, L"", 1, L"1", kTroubleResource, 0},
    // Setup utility for status 19 with SetupUtility.
    {"direct, setup", 19, 0, Utility::Full, true, 1, L"", 1, L"1", kTroubleSetupUtility, 0},
    {"direct, setup missing", 19, 0, Utility::SupportOnly, true, 1, L"", 1, L"1", kTroubleResource, 0},
    {"direct, 19 without setting", 19, 0, Utility::Full, true, 0, L"", 1, L"1", kTroubleInkWindow, 0},
    {"not direct, setup ignored", 19, 0, Utility::Full, false, 1, L"", 1, L"1", kTroubleInkWindow, 0},
    // Paper jam: supported (4) and the window exported.
    {"paper jam", 6, 0, Utility::Full, true, 0, L"4", 2, L"1", kTroublePaperJamWindow, 0},
    {"paper jam not supported", 6, 0, Utility::Full, false, 0, L"3", 2, L"1", kTroubleResource, 0},
    {"paper jam without window", 6, 0, Utility::NoWindows, false, 0, L"4", 2, L"1", kTroubleResource, 0},
    // Maintenance statuses: supported (3) gives the tank window.
    {"maintenance", 99, 3, Utility::SupportOnly, false, 0, L"3", 1, L"1", kTroubleMaintTankWindow, 0},
    {"maintenance direct", 101, 3, Utility::Full, true, 0, L"34", 1, L"1", kTroubleMaintTankWindow, 0},
    {"maintenance not supported", 90, 3, Utility::Full, true, 0, L"4", 1, L"1", kTroubleResource, 0},
    // A missing language section reads -1 and goes on.
    {"no language section", 2, 0, Utility::Full, false, 0, L"", 1, nullptr, kTroubleInkWindow, 0, true},
};

// Each case gets its own profile and log. The info starts with a non-zero type and parameter, so
// every expected value must have been written by SetTroubleDialogInfo.
TEST(SetTroubleDialogInfo, DecisionTable) {
    const ScopedLibrary resources = LoadSampleResources();
    ASSERT_NE(resources.Get(), nullptr);
    for (const TroubleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TroubleProfile profile(c.troubleKey, c.tss, !c.noLanguageSection);
        const UtilityLog log(c.supported);
        TroubleSources sources;
        sources.driverName = kDriver;
        sources.utilityPath = UtilityPath(c.utility);
        sources.setupUtility = c.setupUtility;
        sources.resourceModule = resources.Get();
        sources.isDirect = [&c](const wchar_t*, const wchar_t*) { return c.direct; };
        StatusClassInfo info = RowFor(c.status, c.utilityKind, c.troubleKey);
        info.trouble.dwType = 99;  // cleared first
        info.trouble.dwParam = 77;

        SetTroubleDialogInfo(info, c.status, kPrinter, profile.Path().c_str(), sources);

        EXPECT_EQ(info.trouble.dwType, c.type);
        EXPECT_EQ(info.trouble.dwParam, c.param);
        // A resource handle is expected exactly when the decision is the resource, never alongside
        // a window or utility.
        EXPECT_EQ(info.trouble.hResource != nullptr, c.type == kTroubleResource);
        // The decision only asks; no window or utility is opened.
        const std::string calls = log.Text();
        for (const char* opened : {"UtInkReplacementW", "WndInkReplacementW", "UtSetupfromZevW",
                                   "WndMethodPaperJamW", "WndMaintenanceTankReplacementW"}) {
            EXPECT_EQ(calls.find(std::string(opened) + "|"), std::string::npos) << opened;
        }
    }
}

TEST(SetTroubleDialogInfo, AsksSupportWithPrinterAndDriver) {
    const TroubleProfile profile(1, L"1");
    const UtilityLog log(L"");
    TroubleSources sources;
    sources.driverName = kDriver;
    sources.utilityPath = UtilityPath(Utility::Full);
    sources.isDirect = [](const wchar_t*, const wchar_t*) { return true; };
    StatusClassInfo info = RowFor(64, 3, 1);
    SetTroubleDialogInfo(info, 64, kPrinter, profile.Path().c_str(), sources);
    EXPECT_EQ(log.Text(), "UtIsSupportTypeW|ZV trouble test printer|ZV trouble test driver|3\r\n");
}

// With TSS002 set to 5 and no utility action, the handle must be the sample module's RCDATA 11012.
TEST(SetTroubleDialogInfo, ResourceIsTheKeysRcData) {
    const ScopedLibrary resources = LoadSampleResources();
    ASSERT_NE(resources.Get(), nullptr);
    const TroubleProfile profile(2, L"5");
    TroubleSources sources;
    sources.resourceModule = resources.Get();
    StatusClassInfo info = RowFor(6, -1, 2);
    SetTroubleDialogInfo(info, 6, kPrinter, profile.Path().c_str(), sources);
    ASSERT_EQ(info.trouble.dwType, kTroubleResource);
    const HRSRC expected = ::FindResourceW(resources.Get(), MAKEINTRESOURCEW(11012), RT_RCDATA);
    EXPECT_EQ(info.trouble.hResource, expected);
}

// A utility name from the model's profile section is accepted only as a plain file name and joined
// to the driver folder. A full path, a "..", a rooted name or an empty value yields an empty path.
TEST(GetUtilityPath, OnlyPlainNamesInsideTheInstallFolder) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const test::SamplePrinter& p = installed.fourInk;
    const TroubleProfile profile(1, L"1");
    const struct {
        const wchar_t* utility;
        bool accepted;
    } cases[] = {
        {L"ZVUTIL.DLL", true},     {L"C:\\windows\\evil.dll", false}, {L"..\\evil.dll", false},
        {L"\\evil.dll", false},    {L"", false},
    };
    for (const auto& c : cases) {
        ::WritePrivateProfileStringW(p.modelId.c_str(), L"UTILITY", c.utility, profile.Path().c_str());
        const std::wstring path =
            GetUtilityPath(p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str(), profile.Path().c_str());
        if (c.accepted) {
            EXPECT_EQ(path, installed.driverDir + L"\\" + c.utility) << zev::ToUtf8(c.utility);
        } else {
            EXPECT_EQ(path, L"") << zev::ToUtf8(c.utility);
        }
    }
}

// Ink-out reply: error 0x05 with the only ink at 0 remaining; the factory test expects status 2
// from it.
std::vector<uint8_t> InkOutReply() {
    PrinterFields f;
    f.status = 0x00;
    f.error = 0x05;
    InkReport ink;
    ink.code = 0x01;
    ink.colour = 0x00;
    ink.remain = 0;
    f.inks = {ink};
    return EncodeBinaryStatus(f);
}

TEST(CreateStatusObject, DecidesTroubleShootingForASamplePrinter) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const test::SamplePrinter& p = installed.fourInk;
    const std::wstring profile = installed.driverDir + L"\\" + test::SampleFileNames().profile;
    const ScopedLibrary resources = LoadSampleResources();
    ASSERT_NE(resources.Get(), nullptr);
    const UtilityLog log(L"");

    // Factory built on the installed package's profile. Its trouble sources come from
    // ReadTroubleSources, with the resource module and a not-direct check swapped in.
    CStatusObjectFactory factory(p.printerName, profile, p.inkCount);
    TroubleSources sources = ReadTroubleSources(p.printerName.c_str(), p.modelId.c_str(), profile.c_str());
    EXPECT_EQ(sources.driverName, p.driverName);
    EXPECT_EQ(sources.portName, p.portName);
    // The profile's utility name must resolve inside the driver folder.
    ASSERT_EQ(sources.utilityPath, installed.driverDir + L"\\ZVUTIL.DLL");
    sources.resourceModule = resources.Get();
    sources.isDirect = [](const wchar_t*, const wchar_t*) { return false; };
    factory.SetTroubleSources(sources);

    // Ink out (utility kind 0, trouble key 1): the package's utility offers the window.
    const std::vector<uint8_t> reply = InkOutReply();
    // A not-direct check with a utility that has the window gives the ink replacement window with
    // parameter 0.
    auto inkOut = factory.CreateStatusObject(0x10000005, reply.data(), reply.size(), 0, false, 0);
    ASSERT_NE(inkOut, nullptr);
    EXPECT_EQ(inkOut->GetStatusNo(), 2);
    EXPECT_EQ(inkOut->GetTroubleInfo().dwType, kTroubleInkWindow);
    EXPECT_EQ(inkOut->GetTroubleInfo().dwParam, 0u);

    // Paper jam (no utility action, trouble key 2): the resource module's trouble-shooting data.
    auto jam = factory.CreateStatusObject(0x10000005, nullptr, 0, 6, false, 0);
    ASSERT_NE(jam, nullptr);
    EXPECT_EQ(jam->GetTroubleInfo().dwType, kTroubleResource);
    EXPECT_NE(jam->GetTroubleInfo().hResource, nullptr);

    // Ready (trouble key 0, no TSS000): nothing.
    auto ready = factory.CreateStatusObject(0x10000005, nullptr, 0, 1, false, 0);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->GetTroubleInfo().dwType, kTroubleNone);

    // Without a profile the factory leaves the info empty.
    CStatusObjectFactory noProfile(p.printerName, L"", p.inkCount);
    noProfile.SetTroubleSources(sources);
    auto plain = noProfile.CreateStatusObject(0x10000005, reply.data(), reply.size(), 0, false, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTroubleInfo().dwType, kTroubleNone);
}

// The command channel against the printer simulator of the sample package.
TEST(IsDirectCommandChannel, ChannelListOfTheSimulator) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const test::SamplePrinter& p = installed.fourInk;
    // Scenario file beside the temp folder, read by the printer simulator through
    // ZEV_BDAPI_SCENARIO.
    const std::wstring scenario = TempDir() + L"_direct.scenario";
    const struct {
        const char* name;
        const char* channels;
        bool byPort;
        bool direct;
    } cases[] = {
        {"command channel", "channel = 0x10000005 0x0007\n", false, true},
        {"by port", "channel = 0x10000005 0x0003\n", true, true},
        {"remote", "channel = 0x10000005 0x8007\n", false, false},
        {"one command bit only", "channel = 0x10000005 0x0001\n", false, false},
        {"first record decides", "channel = 0x10000005 0x0004\nchannel = 0x10000005 0x0003\n", false, false},
        {"no command channel", "channel = 0x00000004 0x0007\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "[printer four]\nname = ORVIK ZV-4100\nport = LPT1:\n" + std::string(c.channels);
        {
            std::ofstream out(std::filesystem::path(scenario), std::ios::binary);
            out << text;
        }
        ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", scenario.c_str());
        CBdApiBase base;
        base.SetPrinterIdentity(p.driverName.c_str(), p.modelId.c_str(), p.printerName.c_str());
        // The base must initialize against the scenario before IsDirectCommandChannel asks it.
        ASSERT_EQ(base.Initialize(), 1);
        EXPECT_EQ(c.byPort ? IsDirectCommandChannel(L"", p.portName.c_str(), base)
                           : IsDirectCommandChannel(p.printerName.c_str(), L"", base),
                  c.direct);
    }
    ::SetEnvironmentVariableW(L"ZEV_BDAPI_SCENARIO", nullptr);
    ::DeleteFileW(scenario.c_str());
    // Without a name nothing is asked.
    CBdApiBase unused;
    // With neither a printer nor a port name the answer is false without a call, so an
    // uninitialized base is enough.
    EXPECT_FALSE(IsDirectCommandChannel(L"", L"", unused));
    EXPECT_FALSE(IsDirectCommandChannel(nullptr, nullptr, unused));
}

}  // namespace
