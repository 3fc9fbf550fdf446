// Language choice in a profile on disk: the [Language] lines, the user's language and which
// resource modules exist beside the profile.
#include "foundation/language_section.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace zev {
namespace {

// A LANGID keeps the primary language in the low 10 bits and the sub-language above them, so
// 0x0411 is primary 0x11, sub 1, which matches the line JPN=11,1.
constexpr LANGID kJapanese = 0x0411;
constexpr LANGID kGerman = 0x0407;
constexpr LANGID kEnglishUs = 0x0409;

// A profile in a folder of its own, with empty files standing in for resource modules.
class ProfileFolder {
public:
    ProfileFolder() {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        static int counter = 0;
        // The process id and a counter that rises with each folder give every ProfileFolder a
        // directory of its own, even within one test.
        m_folder = std::wstring(temp) + L"zevlang_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                   std::to_wstring(++counter);
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        m_profile = m_folder + L"\\PROFILE.INI";
    }
    ~ProfileFolder() {
        // Files go first because RemoveDirectoryW removes only an empty folder.
        for (const auto& f : m_files) ::DeleteFileW(f.c_str());
        ::DeleteFileW(m_profile.c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }

    void Write(const std::string& text) {
        // The profile is truncated, so each Write replaces it whole; binary mode keeps the \r\n
        // line ends as they are written.
        std::ofstream out(m_profile.c_str(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    void AddModule(const std::wstring& name) {
        const std::wstring path = m_folder + L"\\" + name;
        // Creates a small file with the module's name in the profile's folder, so that module
        // counts as present.
        std::ofstream out(path.c_str(), std::ios::binary);
        out << "MZ";
        m_files.push_back(path);
    }
    const wchar_t* Profile() const { return m_profile.c_str(); }

private:
    std::wstring m_folder;
    std::wstring m_profile;
    std::vector<std::wstring> m_files;
};

// [Language] lists JPN before ENU, and only [JPN] has a FontSize.
constexpr char kJpnEnu[] =
    "[Language]\r\nJPN=11,1\r\nENU=9,1\r\n"
    "[JPN]\r\nResDll=RESJPN.DLL\r\nHelpFile=HELPJPN.CHM\r\nFontSize=9\r\n"
    "[ENU]\r\nResDll=RESENU.DLL\r\nHelpFile=HELPENU.CHM\r\n";

// The chosen section name, or "" with the negative result in *result.
std::wstring Select(LANGID lang, const wchar_t* profile, int* result = nullptr) {
    wchar_t out[64] = {};
    DWORD size = 64;
    // size goes in as the buffer's capacity and comes back as the number of characters written,
    // without the terminator, so the string is built from out and size.
    const int r = SelectLanguageSectionForLanguage(lang, out, &size, profile);
    if (result != nullptr) *result = r;
    return r >= 0 ? std::wstring(out, size) : std::wstring();
}

TEST(LanguageSection, ChoosesByUserLanguageAndFallsBackToEnglish) {
    struct Case {
        const char* name;
        std::vector<std::wstring> modules;  // resource modules present
        LANGID user;
        const wchar_t* expected;            // null: no section
    };
    // When neither the user's own language nor English has its module, the first section whose
    // module exists is chosen, so a German user gets JPN; with no modules at all there is no
    // section.
    const Case cases[] = {
        {"Japanese user", {L"RESJPN.DLL", L"RESENU.DLL"}, kJapanese, L"JPN"},
        {"German user gets English", {L"RESJPN.DLL", L"RESENU.DLL"}, kGerman, L"ENU"},
        {"Japanese module missing", {L"RESENU.DLL"}, kJapanese, L"ENU"},
        {"only Japanese present", {L"RESJPN.DLL"}, kGerman, L"JPN"},
        {"no module at all", {}, kEnglishUs, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFolder folder;
        folder.Write(kJpnEnu);
        for (const auto& m : c.modules) folder.AddModule(m);
        int result = 0;
        const std::wstring section = Select(c.user, folder.Profile(), &result);
        if (c.expected == nullptr) {
            EXPECT_EQ(result, kLanguageError);
        } else {
            EXPECT_EQ(section, c.expected);
        }
    }
}

TEST(LanguageSection, LastResortIsTheFirstSectionWithItsModuleInListOrder) {
    ProfileFolder folder;
    folder.Write(
        "[Language]\r\nJPN=11,1\r\nENU=9,1\r\nFRA=c,1\r\nDEU=7,1\r\n"
        "[JPN]\r\nResDll=RESJPN.DLL\r\n[ENU]\r\nResDll=RESENU.DLL\r\n"
        "[FRA]\r\n[DEU]\r\nResDll=RESDEU.DLL\r\n");
    folder.AddModule(L"RESDEU.DLL");
    int result = 0;
    // JPN and ENU have no module, FRA names none, and only DEU's module exists, so DEU is chosen;
    // counting from 0, its line is JPN 0, ENU 1, FRA 2, DEU 3.
    EXPECT_EQ(Select(kJapanese, folder.Profile(), &result), L"DEU");
    EXPECT_EQ(result, 3);  // the index of its line in [Language]
}

TEST(LanguageSection, OnlySectionWithMissingModuleOrNoLanguageListGivesNothing) {
    ProfileFolder folder;
    folder.Write("[Language]\r\nDEU=7,1\r\n[DEU]\r\nResDll=RESDEU.DLL\r\n");
    int result = 0;
    // [DEU] names its module, but no module file was added to the folder.
    Select(kGerman, folder.Profile(), &result);
    EXPECT_EQ(result, kLanguageError);

    // The profile is rewritten with no [Language] section at all.
    folder.Write("[ZV4100]\r\nBmpDll=BMP.DLL\r\n");
    Select(kGerman, folder.Profile(), &result);
    EXPECT_EQ(result, kLanguageError);

    Select(kGerman, L"C:\\no such folder\\PROFILE.INI", &result);
    EXPECT_EQ(result, kLanguageError);
}

TEST(LanguageSection, ModuleIsLookedForBesideTheProfileOnly) {
    ProfileFolder folder;
    // A ResDll given with another folder, or too long to be a name, does not count.
    folder.Write("[Language]\r\nJPN=11,1\r\nENU=9,1\r\n[JPN]\r\nResDll=..\\RESJPN.DLL\r\n[ENU]\r\nResDll=" +
                 std::string(300, 'A') + "\r\n");
    int result = 0;
    Select(kJapanese, folder.Profile(), &result);
    EXPECT_EQ(result, kLanguageError);
}

TEST(LanguageSection, OutputSizeIsCheckedAndReported) {
    ProfileFolder folder;
    folder.Write(kJpnEnu);
    folder.AddModule(L"RESJPN.DLL");

    wchar_t out[4] = {L'x', L'x', L'x', L'x'};
    DWORD size = 3;  // "JPN" needs 4 with its terminator
    // "JPN" needs 4 characters with its terminator; the call fails and sets size to the 4 it
    // needs.
    EXPECT_EQ(SelectLanguageSectionForLanguage(kJapanese, out, &size, folder.Profile()), kLanguageOutputTooSmall);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(out[3], L'x');  // nothing written past the size given

    size = 4;
    // Index 0 because JPN is the first line of [Language]; size comes back as 3, the characters
    // without the terminator.
    EXPECT_EQ(SelectLanguageSectionForLanguage(kJapanese, out, &size, folder.Profile()), 0);
    EXPECT_EQ(size, 3u);
    EXPECT_STREQ(out, L"JPN");

    EXPECT_EQ(SelectLanguageSectionForLanguage(kJapanese, nullptr, &size, folder.Profile()), kLanguageError);
    EXPECT_EQ(SelectLanguageSectionForLanguage(kJapanese, out, nullptr, folder.Profile()), kLanguageError);
}

TEST(LanguageSection, ReadsStringsAndNumbersOfTheChosenSection) {
    ProfileFolder folder;
    folder.Write(kJpnEnu);
    folder.AddModule(L"RESJPN.DLL");
    folder.AddModule(L"RESENU.DLL");

    wchar_t out[32] = {};
    EXPECT_EQ(ReadLanguageStringForLanguage(kJapanese, L"HelpFile", out, 32, folder.Profile()), 0);
    EXPECT_STREQ(out, L"HELPJPN.CHM");
    EXPECT_EQ(ReadLanguageStringForLanguage(kGerman, L"HelpFile", out, 32, folder.Profile()), 0);
    EXPECT_STREQ(out, L"HELPENU.CHM");
    // A key missing from the chosen section gives -2 and an empty output.
    EXPECT_EQ(ReadLanguageStringForLanguage(kGerman, L"Missing", out, 32, folder.Profile()), -2);
    EXPECT_STREQ(out, L"");

    // "HELPJPN.CHM" has 11 characters: a buffer of 11 cannot hold it with its terminator.
    wchar_t small[11];
    // The value does not fit, so the call gives -1 and leaves the output empty rather than cut
    // short.
    EXPECT_EQ(ReadLanguageStringForLanguage(kJapanese, L"HelpFile", small, 11, folder.Profile()), -1);
    EXPECT_STREQ(small, L"");
    wchar_t exact[12];
    EXPECT_EQ(ReadLanguageStringForLanguage(kJapanese, L"HelpFile", exact, 12, folder.Profile()), 0);
    EXPECT_STREQ(exact, L"HELPJPN.CHM");

    EXPECT_EQ(ReadLanguageNumberForLanguage(kJapanese, L"FontSize", 12, folder.Profile()), 9);
    // A German user gets [ENU], which has no FontSize, so the default 12 comes back.
    EXPECT_EQ(ReadLanguageNumberForLanguage(kGerman, L"FontSize", 12, folder.Profile()), 12);

    ProfileFolder empty;
    empty.Write("[Language]\r\nJPN=11,1\r\n");
    EXPECT_EQ(ReadLanguageStringForLanguage(kJapanese, L"HelpFile", out, 32, empty.Profile()), -1);
    // With no section to choose, the number read gives -1 instead of the default.
    EXPECT_EQ(ReadLanguageNumberForLanguage(kJapanese, L"FontSize", 12, empty.Profile()), -1);
}

TEST(LanguageSection, PublicFormsUseTheUsersLanguage) {
    ProfileFolder folder;
    folder.Write(kJpnEnu);
    folder.AddModule(L"RESJPN.DLL");
    folder.AddModule(L"RESENU.DLL");
    // Comparing against an explicit selection with the user's language keeps the test valid
    // whatever that language is on the machine.
    const std::wstring expected = Select(::GetUserDefaultLangID(), folder.Profile());
    ASSERT_FALSE(expected.empty());
    wchar_t out[16] = {};
    DWORD size = 16;
    ASSERT_GE(SelectLanguageSection(out, &size, folder.Profile()), 0);
    EXPECT_EQ(std::wstring(out), expected);
    wchar_t help[32] = {};
    EXPECT_EQ(ReadLanguageString(L"HelpFile", help, 32, folder.Profile()), 0);
    // The help file names in kJpnEnu follow HELP plus the section name plus .CHM, so the expected
    // file name is built from the chosen section.
    EXPECT_EQ(std::wstring(help), L"HELP" + expected + L".CHM");
}

}  // namespace
}  // namespace zev
