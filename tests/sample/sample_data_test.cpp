// The package's data as the system reads it: the driver key and profile map answered from the
// installed setup data, the data files, and the profile's model and language sections.
#include "foundation/setup_data.h"
#include "sample_package.h"
#include "spooler_view.h"
#include "status/status_tables.h"
#include "support/sample_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>

namespace zev::test {
namespace {

// Converts to UTF-8 so that wide names can be streamed into gtest failure messages.
std::string N(const std::wstring& text) {
    return zev::ToUtf8(text);
}

// With subkey "Menu" this gives "Software\ORVIK\ZEVA\Driver\<driver name>\Menu"; without a subkey
// the path ends at the driver name.
std::wstring DriverKey(const SamplePrinter& p, const wchar_t* subkey = nullptr) {
    std::wstring key = L"Software\\ORVIK\\ZEVA\\Driver\\" + p.driverName;
    if (subkey) key += std::wstring(L"\\") + subkey;
    return key;
}

// Reads from an INI file with "" as default, so a missing file, section or key all come back
// empty; the value is cut to 259 characters.
std::wstring ProfileString(const std::wstring& profile, const std::wstring& section, const wchar_t* key) {
    wchar_t value[260] = {};
    GetPrivateProfileStringW(section.c_str(), key, L"", value, 260, profile.c_str());
    return value;
}

#ifdef _WIN64
// Per-bitness library names are expected in the form of this build.
constexpr const wchar_t* kBitnessSuffix = L"64.DLL";
#else
constexpr const wchar_t* kBitnessSuffix = L"32.DLL";
#endif

// Each data file's SADatI entry must name its setup data file, and locating setup data by printer
// name must find that same file in the installed driver folder.
TEST(SampleData, DataFilesNameTheirSetupData) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    for (const SamplePrinter& p : installed.printers) {
        wchar_t name[64] = {};
        GetPrivateProfileStringW(L"User Mode Printer Driver Information", L"SADatI", L"", name, 64,
                                 (installed.driverDir + L"\\" + p.dataFile).c_str());
        EXPECT_EQ(std::wstring(name), p.setupDataFile) << N(p.dataFile);
        std::wstring located;
        ASSERT_TRUE(LocateSetupDataByPrinter(p.printerName.c_str(), located)) << N(p.printerName);
        EXPECT_TRUE(SameText(located, installed.driverDir + L"\\" + p.setupDataFile)) << N(located);
    }
}

TEST(SampleData, DriverKeyAnswersFromTheInstalledSetupData) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring dir = installed.driverDir;
    struct Expected {
        const wchar_t* subkey;
        const wchar_t* value;
        std::wstring fourInk, sixInk;  // "" = absent
    };
    // One row per value, with the expected text for the four-ink and the six-ink printer; most
    // rows agree, while SAgentControlDll and SMRT_SORAVI are expected only on the six-ink one.
    const Expected cases[] = {
        {nullptr, L"InstallPath", dir, dir},
        {nullptr, L"ModelID", L"ZV4100", L"ZV6200"},
        {nullptr, L"Profile", dir + L"\\ZVPROF.INI", dir + L"\\ZVPROF.INI"},
        {nullptr, L"ZV_ICN", dir + L"\\zevtray.exe", dir + L"\\zevtray.exe"},
        {nullptr, L"ZV_RUN", dir + L"\\ZVRUN.EXE", dir + L"\\ZVRUN.EXE"},
        {nullptr, L"ZV_ENV", dir + L"\\ZVRUN.EXE", dir + L"\\ZVRUN.EXE"},
        {nullptr, L"ZEVSRV_NAME", L"ZVSRV.EXE", L"ZVSRV.EXE"},
        {nullptr, L"BDAPI32", L"ZVBDAPI3.DLL", L"ZVBDAPI3.DLL"},
        {nullptr, L"ProgressDllName", std::wstring(L"ZVPROG") + kBitnessSuffix, std::wstring(L"ZVPROG") + kBitnessSuffix},
        {nullptr, L"SAgentControlDll", L"", dir + L"\\ZVAGNT" + kBitnessSuffix},
        {nullptr, L"MapFileName", L"ZevV5MapFile_Ink_02", L"ZevV5MapFile_Ink_02"},
        {nullptr, L"LocalMonitoringTimer", L"10", L"10"},
        {nullptr, L"NetworkMonitoringTimer", L"30", L"30"},  // the value for older systems is dropped
        {nullptr, L"DepExe", dir + L"\\ZVORDER.EXE", dir + L"\\ZVORDER.EXE"},
        {nullptr, L"INKMONITOR_NAME", dir + L"\\ZVINKMON.EXE", dir + L"\\ZVINKMON.EXE"},
        {nullptr, L"SMRT_SORAVI", L"", dir + L"\\ZVSMART.DLL"},
        {nullptr, L"BDAPI_VERSION", L"", L""},  // a number, no text
        {L"InkOrder", L"InkTankType", L"ZV-I4", L"ZV-I6"},
        {L"Menu", L"920", dir + L"\\ZVUTIL.DLL /U1", dir + L"\\ZVUTIL.DLL /U1"},
        {L"Menu", L"925", L"%s\\ZVUPDATE.EXE /CHECK", L"%s\\ZVUPDATE.EXE /CHECK"},
        {L"Menu", L"Separators", L"2,3", L"2,3"},
    };
    for (const Expected& c : cases) {
        // Each case is checked against the four-ink and then the six-ink printer, each paired with
        // its own column.
        for (const auto& [printer, expected] : {std::pair{installed.fourInk, c.fourInk}, std::pair{installed.sixInk, c.sixInk}}) {
            const std::wstring key = DriverKey(printer, c.subkey);
            SCOPED_TRACE(N(key + L" " + c.value));
            // Located by printer name and by driver name alike.
            EXPECT_EQ(GetPrivateRegString(key.c_str(), c.value, printer.printerName.c_str(), nullptr), expected);
            // The second lookup passes no printer name, only the driver name.
            EXPECT_EQ(GetPrivateRegString(key.c_str(), c.value, nullptr, printer.driverName.c_str()), expected);
        }
    }
}

// Numeric reads: ModelID holds text and must come back as -1, and the other rows give the counts
// listed for each printer.
TEST(SampleData, DriverKeyNumbersAndProfileMap) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    struct Expected {
        const wchar_t* value;
        LONG fourInk, sixInk;
    };
    const Expected cases[] = {
        {L"BDAPI_VERSION", 0, 3},
        {L"SAgentType", 0, 1},
        {L"ModelID", -1, -1},  // a text, no number
    };
    for (const Expected& c : cases) {
        EXPECT_EQ(GetPrivateRegNumber(DriverKey(installed.fourInk).c_str(), c.value, installed.fourInk.printerName.c_str(), nullptr),
                  c.fourInk)
            << N(c.value);
        EXPECT_EQ(GetPrivateRegNumber(DriverKey(installed.sixInk).c_str(), c.value, installed.sixInk.printerName.c_str(), nullptr),
                  c.sixInk)
            << N(c.value);
    }
    // The profile map, keyed by model id, must point every printer at the same profile file in the
    // driver folder.
    for (const SamplePrinter& p : installed.printers) {
        EXPECT_EQ(GetPrivateRegString(L"Software\\ORVIK\\ZEVA\\Profile", p.modelId.c_str(), p.printerName.c_str(), nullptr),
                  installed.driverDir + L"\\" + SampleFileNames().profile)
            << N(p.modelId);
    }
}

// Every file the setup data and the profile name in the driver's folder is one the installer
// carries, so that it is installed whenever the build produces it.
TEST(SampleData, EveryFileTheDataNamesIsPartOfThePackage) {
    // Needs no installed printers: it reads the package folder, not the spooler.
    const std::vector<std::wstring> known = sample::AllPackageFileNames();
    // Libraries made per bitness ("...32.DLL", "...64.DLL") count in the form of this build.
    auto isKnown = [&](std::wstring name) {
        for (const wchar_t* suffix : {L"32.DLL", L"64.DLL"}) {
            // "ZVPROG32.DLL" has 12 characters, so at is 6, the tail "32.DLL" matches, and the
            // name becomes "ZVPROG" plus this build's suffix; both suffixes are tried, so either
            // form maps the same way.
            const size_t at = name.size() >= 6 ? name.size() - 6 : 0;
            if (name.size() >= 6 && SameText(name.substr(at), suffix)) name = name.substr(0, at) + kBitnessSuffix;
        }
        // A name counts as known when SameText matches it to any package file name.
        return std::any_of(known.begin(), known.end(), [&](const std::wstring& k) { return SameText(k, name); });
    };
    const std::wstring dir = SamplePackageDir();
    std::vector<std::wstring> named;
    // A shell item of the tray menu ends its program at "|".
    const std::regex driverDirFile(R"re(DRIVERDIR\+"\\([^" |]+))re");
    for (const SamplePrinter& p : {SampleFourInk(), SampleSixInk()}) {
        const std::string text = ReadAll(dir + L"\\" + p.setupDataFile);
        ASSERT_FALSE(text.empty()) << N(p.setupDataFile);
        const size_t before = named.size();
        // Group 1 is widened byte by byte, which keeps ASCII names intact.
        for (std::sregex_iterator it(text.begin(), text.end(), driverDirFile), end; it != end; ++it) {
            const std::string name = (*it)[1];
            named.emplace_back(name.begin(), name.end());
        }
        // Each setup data file must name at least one file this way.
        EXPECT_GT(named.size(), before) << N(p.setupDataFile);
    }
    const std::wstring profile = dir + L"\\" + SampleFileNames().profile;
    for (const SamplePrinter& p : {SampleFourInk(), SampleSixInk()}) {
        // Each model's printing, bitmap and utility modules join the list, and so does each
        // language's resource module below.
        for (const wchar_t* key : {L"PrnDll", L"BmpDll", L"UTILITY"}) named.push_back(ProfileString(profile, p.modelId, key));
    }
    for (const wchar_t* section : {L"ENU", L"DEU"}) named.push_back(ProfileString(profile, section, L"ResDll"));
    // Every collected name, from both sources, must map to a package file.
    for (const std::wstring& name : named) EXPECT_TRUE(isKnown(name)) << N(name);
}

TEST(SampleData, ModelSectionsMatchTheModels) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring profile = installed.driverDir + L"\\" + SampleFileNames().profile;
    for (const SamplePrinter& p : installed.printers) {
        SCOPED_TRACE(N(p.modelId));
        EXPECT_EQ(ProfileString(profile, p.modelId, L"PrnDll"), L"zevcore.dll");
        EXPECT_TRUE(FileExists(installed.driverDir + L"\\" + ProfileString(profile, p.modelId, L"BmpDll")));
        // The model section's ink count must equal the printer's ink count.
        EXPECT_EQ(GetPrivateProfileIntW(p.modelId.c_str(), L"INKCOLORNUM", 0, profile.c_str()), static_cast<UINT>(p.inkCount));
        for (const wchar_t* key : {L"TrayIconEnable", L"TrayIconSelected", L"SoundNotifyEnable", L"TrayIconEndTime"}) {
            EXPECT_FALSE(ProfileString(profile, p.modelId, key).empty()) << N(key);
        }
        // ITEMNUM counts exactly the ITEMnnn lines; nnn names a notify category of the
        // notification items, each at most once.
        const UINT items = GetPrivateProfileIntW(p.modelId.c_str(), L"ITEMNUM", 0, profile.c_str());
        EXPECT_GT(items, 0u);
        // The section comes back as NUL-separated key=value lines followed by an empty string;
        // length counts the characters copied.
        std::vector<wchar_t> section(32767);
        const DWORD length = GetPrivateProfileSectionW(p.modelId.c_str(), section.data(), 32767, profile.c_str());
        UINT seen = 0;
        std::set<uint32_t> categories;
        // Walks line by line, stopping at the reported length or at the empty closing line.
        for (const wchar_t* line = section.data(); line < section.data() + length && *line; line += wcslen(line) + 1) {
            // Skips lines that do not start with ITEM, and the ITEMNUM count itself.
            if (wcsncmp(line, L"ITEM", 4) != 0 || wcsncmp(line, L"ITEMNUM", 7) == 0) continue;
            ++seen;
            const auto known = std::find_if(std::begin(kNotifyItemTable), std::end(kNotifyItemTable),
                                            [&](const NotifyItemRow& row) {
                                                wchar_t expected[16];
                                                // Category 7 formats as "ITEM007=", and the line
                                                // must start with those 8 characters.
                                                swprintf(expected, 16, L"ITEM%03u=", row.dwCategory);
                                                return wcsncmp(line, expected, 8) == 0;
                                            });
            EXPECT_NE(known, std::end(kNotifyItemTable)) << N(line);
            if (known != std::end(kNotifyItemTable)) {
                // insert returns false for a category already seen, which flags duplicates.
                EXPECT_TRUE(categories.insert(known->dwCategory).second) << N(line);
            }
        }
        // The ITEMNUM value must equal the number of ITEM lines seen.
        EXPECT_EQ(seen, items);
    }
}

TEST(SampleData, LanguageSectionsNameInstalledModulesEnglishFirst) {
    ZEV_REQUIRE_SAMPLE_PRINTERS(installed);
    const std::wstring profile = installed.driverDir + L"\\" + SampleFileNames().profile;
    std::vector<wchar_t> section(4096);
    // The order of the lines matters here, because English must come first.
    const DWORD length = GetPrivateProfileSectionW(L"Language", section.data(), 4096, profile.c_str());
    std::vector<std::wstring> lines;
    for (const wchar_t* line = section.data(); line < section.data() + length && *line; line += wcslen(line) + 1) {
        lines.emplace_back(line);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"ENU=9,1");
    EXPECT_EQ(lines[1], L"DEU=7,1");
    for (const std::wstring& line : lines) {
        // The key before "=" names the language's own section, giving "ENU" from "ENU=9,1".
        const std::wstring name = line.substr(0, line.find(L'='));
        const std::wstring resDll = ProfileString(profile, name, L"ResDll");
        EXPECT_TRUE(FileExists(installed.driverDir + L"\\" + resDll)) << N(name);
        // Each language section must name a resource module present in the driver folder, and a
        // help file.
        EXPECT_FALSE(ProfileString(profile, name, L"HelpFile").empty()) << N(name);
    }
}

}  // namespace
}  // namespace zev::test
